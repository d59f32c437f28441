/*
 * Turns the combo box's drop-down into a checked list box and mirrors the list's ticks in the
 * closed field. Initialize finds the list child and registers OnItemCheckChange for its check
 * changes in a handler table of its own; OnNotification consults that table before the combo box's
 * handlers, and OnDistributorGoingAway prunes it. The optional "checkBox" child follows the
 * selected item: SetSelectedIndex and OnCreated push its tick and icon, ShowIcon paints the icon
 * into its looks, and ShowOverallTick sets a three-state box to none, some or all. UpdateLook
 * picks one of fourteen looks, and check changes call it only at counts where the answer can
 * change.
 */
#include "Controls/LCheckedComboBox.h"

#include "Controls/LButton.h"
#include "Controls/LMultiStateButton.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "Utilities/Graphics/LBitmap.h"

namespace NV
{
namespace
{
// Source name reported with a failed registration in Initialize.
constexpr const char* kCheckedComboSource = "NVFramework/Controls/CheckedComboBox";
// The icon keeps its proportions and sits in the middle of the check box, as in the list's rows.
constexpr std::int32_t kCheckBoxIconResize = 3;
// The combo box's seven looks, once more for the field while an item is ticked.
constexpr std::uint32_t kTickedLookOffset = 7;
} // namespace

LCheckedComboBox::LCheckedComboBox(const ControlRCPtr& parent, const String& name) : LComboBox(parent, name)
{
}

LCheckedComboBox::~LCheckedComboBox() = default;

NVRESULT LCheckedComboBox::OnNotification(const NotificationDistributorRCPtr& sender,
                                          const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LComboBox>(mCheckedHandlers, sender, notification);
}

NVRESULT LCheckedComboBox::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                                  const wchar_t* id)
{
    // This table's entries for the departing distributor go first, so neither table keeps a
    // handler for it.
    EraseOwnHandlers(mCheckedHandlers, distributor, id);
    return LComboBox::OnDistributorGoingAway(distributor, id);
}

RCPtr<LButton> LCheckedComboBox::FindCheckBox() const
{
    return DynamicCast<LButton>(FindChildByName(String(kCheckBoxName)));
}

bool LCheckedComboBox::HasMultiStateCheckBox() const
{
    // Looks up the same child FindCheckBox returns, so a true answer means that child is a
    // multi-state button.
    return static_cast<bool>(DynamicCast<LMultiStateButton>(FindChildByName(String(kCheckBoxName))));
}

NVRESULT LCheckedComboBox::Initialize()
{
    // Looked up before the base's Initialize, and both results decide: a list child that is not a
    // checked list box fails even when the base succeeded.
    mCheckedList = DynamicCast<LCheckedListBox>(FindChildByName(String(kListBoxName)));
    if (LComboBox::Initialize() < 0 || !mCheckedList)
        return E_FAIL;
    // Keeps this control referenced until the method returns.
    const ControlRCPtr hold(this);
    const RCPtr<LButton> checkBox = FindCheckBox();
    if (checkBox)
        checkBox->SetUsesParentToolTip(true);
    mCheckedList->SetHoverSelect(true);
    // Only an icon list turns icon display on here; for other lists, SetShowItemIcons does it.
    if (mCheckedList->GetSharedIcons().GetCount() > 0)
    {
        mShowItemIcons = true;
        if (checkBox)
            checkBox->SetHitTestExcluded(true);
    }
    // Made only after both checks pass; a failed registration throws instead of returning an
    // error.
    mCheckedHandlers = MakeRC<CheckedHandlers>(this);
    ThrowIfFailed(
        mCheckedHandlers->RegisterForNotification(
            &LCheckedComboBox::OnItemCheckChange,
            NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(mCheckedList.Get())),
            NID_ITEM_CHECK_CHANGE, 0),
        "NV::LCheckedComboBox::Initialize", kCheckedComboSource, __LINE__);
    return S_OK;
}

void LCheckedComboBox::SetShowItemIcons(bool show)
{
    mShowItemIcons = show;
    if (const RCPtr<LButton> checkBox = FindCheckBox())
        checkBox->SetHitTestExcluded(show);
}

NVRESULT LCheckedComboBox::OnCreated()
{
    // A selection made before creation shows its icon now; with no selection (negative index) the
    // check box is left as it is.
    if (mCheckedList && mSelectedIndex >= 0)
        ShowIcon(mCheckedList->GetItemIcon(static_cast<std::uint32_t>(mSelectedIndex)));
    return LComboBox::OnCreated();
}

std::int32_t LCheckedComboBox::SetItemCount(std::uint32_t count)
{
    const ControlRCPtr hold(this);
    // The look is chosen anew after the base, since the ticked count may differ with the new item
    // count.
    const std::int32_t result = LComboBox::SetItemCount(count);
    UpdateLook();
    return result;
}

NVRESULT LCheckedComboBox::SetSelectedIndex(std::int32_t index)
{
    const ControlRCPtr hold(this);
    if (const RCPtr<LButton> checkBox = FindCheckBox())
    {
        // Both the sign and the list's count are checked, so -1 or an index past the end clears
        // the icon without touching the box's value.
        if (mCheckedList && index >= 0 && static_cast<std::uint32_t>(index) < mCheckedList->GetItemCount())
        {
            const auto item = static_cast<std::uint32_t>(index);
            checkBox->SetValue(mCheckedList->IsItemChecked(item) ? 1.0 : 0.0);
            ShowIcon(mCheckedList->GetItemIcon(item));
        }
        else
        {
            ShowIcon(ConstRCPtr<LBitmap>());
        }
    }
    return LComboBox::SetSelectedIndex(index);
}

void LCheckedComboBox::UpdateLook()
{
    std::uint32_t look = 0;
    if (!IsEnabledInHierarchy(true))
        look = 13;
    else if (IsDropDownOpen())
        look = IsMouseOver() ? 12 : 11;
    else if (IsMouseOver())
        look = HasOrContainsFocus() ? 10 : 9;
    else
        look = HasOrContainsFocus() ? 8 : 7;
    // Example: enabled, closed, mouse over and focused gives 10; with no item ticked this becomes
    // 10 - 7 = 3, the same state among the first seven looks.
    SelectLook(GetCheckedCount() > 0 ? look : look - kTickedLookOffset);
}

void LCheckedComboBox::SetItemChecked(std::uint32_t index, bool checked)
{
    if (!mCheckedList)
        return;
    const ControlRCPtr hold(this);
    // Equal counts before and after mean the list refused or ignored the change (out of range or
    // flag already set), and nothing follows.
    const std::int32_t before = mCheckedList->GetCheckedCount();
    mCheckedList->SetItemChecked(index, checked);
    const std::int32_t after = mCheckedList->GetCheckedCount();
    if (after == before)
        return;
    ShowOverallTick();
    const auto all = static_cast<std::int32_t>(mCheckedList->GetItemCount());
    // Example with 4 items and a multi-state box: 3 to 4 ticked reaches all, so the look is
    // redone; 2 to 3 does not.
    if (before == 0 || after == 0 || (HasMultiStateCheckBox() && (before == all || after == all)))
        UpdateLook();
}

NVRESULT LCheckedComboBox::GetCheckBoxSize(SizeT<std::int32_t>& size)
{
    if (!mCheckedList || mCheckedList->GetItemCount() == 0)
    {
        // The default is written even on failure, so the caller always gets a size.
        size = {LCheckedListBox::kDefaultCheckBoxSize, LCheckedListBox::kDefaultCheckBoxSize};
        return E_FAIL;
    }
    return mCheckedList->GetCheckBoxSize(size);
}

NVRESULT LCheckedComboBox::SetItemIcon(std::uint32_t index, const ConstRCPtr<LBitmap>& bitmap)
{
    if (!mCheckedList)
        return E_FAIL;
    const NVRESULT result = mCheckedList->SetItemIcon(index, bitmap);
    // Only the selected item's icon reaches the field; other items' icons appear there once they
    // are selected.
    if (result >= 0 && static_cast<std::int32_t>(index) == mSelectedIndex && FindCheckBox())
        ShowIcon(mCheckedList->GetItemIcon(index));
    return result;
}

bool LCheckedComboBox::IsItemChecked(std::uint32_t index)
{
    return mCheckedList && mCheckedList->IsItemChecked(index);
}

std::int32_t LCheckedComboBox::GetCheckedCount() const
{
    return mCheckedList ? mCheckedList->GetCheckedCount() : 0;
}

NVRESULT LCheckedComboBox::OnItemCheckChange(const NotificationDistributorRCPtr&,
                                             const ConstNotificationRCPtr& notification)
{
    const ControlRCPtr hold(this);
    ShowOverallTick();
    const std::int32_t count = GetCheckedCount();
    // The previous count is not known here, so a count of 1 stands for having left 0; with a
    // multi-state box, every change redoes the look.
    if (count == 0 || count == 1 || HasMultiStateCheckBox())
        UpdateLook();
    // The list's payload (item index and box value) is passed on under the same name.
    if (notification)
        PostNotificationNamed(NID_ITEM_CHECK_CHANGE, notification->GetPayload());
    return 1;
}

void LCheckedComboBox::ShowOverallTick()
{
    const RCPtr<LButton> checkBox = FindCheckBox();
    // Example: a range maximum of 2 gives 2 + 1 = 3 states and passes; a two-state box (maximum 1)
    // is left alone.
    if (!checkBox || !mCheckedList || !HasMultiStateCheckBox() || checkBox->GetRangeMaximum() + 1.0 != 3.0)
        return;
    const std::int32_t count = mCheckedList->GetCheckedCount();
    const auto all = static_cast<std::int32_t>(mCheckedList->GetItemCount());
    // With 5 items: 0 ticked gives 0, 5 ticked gives 1, and 1 to 4 give 0.5.
    double value = 0.5;
    if (count == 0 || all == 0)
        value = 0.0;
    else if (count == all)
        value = 1.0;
    checkBox->SetValue(value);
}

void LCheckedComboBox::ShowIcon(const ConstRCPtr<LBitmap>& icon)
{
    const RCPtr<LButton> checkBox = FindCheckBox();
    if (!checkBox)
        return;
    // Counts down over as many indices as the box has look weights and skips indices without a
    // look; an empty icon is applied the same way and empties them.
    for (std::size_t look = checkBox->GetLookWeights().size(); look-- > 0;)
    {
        if (checkBox->GetLook(static_cast<std::int32_t>(look)))
            checkBox->ApplyToLook(icon, kCheckBoxIconResize, static_cast<std::int32_t>(look), true);
    }
}
} // namespace NV
