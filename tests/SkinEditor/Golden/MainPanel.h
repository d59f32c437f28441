// LMainPanel: one of the application's own controls, built by the control factory from the skin
// class registered for it. It finds its child controls by name when it is initialised and hears
// the value changes of each through a handler table of its own.
#ifndef MainPanel_H
#define MainPanel_H
#include "Application/GeneratedSources.h"

class LMainPanel : public LPanel
{
public:
	using Base = LPanel;

	LMainPanel(const ControlRCPtr & parentRCPtr, const String & name) : Base(parentRCPtr, name) {}

	// The base first; then the children, and the handlers of their value changes.
	NHRESULT Initialize() override;
	// The handler registered for the notification, else the base's.
	NHRESULT OnNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr) override;

protected:
	// The child control of that name, made first when the skin defers it; none when it lacks it.
	ControlRCPtr GetChild(const String & name) { return FindChild(name); }
	NHRESULT OnButtonOkNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);
	NHRESULT On_2ndLabelNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr);

private:
	RCPtr<LNotificationHandler<LMainPanel>>				mNotificationHandlerRCPtr;
	RCPtr<class LFramework_Button>				mButtonOkRCPtr;
	RCPtr<class LFramework_Label>				m_2ndLabelRCPtr;
};

using MainPanelRCPtr = RCPtr<LMainPanel>;

#endif // MainPanel_H
