// $ClassName$: one of the application's own controls, built by the control factory from the skin
// class registered for it. It finds its child controls by name when it is initialised and hears
// the value changes of each through a handler table of its own.
#ifndef $ClassNameNoL$_H
#define $ClassNameNoL$_H
#include "Application/GeneratedSources.h"
#include "$BaseNameNoL$.h"

class $ClassName$ : public $BaseName$
{
public:
	using Base = $BaseName$;

	$ClassName$(const ControlRCPtr & parentRCPtr, const String & name) : Base(parentRCPtr, name) {}

	// The base first; then the children, and the handlers of their value changes.
	NHRESULT Initialize() override;
	// The handler registered for the notification, else the base's.
	NHRESULT OnNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr) override;

protected:
	// The child control of that name, made first when the skin defers it; none when it lacks it.
	ControlRCPtr GetChild(const String & name) { return FindChild(name); }
$ChildrenNotificationDeclarations$
private:
	RCPtr<LNotificationHandler<$ClassName$>>				mNotificationHandlerRCPtr;
$ChildrenDeclarations$};

using $ClassNameNoL$RCPtr = RCPtr<$ClassName$>;

#endif // $ClassNameNoL$_H
