/*
 * Ties a menu-bar title to its popup in three steps: Initialize registers the title's own handlers
 * on the popup, OnCreated stores the popup's skin x offset, and ShowDropDown and
 * OnConditionsChanged move the popup and set the title's look. No field holds the popup; each
 * method finds it again by name, so a missing or non-menu child makes the methods do nothing.
 * OnConditionsChanged writes mPopupPressX/Y on a new left press, before it passes the change to
 * the base. ShowDropDown reads them to start the popup's capture.
 */
#include "Controls/LComboMenu.h"

#include "ControlBase/EventParams.h"
#include "Controls/LPopupMenu.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "Utilities/Graphics/Geometry.h"

#include <algorithm>

namespace NV
{
namespace
{
// Source name passed with each failed registration in Initialize.
constexpr const char* kComboMenuSource = "NVFramework/Controls/ComboMenu";
} // namespace

LComboMenu::LComboMenu(const ControlRCPtr& parent, const String& name) : LDropDownControl(parent, name) {}

LComboMenu::~LComboMenu() = default;

NVRESULT LComboMenu::OnNotification(const NotificationDistributorRCPtr& sender,
                                    const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LDropDownControl>(mComboHandlers, sender, notification);
}

NVRESULT LComboMenu::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                            const wchar_t* id)
{
    // Drops this title's registrations on the departing distributor before the base forgets that
    // distributor, so neither list still refers to it.
    EraseOwnHandlers(mComboHandlers, distributor, id);
    return LDropDownControl::OnDistributorGoingAway(distributor, id);
}

RCPtr<LPopupMenu> LComboMenu::GetPopupMenu() const
{
    // Looked up on every call rather than cached; a child named kPopupName that is not an
    // LPopupMenu gives null.
    return DynamicCast<LPopupMenu>(FindChildByName(String(kPopupName)));
}

NVRESULT LComboMenu::Initialize()
{
    if (LDropDownControl::Initialize() < 0)
        return E_FAIL;
    // Created before the popup check, so a title without a popup still owns an empty handler set.
    mComboHandlers = MakeRC<ComboHandlers>(this);
    const RCPtr<LPopupMenu> popup = GetPopupMenu();
    if (!popup)
        return S_OK;
    // The popup is the distributor that both registrations listen to.
    const NotificationDistributorRCPtr distributor(static_cast<LNotificationDistributor*>(popup.Get()));
    // A failed registration throws through ThrowIfFailed instead of being returned as an error
    // code.
    ThrowIfFailed(mComboHandlers->RegisterForNotification(&LComboMenu::OnPopupVisibilityChange, distributor,
                                                          NID_VISIBLITY_CONDITION_CHANGE, 0),
                  "NV::LComboMenu::Initialize", kComboMenuSource, __LINE__);
    ThrowIfFailed(mComboHandlers->RegisterForNotification(&LComboMenu::OnItemActivated, distributor,
                                                          NID_ITEM_ACTIVATED, 0),
                  "NV::LComboMenu::Initialize", kComboMenuSource, __LINE__);
    // The title closes its popup itself.
    popup->SetAutoClose(false);
    return S_OK;
}

NVRESULT LComboMenu::OnCreated()
{
    // The base's result is ignored; this always returns S_OK.
    LDropDownControl::OnCreated();
    if (const RCPtr<LPopupMenu> popup = GetPopupMenu())
    {
        PositionPlacement position;
        PlacementReference size;
        // Axis 0 is x. The skin offset is stored once, so every opening starts from it and earlier
        // moves never add up.
        if (popup->GetPlacement(0, position, size) >= 0)
            mPopupOffsetX = position.absOffset;
    }
    return S_OK;
}

bool LComboMenu::IsDropDownOpen()
{
    const RCPtr<LPopupMenu> popup = GetPopupMenu();
    return popup && popup->IsVisible(false);
}

std::uint32_t LComboMenu::EnabledLook()
{
    if (IsDropDownOpen())
        return kOpenLook;
    return IsMouseOver() ? kHoverLook : kNormalLook;
}

void LComboMenu::ShowDropDown(bool show)
{
    const RCPtr<LPopupMenu> popup = GetPopupMenu();
    if (!popup)
        return;
    // Keeps a counted reference to this title until the method returns.
    const ControlRCPtr hold(this);
    if (!show)
    {
        popup->SetVisible(false);
        SelectLook(IsMouseOver() ? kHoverLook : kNormalLook);
        return;
    }

    // The popup stays inside the top-level control: one that would reach past its right edge
    // moves left, but never past its left edge.
    double x = mPopupOffsetX;
    // Skipped when there is no top-level control or this title is itself the top level, which
    // leaves the skin offset.
    if (LControl* top = GetTopLevelControl(); top != nullptr && top != this)
    {
        const double topWidth = top->GetRect().width;
        const double popupWidth = popup->GetRect().width;
        const double inTop = top->GetOffsetTo(this, {x, 0.0}).x;
        // With a top width of 800, a popup width of 300 and the offset landing at 600 in the top's
        // coordinates, 900 > 800. x then becomes the point 500 of the top, in this title's
        // coordinates. A popup wider than 800 goes to 0.
        if (popupWidth + inTop > topWidth)
            x = GetOffsetTo(top, {std::max(0.0, topWidth - popupWidth), 0.0}).x;
    }
    PositionPlacement position;
    PlacementReference size;
    // Written back only when the popup has an axis 0 placement and its offset differs.
    if (popup->GetPlacement(0, position, size) >= 0 && position.absOffset != x)
    {
        position.absOffset = x;
        popup->SetPlacement(0, position, size);
    }

    popup->SetVisible(true);
    // Focus is requested only when the popup lacks it.
    if (!popup->HasFocus())
        popup->SetFocus(true);
    SelectLook(kOpenLook);

    // The press goes on in the popup, which follows it in its hover-select mode.
    if (mLeftPressed && popup->IsVisible(false))
        popup->BeginMouseCapture(LMouseButtonParam::kLeft, RoundToInt32(mPopupPressX),
                                 RoundToInt32(mPopupPressY));
}

void LComboMenu::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    if (!conditions)
    {
        LDropDownControl::OnConditionsChanged(conditions);
        return;
    }
    const ControlRCPtr hold(this);
    const std::uint32_t before = conditions->oldConditions;
    const std::uint32_t now = conditions->newConditions;
    if (!IsEnabledInHierarchy(true))
    {
        SelectLook(kDisabledLook);
    }
    else
    {
        SelectLook(EnabledLook());
        // The open menu of the bar follows the pointer onto this title.
        if (((before ^ now) & kMouseOver) != 0 && (now & kMouseOver) != 0 && mParent)
        {
            const ControlRCPtr parent = mParent;
            RCPtr<LComboMenu> open;
            const ChildControlList& siblings = parent->GetChildren();
            // Walks the siblings from last to first in insertion order and stops at the first open
            // combo menu; siblings of other types are skipped.
            for (std::uint32_t i = siblings.Count(); i-- > 0;)
            {
                const RCPtr<LComboMenu> sibling = DynamicCast<LComboMenu>(siblings.GetAt(i, kInsertionOrder));
                if (sibling && sibling->IsDropDownOpen())
                {
                    open = sibling;
                    break;
                }
            }
            // Nothing moves when no title is open or this title is the open one.
            if (open && open.Get() != this)
            {
                open->ShowDropDown(false);
                ShowDropDown(true);
            }
        }
    }
    // Only the transition into pressed records a point, so a held press keeps its first point.
    if ((now & kLeftPressed) != 0 && (before & kLeftPressed) == 0)
    {
        // The press point arrives in the parent's coordinates; the popup wants its own.
        const RCPtr<LPopupMenu> popup = GetPopupMenu();
        const RectT<double> at = popup ? popup->GetRect() : RectT<double>{};
        // For example, a press at x 130 on a title at mX 100 with the popup at x 10 gives 20.
        mPopupPressX = conditions->pressX - mX - at.x;
        mPopupPressY = conditions->pressY - mY - at.y;
    }
    LDropDownControl::OnConditionsChanged(conditions);
}

NVRESULT LComboMenu::OnItemActivated(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    const ControlRCPtr hold(this);
    // The look is picked as for a closed title, without asking IsDropDownOpen.
    if (const RCPtr<LPopupMenu> popup = GetPopupMenu())
        popup->SetVisible(false);
    SelectLook(IsMouseOver() ? kHoverLook : kNormalLook);
    return 1;
}

NVRESULT LComboMenu::OnPopupVisibilityChange(const NotificationDistributorRCPtr&,
                                             const ConstNotificationRCPtr&)
{
    // Recomputed from the popup's current visibility, so the look follows it however it was shown
    // or hidden.
    SelectLook(EnabledLook());
    return 0;
}
} // namespace NV
