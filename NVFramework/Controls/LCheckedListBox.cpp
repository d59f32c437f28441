/*
 * Adds a check flag and an item icon to every list box item and keeps them in its own record
 * array, which the list box reaches through the record overrides. The checked count is kept in
 * step by SetItemChecked, EraseItemRecord and ReportCheckBox, and rebuilt by RecountCheckedItems
 * after SetItemCount. CreateItemControl wires each new row's check box to one of two handlers,
 * chosen by the auto-check setting, and RefreshItem pushes the shown item's flag and icon into its
 * row with that handler muted. The handler table must exist before the list box's Initialize makes
 * rows, because WireCheckBox registers with it.
 */
#include "Controls/LCheckedListBox.h"

#include "ControlBase/EventParams.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "SkinModel/LDockedPart.h"
#include "SkinModel/LLook.h"
#include "SkinModel/LLookDescriptor.h"
#include "SkinModel/LNonClientList.h"
#include "SkinModel/LVisualPartDescriptor.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Graphics/LBitmap.h"

#include <typeinfo>
#include <utility>

namespace NV
{
namespace
{
bool IsCheckedValue(double value)
{
    // Half or more counts as ticked, so a three-state box's 0.5 counts as ticked just as 1 does.
    return value >= 0.5;
}

NotificationDistributorRCPtr AsDistributor(const RCPtr<LButton>& checkBox)
{
    return NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(checkBox.Get()));
}
} // namespace

LCheckedListBox::LCheckedListBox(const ControlRCPtr& parent, const String& name) : LListBox(parent, name) {}

LCheckedListBox::~LCheckedListBox() = default;

NVRESULT LCheckedListBox::OnNotification(const NotificationDistributorRCPtr& sender,
                                         const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LListBox>(mCheckedHandlers, sender, notification);
}

NVRESULT LCheckedListBox::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                                 const wchar_t* id)
{
    EraseOwnHandlers(mCheckedHandlers, distributor, id);
    return LListBox::OnDistributorGoingAway(distributor, id);
}

NVRESULT LCheckedListBox::Initialize()
{
    // The rows the list box makes in its Initialize are wired through this table already.
    mCheckedHandlers = MakeRC<CheckedHandlers>(this);
    // This answer is returned even when it is a failure, after the icon-list setup below has still
    // run.
    const NVRESULT result = LListBox::Initialize();

    // An icon list: the skin's fourth look lists the icons as its non-client parts. Classes built
    // on this one (the popup menu) use their looks otherwise.
    if (typeid(*this) == typeid(LCheckedListBox) && mLooks.size() > kIconLook && mLooks[kIconLook])
    {
        const ConstRCPtr<LLookDescriptor>& descriptor = mLooks[kIconLook]->GetDescriptor();
        const ConstRCPtr<LNonClientList> list =
            descriptor ? descriptor->GetEffectiveNonClientList() : ConstRCPtr<LNonClientList>();
        const std::uint32_t count = list ? list->GetDockedParts().GetCount() : 0;
        // Docked parts without a part or without a bitmap are skipped, so there can be fewer
        // shared icons than docked parts.
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const ConstRCPtr<LDockedPart>& docked = *list->GetDockedParts().GetAt(i);
            if (!docked || !docked->GetPart())
                continue;
            const RCPtr<LVisualPart> part = docked->GetPart()->GetVisualPart();
            if (part && part->GetBitmap())
                mSharedIcons.Append(part->GetBitmap());
        }
        // Passive for every icon-list skin, even one whose fourth look yields no bitmaps.
        SetPassiveCheckBoxes(true);
        // Rows bound while the list box made them (items from its string table) show the icons
        // now.
        if (mSharedIcons.GetCount() > 0)
            BindItemControls(static_cast<std::uint32_t>(mTopIndex));
    }
    return result;
}

// --- Record operations ----------------------------------------------------------------------------

std::uint32_t LCheckedListBox::GetItemCount()
{
    // Taken from the records, so it changes only through InsertItemRecord and EraseItemRecord.
    return static_cast<std::uint32_t>(mCheckedItems.size());
}

std::int32_t LCheckedListBox::SetItemCount(std::uint32_t count)
{
    const ControlRCPtr hold(this);
    const std::int32_t result = LListBox::SetItemCount(count);
    // Rebuilt from the records, whatever the list box added or removed, so the count matches what
    // the records now hold.
    RecountCheckedItems();
    return result;
}

NVRESULT LCheckedListBox::SwapItems(std::uint32_t a, std::uint32_t b)
{
    if (!IsValidIndex(a) || !IsValidIndex(b))
        return E_INVALIDARG;
    // Whole records move, so flag, icon and list box fields stay together; the checked count is
    // unchanged because no flag is added or lost.
    std::swap(mCheckedItems[a], mCheckedItems[b]);
    NoteRecordsSwapped(a, b);
    return S_OK;
}

ItemRecord& LCheckedListBox::GetItemRecord(std::uint32_t index)
{
    return GetCheckedItemRecord(index);
}

CheckedItemRecord& LCheckedListBox::GetCheckedItemRecord(std::uint32_t index)
{
    // A caller that names no item gets a blank record, not memory beside the records.
    if (index >= mCheckedItems.size())
    {
        static CheckedItemRecord spare;
        // Reset on every call, so a write through one out-of-range request is not seen by the
        // next.
        spare = CheckedItemRecord();
        return spare;
    }
    return mCheckedItems[index];
}

NVRESULT LCheckedListBox::InsertItemRecord(std::uint32_t index)
{
    // A new record is unchecked, so the checked count needs no change.
    mCheckedItems.insert(index, CheckedItemRecord());
    NoteRecordInserted(index);
    return S_OK;
}

NVRESULT LCheckedListBox::EraseItemRecord(std::uint32_t index)
{
    // Every removal passes here: the count never names an item that is gone.
    if (mCheckedItems[index].checked)
        --mCheckedCount;
    mCheckedItems.erase(index);
    NoteRecordErased(index);
    return S_OK;
}

bool LCheckedListBox::HoldsItemRecords()
{
    const std::uint32_t count = GetItemCount();
    // GetItemCount and GetItemRecord are virtual; the test compares their answers with this
    // class's own array, so an override that serves other storage makes one of them differ.
    return count == mCheckedItems.size() && (count == 0 || &GetItemRecord(0) == &mCheckedItems[0]);
}

void LCheckedListBox::RecountCheckedItems()
{
    std::int32_t checked = 0;
    mCheckedItems.ForEach(
        [&](const CheckedItemRecord& record)
        {
            if (record.checked)
                ++checked;
        });
    mCheckedCount = checked;
}

// --- Checks and icons -----------------------------------------------------------------------------

bool LCheckedListBox::IsItemChecked(std::uint32_t index)
{
    // The range check comes first, so an out-of-range index never reaches the blank record.
    return IsValidIndex(index) && GetCheckedItemRecord(index).checked;
}

void LCheckedListBox::SetItemChecked(std::uint32_t index, bool checked)
{
    if (!IsValidIndex(index) || GetCheckedItemRecord(index).checked == checked)
        return;
    const ControlRCPtr hold(this);
    GetCheckedItemRecord(index).checked = checked;
    mCheckedCount += checked ? 1 : -1;
    // Only this method moves the revision; ticks reported by the check boxes and record insertions
    // or removals leave it unchanged.
    ++mCheckRevision;
    // RefreshItem sets this to the view row showing the item; a negative row means no row shows
    // it, and no check box is touched.
    std::int32_t row = -1;
    RefreshItem(index, row);
}

NVRESULT LCheckedListBox::SetItemIcon(std::uint32_t index, const ConstRCPtr<LBitmap>& bitmap)
{
    if (!IsValidIndex(index))
        return E_FAIL;
    const ControlRCPtr hold(this);
    // Kept whether or not a row shows the item yet: the row made later reads it.
    GetCheckedItemRecord(index).icon = bitmap;
    std::int32_t row = -1;
    RefreshItem(index, row);
    return S_OK;
}

ConstRCPtr<LBitmap> LCheckedListBox::GetItemIcon(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return ConstRCPtr<LBitmap>();
    const std::uint32_t shared = mSharedIcons.GetCount();
    // Example: with 3 shared icons, item 7 shows icon 7 % 3 = 1, and its own stored icon is not
    // shown.
    if (shared > 0)
        return *mSharedIcons.GetAt(index % shared);
    return GetCheckedItemRecord(index).icon;
}

// --- Rows -----------------------------------------------------------------------------------------

RCPtr<LCheckedListBoxItem> LCheckedListBox::GetItemControlAt(std::uint32_t row) const
{
    const RCPtr<LListBoxItem> control = GetItemControl(row);
    return RCPtr<LCheckedListBoxItem>(dynamic_cast<LCheckedListBoxItem*>(control.Get()));
}

NVRESULT LCheckedListBox::GetCheckBoxSize(SizeT<std::int32_t>& size)
{
    // The default is written first, so a failure still leaves 16 by 16.
    size = {kDefaultCheckBoxSize, kDefaultCheckBoxSize};
    const RCPtr<LCheckedListBoxItem> row = GetItemControlAt(0);
    const RCPtr<LButton> checkBox = row ? row->GetCheckBox() : RCPtr<LButton>();
    if (!checkBox)
        return E_FAIL;
    const RectT<double> rect = checkBox->GetRect();
    // Example: a box 15.6 wide and 16.4 high gives 16 by 16.
    size = {RoundToInt32(rect.width), RoundToInt32(rect.height)};
    return S_OK;
}

void LCheckedListBox::SetPassiveCheckBoxes(bool passive)
{
    mPassiveCheckBoxes = passive;
    // Only rows made so far are reached here; CreateItemControl applies mPassiveCheckBoxes to rows
    // made later.
    for (std::uint32_t row = GetRowCount(); row-- > 0;)
    {
        const RCPtr<LCheckedListBoxItem> control = GetItemControlAt(row);
        if (const RCPtr<LButton> checkBox = control ? control->GetCheckBox() : RCPtr<LButton>())
        {
            checkBox->mPassive = passive;
            // A passive box shows only off or on; an active one its state again.
            checkBox->UpdateLook();
        }
    }
}

void LCheckedListBox::WireCheckBox(const RCPtr<LButton>& checkBox)
{
    const NotificationDistributorRCPtr sender = AsDistributor(checkBox);
    // With auto check the box toggles itself and its value change is heard; without it only the
    // click is heard and the owner sets the flag.
    const wchar_t* const heard = mAutoCheck ? NID_VALUE_CHANGE : NID_LEFT_CLICK;
    const wchar_t* const dropped = mAutoCheck ? NID_LEFT_CLICK : NID_VALUE_CHANGE;
    const CheckedHandlers::Member member =
        mAutoCheck ? &LCheckedListBox::NotifyCheckChange : &LCheckedListBox::NotifyCheckBoxClicked;
    // The opposite registration is removed only when the table held it, so a new box is wired
    // without an unregister.
    if (mCheckedHandlers->Erase(checkBox.Get(), InternString(dropped)))
        UnregisterHandler(sender, dropped);
    // The box is a live control and the identifier a constant: nothing here can be refused.
    static_cast<void>(mCheckedHandlers->RegisterForNotification(member, sender, heard));
}

void LCheckedListBox::SetAutoCheck(bool autoCheck)
{
    if (autoCheck == mAutoCheck)
        return;
    const ControlRCPtr hold(this);
    mAutoCheck = autoCheck;
    for (std::uint32_t row = GetRowCount(); row-- > 0;)
    {
        const RCPtr<LCheckedListBoxItem> control = GetItemControlAt(row);
        const RCPtr<LButton> checkBox = control ? control->GetCheckBox() : RCPtr<LButton>();
        if (!checkBox)
            continue;
        checkBox->SetAutoValueSet(autoCheck);
        // Without a handler table, only the boxes' toggling changes.
        if (mCheckedHandlers)
            WireCheckBox(checkBox);
    }
}

NVRESULT LCheckedListBox::CreateItemControl()
{
    const NVRESULT result = LListBox::CreateItemControl();
    // Anything but S_OK, or no row at all, leaves the rows unwired; the new row is taken to be the
    // last one.
    if (result != S_OK || GetRowCount() == 0)
        return result;
    const RCPtr<LCheckedListBoxItem> row = GetItemControlAt(GetRowCount() - 1);
    if (const RCPtr<LButton> checkBox = row ? row->GetCheckBox() : RCPtr<LButton>())
    {
        checkBox->mPassive = mPassiveCheckBoxes;
        checkBox->SetAutoValueSet(mAutoCheck);
        WireCheckBox(checkBox);
    }
    return result;
}

void LCheckedListBox::SetCheckBoxSilently(const RCPtr<LCheckedListBoxItem>& row,
                                          const RCPtr<LButton>& checkBox, bool checked)
{
    CheckedHandlers::Member member = nullptr;
    // Only with auto check does setting the value post a value change this list box hears, so only
    // then is that handler muted for the call, and a refresh is not reported as a user's tick.
    if (mAutoCheck && mCheckedHandlers &&
        mCheckedHandlers->Find(checkBox.Get(), InternString(NID_VALUE_CHANGE), member))
    {
        CAutoNotificationDisabler<LCheckedListBox> silenced(mCheckedHandlers, AsDistributor(checkBox),
                                                            NID_VALUE_CHANGE);
        row->SetCheckBoxChecked(checked);
        return;
    }
    row->SetCheckBoxChecked(checked);
}

NVRESULT LCheckedListBox::RefreshItem(std::uint32_t index, std::int32_t& row)
{
    const NVRESULT result = LListBox::RefreshItem(index, row);
    if (result < 0 || row < 0)
        return result;
    const ControlRCPtr hold(this);
    const RCPtr<LCheckedListBoxItem> control = GetItemControlAt(static_cast<std::uint32_t>(row));
    const RCPtr<LButton> checkBox = control ? control->GetCheckBox() : RCPtr<LButton>();
    if (!checkBox)
        return result;
    // An index past the items means the row shows nothing, so its box is cleared and hidden.
    if (IsValidIndex(index))
    {
        SetCheckBoxSilently(control, checkBox, GetCheckedItemRecord(index).checked);
        control->SetCheckBoxIcon(GetItemIcon(index));
        control->ShowCheckBox(true);
    }
    else
    {
        SetCheckBoxSilently(control, checkBox, false);
        control->SetCheckBoxIcon(ConstRCPtr<LBitmap>());
        control->ShowCheckBox(false);
    }
    return result;
}

// --- The check boxes' notifications ---------------------------------------------------------------

void LCheckedListBox::ReportCheckBox(const NotificationDistributorRCPtr& sender, const wchar_t* name,
                                     bool countChange)
{
    // The sender must be a control whose parent is a row; IndexOfItemControl maps that row to its
    // item.
    const RCPtr<LControl> checkBox(dynamic_cast<LControl*>(sender.Get()));
    if (!checkBox)
        return;
    const ControlRCPtr hold(this);
    const std::int32_t index = IndexOfItemControl(checkBox->GetParent());
    // A row below the last item shows none: its box has no item to report.
    if (!IsValidIndex(index))
        return;
    const double value = checkBox->GetValue();
    const RCPtr<LIndexedDataWithValueParam> param =
        LIndexedDataWithValueParam::Create(RCPtr<LRefCountedObject>(), index, value);
    CheckedItemRecord& record = GetCheckedItemRecord(static_cast<std::uint32_t>(index));
    const bool checked = IsCheckedValue(value);
    // The count moves only with a real change: a box may report the value it has already.
    if (countChange && record.checked != checked)
        mCheckedCount += checked ? 1 : -1;
    record.checked = checked;
    // The item is selected before the notification goes out, so a handler already sees it
    // selected.
    SetSelectionRange(static_cast<std::uint32_t>(index), index, !mMultiSelect);
    PostNotificationNamed(name, RCPtr<LRefCountedObject>(param));
}

NVRESULT LCheckedListBox::NotifyCheckChange(const NotificationDistributorRCPtr& sender,
                                            const ConstNotificationRCPtr&)
{
    ReportCheckBox(sender, NID_ITEM_CHECK_CHANGE, true);
    return 1;
}

NVRESULT LCheckedListBox::NotifyCheckBoxClicked(const NotificationDistributorRCPtr& sender,
                                                const ConstNotificationRCPtr&)
{
    ReportCheckBox(sender, NID_ITEM_CHECKBOX_CLICKED, false);
    return 1;
}
} // namespace NV
