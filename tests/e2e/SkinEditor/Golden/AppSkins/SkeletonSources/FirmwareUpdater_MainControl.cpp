// LFirmwareUpdater_MainControl: the children found by name and the handlers of their value changes. The skin
// editor's export writes this skeleton anew each time: take it as the start of the class.
#include "FirmwareUpdater_MainControl.h"

// Runs the base's Initialize first and returns its failure unchanged, so no child is looked up on
// a control whose base did not start. It then binds each named child to its member and registers
// one handler per child. The first child that cannot be bound throws, and that exception becomes
// the returned result.
NHRESULT LFirmwareUpdater_MainControl::Initialize()
{
	NHRESULT result = Base::Initialize();
	if (FAILED(result))
		return result;
	try
	{
		// The handler is made before any lookup. If Initialize ends before this line,
		// OnNotification sees a null handler and passes everything to the base.
		mNotificationHandlerRCPtr = MakeRC<LNotificationHandler<LFirmwareUpdater_MainControl>>(this);
		// Each line stores the downcast child and then tests it. When a lookup fails, the members
		// stored before it stay set and the ones after it stay empty. The string must match the
		// child's name in the skin.
		THROW_IF_NULL(mLabelFileFirmwareVersionRCPtr = LabelRCPtr::Downcast(GetChild(_T("labelFileFirmwareVersion"))), "Child Control Not Found");
		THROW_IF_NULL(mProgressBarRCPtr = ProgressBarRCPtr::Downcast(GetChild(_T("progressBar"))), "Child Control Not Found");
		THROW_IF_NULL(mLabelUpdateProcessInformationRCPtr = LabelRCPtr::Downcast(GetChild(_T("labelUpdateProcessInformation"))), "Child Control Not Found");
		THROW_IF_NULL(mLabelDeviceInformationRCPtr = LabelRCPtr::Downcast(GetChild(_T("labelDeviceInformation"))), "Child Control Not Found");
		THROW_IF_NULL(mLabelFirmwareFileInformationRCPtr = LabelRCPtr::Downcast(GetChild(_T("labelFirmwareFileInformation"))), "Child Control Not Found");
		THROW_IF_NULL(mLabelDeviceFirmwareVersionRCPtr = LabelRCPtr::Downcast(GetChild(_T("labelDeviceFirmwareVersion"))), "Child Control Not Found");
		THROW_IF_NULL(mButtonUpdateFirmwareRCPtr = ButtonRCPtr::Downcast(GetChild(_T("buttonUpdateFirmware"))), "Child Control Not Found");
		THROW_IF_NULL(mButtonScanForDeviceRCPtr = ButtonRCPtr::Downcast(GetChild(_T("buttonScanForDevice"))), "Child Control Not Found");
		THROW_IF_NULL(mButtonExitRCPtr = ButtonRCPtr::Downcast(GetChild(_T("buttonExit"))), "Child Control Not Found");
		// This child is checked as a MainMenu, not a Label or Button, so a skin that gives
		// "mainMenu" another class fails here.
		THROW_IF_NULL(mMainMenuRCPtr = MainMenuRCPtr::Downcast(GetChild(_T("mainMenu"))), "Child Control Not Found");
		THROW_IF_NULL(mButtonReinitializeRCPtr = ButtonRCPtr::Downcast(GetChild(_T("buttonReinitialize"))), "Child Control Not Found");
		THROW_IF_NULL(mLabelDeviceCannotUpdateErrorRCPtr = LabelRCPtr::Downcast(GetChild(_T("labelDeviceCannotUpdateError"))), "Child Control Not Found");
		THROW_IF_NULL(mUpdaterVersionLabelRCPtr = LabelRCPtr::Downcast(GetChild(_T("updaterVersionLabel"))), "Child Control Not Found");
		// All registrations come after all lookups, so each registered control is known to be
		// non-null. Only NID_VALUE_CHANGE is registered for each child.
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LFirmwareUpdater_MainControl::OnLabelFileFirmwareVersionNotification, mLabelFileFirmwareVersionRCPtr, NID_VALUE_CHANGE)); 
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LFirmwareUpdater_MainControl::OnProgressBarNotification, mProgressBarRCPtr, NID_VALUE_CHANGE)); 
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LFirmwareUpdater_MainControl::OnLabelUpdateProcessInformationNotification, mLabelUpdateProcessInformationRCPtr, NID_VALUE_CHANGE)); 
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LFirmwareUpdater_MainControl::OnLabelDeviceInformationNotification, mLabelDeviceInformationRCPtr, NID_VALUE_CHANGE)); 
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LFirmwareUpdater_MainControl::OnLabelFirmwareFileInformationNotification, mLabelFirmwareFileInformationRCPtr, NID_VALUE_CHANGE)); 
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LFirmwareUpdater_MainControl::OnLabelDeviceFirmwareVersionNotification, mLabelDeviceFirmwareVersionRCPtr, NID_VALUE_CHANGE)); 
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LFirmwareUpdater_MainControl::OnButtonUpdateFirmwareNotification, mButtonUpdateFirmwareRCPtr, NID_VALUE_CHANGE)); 
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LFirmwareUpdater_MainControl::OnButtonScanForDeviceNotification, mButtonScanForDeviceRCPtr, NID_VALUE_CHANGE)); 
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LFirmwareUpdater_MainControl::OnButtonExitNotification, mButtonExitRCPtr, NID_VALUE_CHANGE)); 
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LFirmwareUpdater_MainControl::OnMainMenuNotification, mMainMenuRCPtr, NID_VALUE_CHANGE)); 
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LFirmwareUpdater_MainControl::OnButtonReinitializeNotification, mButtonReinitializeRCPtr, NID_VALUE_CHANGE)); 
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LFirmwareUpdater_MainControl::OnLabelDeviceCannotUpdateErrorNotification, mLabelDeviceCannotUpdateErrorRCPtr, NID_VALUE_CHANGE)); 
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LFirmwareUpdater_MainControl::OnUpdaterVersionLabelNotification, mUpdaterVersionLabelRCPtr, NID_VALUE_CHANGE)); 
	}
	catch (const std::exception &)
	{
		// A child the skin lacks, or one of another class.
		std::string text;
		return CurrentExceptionResult(text);
	}
	// On success this is still the base's own result.
	return result;
}

// The handler table gets the first say. The base hears a notification only when the table has no
// handler, or when the handler answers NH_FORWARD_TO_BASE.
NHRESULT LFirmwareUpdater_MainControl::OnNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	// The handler is null until Initialize passes its handler line, for example after the base
	// failed to initialise. In that case the result is NH_FORWARD_TO_BASE.
	const NHRESULT result = mNotificationHandlerRCPtr ? mNotificationHandlerRCPtr->OnNotification(distributorRCPtr, notificationRCPtr) : NH_FORWARD_TO_BASE;
	// Any other result, a failure included, is returned without the base seeing the notification.
	// For example, a value change of buttonExit reaches OnButtonExitNotification, which answers
	// NH_FORWARD_TO_BASE, so Base::OnNotification handles it.
	return result != NH_FORWARD_TO_BASE ? result : Base::OnNotification(distributorRCPtr, notificationRCPtr);
}

// Answering NH_FORWARD_TO_BASE hands this label's value change on to the base. Returning anything
// else from a handler ends the notification here.
NHRESULT LFirmwareUpdater_MainControl::OnLabelFileFirmwareVersionNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


NHRESULT LFirmwareUpdater_MainControl::OnProgressBarNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


NHRESULT LFirmwareUpdater_MainControl::OnLabelUpdateProcessInformationNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


NHRESULT LFirmwareUpdater_MainControl::OnLabelDeviceInformationNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


NHRESULT LFirmwareUpdater_MainControl::OnLabelFirmwareFileInformationNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


NHRESULT LFirmwareUpdater_MainControl::OnLabelDeviceFirmwareVersionNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


// This button's value change goes to the base untouched, so this class adds nothing to it yet.
NHRESULT LFirmwareUpdater_MainControl::OnButtonUpdateFirmwareNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


NHRESULT LFirmwareUpdater_MainControl::OnButtonScanForDeviceNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


NHRESULT LFirmwareUpdater_MainControl::OnButtonExitNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


// The menu's value change is registered like the others and forwarded the same way.
NHRESULT LFirmwareUpdater_MainControl::OnMainMenuNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


NHRESULT LFirmwareUpdater_MainControl::OnButtonReinitializeNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


NHRESULT LFirmwareUpdater_MainControl::OnLabelDeviceCannotUpdateErrorNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


// Last of the thirteen handlers, one for each child bound in Initialize. Like the rest, it
// forwards to the base.
NHRESULT LFirmwareUpdater_MainControl::OnUpdaterVersionLabelNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


