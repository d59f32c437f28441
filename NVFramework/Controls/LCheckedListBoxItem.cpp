/*
 * Implements the row of a checked list box. The row finds its check-box child by name and listens
 * to that child's hover changes through its own handler table. It also offers setters for the
 * box's value, visibility, look and icon. Notifications go to the row's own handlers first and
 * then to the list box item's. Initialize must run before any hover notification arrives, because
 * it creates the handler table.
 */
#include "Controls/LCheckedListBoxItem.h"

#include "ControlBase/EventParams.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "Utilities/Graphics/LBitmap.h"

namespace NV
{
namespace
{
// The icon keeps its proportions and sits in the middle of the check box.
constexpr std::int32_t kIconResize = 3;

// A record counts as empty only when it has no data, a selection of exactly 0.0, and alt,
// separator and hidden all unset. If any one of these is set, SetItemRecord leaves the check box
// as it is.
bool IsEmptyRecord(const ItemRecord& record)
{
    return !record.data && record.selection == 0.0 && !record.alt && !record.separator && !record.hidden;
}
} // namespace

LCheckedListBoxItem::LCheckedListBoxItem(const ControlRCPtr& parent, const String& name)
    : LListBoxItem(parent, name)
{
}

NVRESULT LCheckedListBoxItem::OnNotification(const NotificationDistributorRCPtr& sender,
                                             const ConstNotificationRCPtr& notification)
{
    // mCheckedItemHandlers is created in Initialize, so it is null until Initialize has run.
    return DispatchToOwnHandlers<LListBoxItem>(mCheckedItemHandlers, sender, notification);
}

NVRESULT LCheckedListBoxItem::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                                     const wchar_t* id)
{
    // The row drops its own registrations for this distributor before the base drops its own, so
    // neither handler table keeps an entry for a distributor that is going away.
    EraseOwnHandlers(mCheckedItemHandlers, distributor, id);
    return LListBoxItem::OnDistributorGoingAway(distributor, id);
}

NVRESULT LCheckedListBoxItem::Initialize()
{
    // The base's result is saved and returned at the end, so a base failure still lets the check
    // box be wired. Only a failed hover registration returns E_FAIL instead.
    const NVRESULT result = LListBoxItem::Initialize();
    mCheckedItemHandlers = MakeRC<OwnHandlers>(this);
    if (const RCPtr<LButton> checkBox = GetCheckBox())
    {
        // A negative registration result returns at once, so SetNotFocusable and
        // SetUsesParentToolTip are not applied. A row without a check box skips this whole block.
        if (mCheckedItemHandlers->RegisterForNotification(
                &LCheckedListBoxItem::OnHoverChange,
                NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(checkBox.Get())),
                NID_HOVER_CONDITION_CHANGE) < 0)
            return E_FAIL;
        checkBox->SetNotFocusable(true);
        checkBox->SetUsesParentToolTip(true);
    }
    return result;
}

NVRESULT LCheckedListBoxItem::SetItemRecord(const ItemRecord& record, bool redraw)
{
    if (IsEmptyRecord(record))
    {
        SetCheckBoxIcon(ConstRCPtr<LBitmap>());
        ShowCheckBox(false);
    }
    return LListBoxItem::SetItemRecord(record, redraw);
}

bool LCheckedListBoxItem::SelectRowLook(std::uint32_t lookIndex)
{
    // Any non-negative result from SetLookWeight counts as success, and 1.0f is the full weight.
    return SetLookWeight(lookIndex, 1.0f, true) >= 0;
}

RCPtr<LButton> LCheckedListBoxItem::GetCheckBox() const
{
    // Made once: the tree asks for the box of every row each time it indents them.
    static const String name(kCheckBoxName);
    const ControlRCPtr child = FindChildByName(name);
    // dynamic_cast gives null when the child of that name is not an LButton. Every caller then
    // treats the row as having no check box.
    return RCPtr<LButton>(dynamic_cast<LButton*>(child.Get()));
}

NVRESULT LCheckedListBoxItem::SelectCheckBoxLook(std::uint32_t lookIndex, bool)
{
    const RCPtr<LButton> checkBox = GetCheckBox();
    // Returns 1 rather than an error when nothing was done. The redraw flag is ignored.
    if (!IsCreated() || !checkBox)
        return 1;
    return checkBox->SelectLook(lookIndex);
}

void LCheckedListBoxItem::SetCheckBoxChecked(bool checked)
{
    if (const RCPtr<LButton> checkBox = GetCheckBox())
        checkBox->SetValue(checked ? 1.0 : 0.0);
}

void LCheckedListBoxItem::ShowCheckBox(bool visible)
{
    if (const RCPtr<LButton> checkBox = GetCheckBox())
        checkBox->SetVisible(visible);
}

NVRESULT LCheckedListBoxItem::SetCheckBoxIcon(const ConstRCPtr<LBitmap>& bitmap)
{
    const RCPtr<LButton> checkBox = GetCheckBox();
    if (!checkBox)
        return S_OK;
    // Counts down from the number of look weights. Because the test decrements after comparing,
    // the unsigned index reaches 0 without wrapping: for 3 weights it visits looks 2, 1 and 0.
    // Looks for which GetLook returns nothing are skipped.
    for (std::size_t look = checkBox->GetLookWeights().size(); look-- > 0;)
    {
        if (checkBox->GetLook(static_cast<std::int32_t>(look)))
            checkBox->ApplyToLook(bitmap, kIconResize, static_cast<std::int32_t>(look), true);
    }
    return S_OK;
}

NVRESULT LCheckedListBoxItem::OnHoverChange(const NotificationDistributorRCPtr&,
                                            const ConstNotificationRCPtr& notification)
{
    // A missing notification, or a payload that is not an LConditionsParam, is ignored and 0 is
    // returned.
    const auto* conditions =
        notification ? dynamic_cast<const LConditionsParam*>(notification->GetPayload().Get()) : nullptr;
    if (conditions == nullptr)
        return 0;
    // True only on the step from not-over to over. For example, old conditions 0 and new
    // kMouseOver make the row hot. Any later change, including a change in another bit while the
    // pointer stays over the box, clears hot.
    const bool cameOver =
        (conditions->newConditions & kMouseOver) != 0 && (conditions->oldConditions & kMouseOver) == 0;
    SetHot(cameOver);
    return 0;
}
} // namespace NV
