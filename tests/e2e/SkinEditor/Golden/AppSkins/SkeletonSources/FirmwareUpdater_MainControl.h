// LFirmwareUpdater_MainControl: one of the application's own controls, built by the control factory from the skin
// class registered for it. It finds its child controls by name when it is initialised and hears
// the value changes of each through a handler table of its own.
#ifndef FirmwareUpdater_MainControl_H
#define FirmwareUpdater_MainControl_H
#include "Application/GeneratedSources.h"
#include "Control.h"

class LFirmwareUpdater_MainControl : public LControl
{
public:
	using Base = LControl;

	LFirmwareUpdater_MainControl(const ControlRCPtr & parentRCPtr, const String & name) : Base(parentRCPtr, name) {}

	// The base first; then the children, and the handlers of their value changes.
	NHRESULT Initialize() override;
	// The handler registered for the notification, else the base's.
	NHRESULT OnNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr) override;

protected:
	// The child control of that name, made first when the skin defers it; none when it lacks it.
	ControlRCPtr GetChild(const String & name) { return FindChild(name); }
	NHRESULT OnLabelFileFirmwareVersionNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);
	NHRESULT OnProgressBarNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);
	NHRESULT OnLabelUpdateProcessInformationNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);
	NHRESULT OnLabelDeviceInformationNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);
	NHRESULT OnLabelFirmwareFileInformationNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);
	NHRESULT OnLabelDeviceFirmwareVersionNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);
	NHRESULT OnButtonUpdateFirmwareNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);
	NHRESULT OnButtonScanForDeviceNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);
	NHRESULT OnButtonExitNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);
	NHRESULT OnMainMenuNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);
	NHRESULT OnButtonReinitializeNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);
	NHRESULT OnLabelDeviceCannotUpdateErrorNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);
	NHRESULT OnUpdaterVersionLabelNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);

private:
	RCPtr<LNotificationHandler<LFirmwareUpdater_MainControl>>				mNotificationHandlerRCPtr;
	RCPtr<class LLabel>				mLabelFileFirmwareVersionRCPtr;
	RCPtr<class LProgressBar>				mProgressBarRCPtr;
	RCPtr<class LLabel>				mLabelUpdateProcessInformationRCPtr;
	RCPtr<class LLabel>				mLabelDeviceInformationRCPtr;
	RCPtr<class LLabel>				mLabelFirmwareFileInformationRCPtr;
	RCPtr<class LLabel>				mLabelDeviceFirmwareVersionRCPtr;
	RCPtr<class LButton>				mButtonUpdateFirmwareRCPtr;
	RCPtr<class LButton>				mButtonScanForDeviceRCPtr;
	RCPtr<class LButton>				mButtonExitRCPtr;
	RCPtr<class LMainMenu>				mMainMenuRCPtr;
	RCPtr<class LButton>				mButtonReinitializeRCPtr;
	RCPtr<class LLabel>				mLabelDeviceCannotUpdateErrorRCPtr;
	RCPtr<class LLabel>				mUpdaterVersionLabelRCPtr;
};

using FirmwareUpdater_MainControlRCPtr = RCPtr<LFirmwareUpdater_MainControl>;

#endif // FirmwareUpdater_MainControl_H
