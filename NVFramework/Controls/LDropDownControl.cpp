/*
 * Carries out the drop-down toggle. Initialize binds OnMouseDown to the control's own mouse-down
 * notification. SetFocus closes an open drop-down and records mOpenAtFocus, and OnMouseDown turns
 * that record into mSuppressNextOpen. OnConditionsChanged opens the drop-down on a rising
 * left-pressed bit unless it uses up that suppression, and losing the focus closes it.
 */
#include "Controls/LDropDownControl.h"

#include "ControlBase/EventParams.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "Utilities/Storage/InternString.h"

namespace NV
{
namespace
{
constexpr std::uint32_t kLeftPressedBit = 0x10;
// Not kSource: inside the control's members that name finds LControl's own.
constexpr const char* kDropDownSource = "NVFramework/Controls/DropDownControl";
} // namespace

LDropDownControl::LDropDownControl(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

LDropDownControl::~LDropDownControl() = default;

NVRESULT LDropDownControl::OnNotification(const NotificationDistributorRCPtr& sender,
                                          const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LControl>(mOwnHandlers, sender, notification);
}

NVRESULT LDropDownControl::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                                  const wchar_t* id)
{
    EraseOwnHandlers(mOwnHandlers, distributor, id);
    return LControl::OnDistributorGoingAway(distributor, id);
}

NVRESULT LDropDownControl::Initialize()
{
    // The base runs first, and its answer is what Initialize returns.
    const NVRESULT result = LControl::Initialize();
    mOwnHandlers = MakeRC<OwnHandlers>(this);
    const NVRESULT registered = mOwnHandlers->RegisterForNotification(
        &LDropDownControl::OnMouseDown, NotificationDistributorRCPtr(this), NID_MOUSE_DOWN, 0);
    // A failed registration throws, because without the handler a press on an open drop-down would
    // open it again.
    ThrowIfFailed(registered, "NV::LDropDownControl::Initialize", kDropDownSource, __LINE__);
    return result;
}

NVRESULT LDropDownControl::OnMouseDown(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    // Only a press that comes after SetFocus found the drop-down open arms the suppression.
    if (mOpenAtFocus)
        mSuppressNextOpen = true;
    return 0;
}

void LDropDownControl::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    if (!conditions)
        return;
    // Only the change that adds the bit counts, so a button held down through later changes opens
    // nothing more.
    const bool pressed = (conditions->newConditions & kLeftPressedBit) != 0 &&
                         (conditions->oldConditions & kLeftPressedBit) == 0;
    if (!pressed)
        return;
    // The suppression is one-shot: once cleared here, the next press opens the drop-down again.
    if (mSuppressNextOpen)
        mSuppressNextOpen = false;
    else
        ShowDropDown(true);
}

NVRESULT LDropDownControl::SetFocus(bool forward)
{
    const ControlRCPtr hold(this);
    const NVRESULT result = LControl::SetFocus(forward);
    // This is checked after the base has taken the focus. An open drop-down is closed and marked,
    // and a closed one clears any earlier mark.
    if (IsDropDownOpen())
    {
        ShowDropDown(false);
        mOpenAtFocus = true;
    }
    else
    {
        mOpenAtFocus = false;
    }
    return result;
}

NVRESULT LDropDownControl::OnFocusLost()
{
    const ControlRCPtr hold(this);
    // This closes before the base handles the loss, even when nothing is open.
    ShowDropDown(false);
    return LControl::OnFocusLost();
}
} // namespace NV
