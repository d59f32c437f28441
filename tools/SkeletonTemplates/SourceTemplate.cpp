// $ClassName$: the children found by name and the handlers of their value changes. The skin
// editor's export writes this skeleton anew each time: take it as the start of the class.
#include "$ClassNameNoL$.h"

NHRESULT $ClassName$::Initialize()
{
	NHRESULT result = Base::Initialize();
	if (FAILED(result))
		return result;
	try
	{
		mNotificationHandlerRCPtr = MakeRC<LNotificationHandler<$ClassName$>>(this);
$ChildrenDefinitions$$ChildrenNotifiations$	}
	catch (const std::exception &)
	{
		// A child the skin lacks, or one of another class.
		std::string text;
		return CurrentExceptionResult(text);
	}
	return result;
}

NHRESULT $ClassName$::OnNotification(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & notificationRCPtr)
{
	const NHRESULT result = mNotificationHandlerRCPtr ? mNotificationHandlerRCPtr->OnNotification(distributorRCPtr, notificationRCPtr) : NH_FORWARD_TO_BASE;
	return result != NH_FORWARD_TO_BASE ? result : Base::OnNotification(distributorRCPtr, notificationRCPtr);
}

$ChildrenNotificationMethods$