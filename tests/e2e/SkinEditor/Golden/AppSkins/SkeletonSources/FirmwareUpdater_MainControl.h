// LFirmwareUpdater_MainControl: one of the application's own controls, built by the control factory from the skin
// class registered for it. It finds its child controls by name when it is initialised and hears
// the value changes of each through a handler table of its own.
#ifndef FIRMWAREUPDATER_MAINCONTROL_H
#define FIRMWAREUPDATER_MAINCONTROL_H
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
	RCPtr<class LFramework_Label>				mLabelFileFirmwareVersionRCPtr;
	RCPtr<class LFramework_ProgressBar>				mProgressBarRCPtr;
	RCPtr<class LFramework_Label>				mLabelUpdateProcessInformationRCPtr;
	RCPtr<class LFramework_Label>				mLabelDeviceInformationRCPtr;
	RCPtr<class LFramework_Label>				mLabelFirmwareFileInformationRCPtr;
	RCPtr<class LFramework_Label>				mLabelDeviceFirmwareVersionRCPtr;
	RCPtr<class LFramework_Button>				mButtonUpdateFirmwareRCPtr;
	RCPtr<class LFramework_Button>				mButtonScanForDeviceRCPtr;
	RCPtr<class LFramework_Button>				mButtonExitRCPtr;
	RCPtr<class LFramework_MainMenu>				mMainMenuRCPtr;
	RCPtr<class LFramework_Button>				mButtonReinitializeRCPtr;
	RCPtr<class LFramework_Label>				mLabelDeviceCannotUpdateErrorRCPtr;
	RCPtr<class LFramework_Label>				mUpdaterVersionLabelRCPtr;
};

using FirmwareUpdater_MainControlRCPtr = RCPtr<LFirmwareUpdater_MainControl>;

#endif // FIRMWAREUPDATER_MAINCONTROL_H
