// LMainPanel: the children found by name and the handlers of their value changes. The skin
// editor's export writes this skeleton anew each time: take it as the start of the class.
#include "MainPanel.h"

NHRESULT LMainPanel::Initialize()
{
	NHRESULT result = Base::Initialize();
	if (FAILED(result))
		return result;
	try
	{
		mNotificationHandlerRCPtr = MakeRC<LNotificationHandler<LMainPanel>>(this);
		THROW_IF_NULL(mButtonOkRCPtr = Framework_ButtonRCPtr::Downcast(GetChild(_T("buttonOk"))), "Child Control Not Found");
		THROW_IF_NULL(m_2ndLabelRCPtr = Framework_LabelRCPtr::Downcast(GetChild(_T("2ndLabel"))), "Child Control Not Found");
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LMainPanel::OnButtonOkNotification, mButtonOkRCPtr, NID_VALUE_CHANGE)); 
		VERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&LMainPanel::On_2ndLabelNotification, m_2ndLabelRCPtr, NID_VALUE_CHANGE)); 
	}
	catch (const std::exception &)
	{
		// A child the skin lacks, or one of another class.
		std::string text;
		return CurrentExceptionResult(text);
	}
	return result;
}

NHRESULT LMainPanel::OnNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	const NHRESULT result = mNotificationHandlerRCPtr ? mNotificationHandlerRCPtr->OnNotification(distributorRCPtr, notificationRCPtr) : NH_FORWARD_TO_BASE;
	return result != NH_FORWARD_TO_BASE ? result : Base::OnNotification(distributorRCPtr, notificationRCPtr);
}

NHRESULT LMainPanel::OnButtonOkNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


NHRESULT LMainPanel::On_2ndLabelNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	return NH_FORWARD_TO_BASE;
}


