#include "Controls/LListBox.h"

#include "ControlBase/EventParams.h"
#include "ControlBase/IListItemEditor.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/LWrapperStringable.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LFontDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "System/KeyCode.h"
#include "System/LKeyParam.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/Pair.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace NV
{
namespace
{
// Key words of the keys the list box takes; modifiers other than Shift on Up and Down are not
// taken.
constexpr std::uint32_t kUpKeyWord = 0x20260000;
constexpr std::uint32_t kShiftUpKeyWord = 0x22260000;
constexpr std::uint32_t kDownKeyWord = 0x20280000;
constexpr std::uint32_t kShiftDownKeyWord = 0x22280000;
constexpr std::uint32_t kLeftKeyWord = 0x20250000;
constexpr std::uint32_t kRightKeyWord = 0x20270000;
constexpr std::uint32_t kPageUpKeyWord = 0x20210000;
constexpr std::uint32_t kPageDownKeyWord = 0x20220000;
constexpr std::uint32_t kHomeKeyWord = 0x20240000;
constexpr std::uint32_t kEndKeyWord = 0x20230000;
constexpr std::uint32_t kEnterKeyWord = 0x200D0000;

// The own looks.
constexpr std::uint32_t kNormalLook = 0;
constexpr std::uint32_t kDisabledLook = 1;
constexpr std::uint32_t kFocusedLook = 2;

constexpr const wchar_t* kItemKeyPrefix = L"ITEM.";

const LListBox::ItemData& EmptyData()
{
    static const LListBox::ItemData empty;
    return empty;
}

bool IsSelectedValue(double value)
{
    return value >= 0.5;
}
} // namespace

// --- Item conditions ------------------------------------------------------------------------------

RCPtr<LItemConditionsParam> LItemConditionsParam::Create(const LConditionsParam& conditions,
                                                         std::int32_t itemIndex, std::int32_t lookIndex,
                                                         bool mouseOver)
{
    RCPtr<LItemConditionsParam> param(new LItemConditionsParam());
    param->oldConditions = conditions.oldConditions;
    param->newConditions = conditions.newConditions;
    param->pressX = conditions.pressX;
    param->pressY = conditions.pressY;
    param->itemIndex = itemIndex;
    param->lookIndex = lookIndex;
    param->mouseOver = mouseOver;
    return param;
}

// --- Construction and dispatch ----------------------------------------------------------------------

LListBox::LListBox(const ControlRCPtr& parent, const String& name) : LScrollView(parent, name) {}

LListBox::~LListBox()
{
    // The records' width marks are counted in mItemWidths: they go first.
    mItems.clear();
}

NVRESULT LListBox::OnNotification(const NotificationDistributorRCPtr& sender,
                                  const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LScrollView>(mListBoxHandlers, sender, notification);
}

NVRESULT LListBox::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor, const wchar_t* id)
{
    EraseOwnHandlers(mListBoxHandlers, distributor, id);
    return LScrollView::OnDistributorGoingAway(distributor, id);
}

NVRESULT LListBox::Initialize()
{
    const NVRESULT result = LScrollView::Initialize();
    mListBoxHandlers = MakeRC<OwnHandlers>(this);
    if (result < 0)
        return result;
    // The content extent is the items', which the list box keeps itself, not the children's.
    SetScrollParameters(0, 0, 0);
    InitializeRows();
    return result;
}

void LListBox::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    LScrollView::OnConditionsChanged(conditions);
    if (!conditions)
        return;
    const std::uint32_t changed = conditions->oldConditions ^ conditions->newConditions;
    if ((changed & (kEnabled | kHasFocus)) == 0)
        return;
    std::uint32_t look = kNormalLook;
    if (!IsEnabledInHierarchy(true))
        look = kDisabledLook;
    else if (mHasFocus)
        look = kFocusedLook;
    if (look >= mLooks.size())
        look = kNormalLook;
    SelectLook(look);
}

// --- Record operations ----------------------------------------------------------------------------

std::uint32_t LListBox::GetItemCount()
{
    return static_cast<std::uint32_t>(mItems.size());
}

ItemRecord& LListBox::GetItemRecord(std::uint32_t index)
{
    // A caller that names no item gets a blank record, not memory beside the records.
    if (index >= mItems.size())
    {
        static ItemRecord spare;
        spare = ItemRecord();
        return spare;
    }
    return mItems[index];
}

NVRESULT LListBox::SwapItems(std::uint32_t a, std::uint32_t b)
{
    if (!IsValidIndex(a) || !IsValidIndex(b))
        return E_INVALIDARG;
    std::swap(mItems[a], mItems[b]);
    NoteRecordsSwapped(a, b);
    return S_OK;
}

NVRESULT LListBox::InsertItemRecord(std::uint32_t index)
{
    mItems.insert(index, ItemRecord());
    NoteRecordInserted(index);
    return S_OK;
}

NVRESULT LListBox::EraseItemRecord(std::uint32_t index)
{
    mItems.erase(index);
    NoteRecordErased(index);
    return S_OK;
}

// --- Items ----------------------------------------------------------------------------------------

LControl::String LListBox::ItemText(std::uint32_t index)
{
    const ItemData& data = GetItemRecord(index).data;
    return data ? data->ToString() : String();
}

std::int32_t LListBox::SetItemCount(std::uint32_t count)
{
    std::uint32_t current = GetItemCount();
    if (count == current)
        return static_cast<std::int32_t>(count);
    const ControlRCPtr hold(this);
    const bool wasBulk = mBulkUpdate;
    mBulkUpdate = true;
    while (current < count)
    {
        if (InsertItemData(current, ItemData()) < 0)
            break;
        ++current;
    }
    // A class whose records hang together (a tree's subtree) may take more than the one away.
    while (current > count)
    {
        if (RemoveItem(current - 1) < 0)
            break;
        current = GetItemCount();
    }
    mBulkUpdate = wasBulk;
    UpdateClientExtent();
    UpdateMaxItemWidth();
    if (mHoverSelect)
        SetHeightFromContent(GetContentHeight());
    KeepOffsetOnTop();
    return current == count ? static_cast<std::int32_t>(count) : -static_cast<std::int32_t>(current);
}

NVRESULT LListBox::SetItemTexts(const StringArrayT<wchar_t, char>& texts)
{
    // Made at its size and filled in place: appending grows a pointer array by one slot at a
    // time, a new block each time.
    const RCPtr<ItemArray> items = ItemArray::Create(texts.GetCount());
    for (std::uint32_t i = 0; i < texts.GetCount(); ++i)
        *items->GetAt(i) = MakeWrapperStringable(*texts.GetAt(i));
    const NVRESULT result = SetItems(items);
    // Let go of from the last: a pointer array gives its entries up from the first, moving the
    // rest down each time.
    RCPtr<LTaggableObject> last;
    while (items->GetCount() > 0)
        items->RemoveLast(last);
    return result;
}

NVRESULT LListBox::SetItems(const RCPtr<ItemArray>& items)
{
    if (!items)
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    const std::uint32_t count = items->GetCount();
    SetItemCount(count);
    // A list box nobody sees fills its rows without drawing them.
    mNoRedraw = !IsVisible(true);
    for (std::uint32_t i = std::min(count, GetItemCount()); i-- > 0;)
        SetItemData(i, ItemData(*items->GetAt(i)));
    mNoRedraw = false;
    return S_OK;
}

bool LListBox::HasEditableRows()
{
    return mEditableRows;
}

NVRESULT LListBox::InsertItemData(std::uint32_t index, const ItemData& data)
{
    if (index > GetItemCount())
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    const bool offsetWasPastEnd = !mBulkUpdate && OffsetPastShownItems();
    InsertItemRecord(index);
    ItemRecord& record = GetItemRecord(index);
    record.data = data;
    const bool hidden = record.hidden;
    if (hidden)
        NoteHiddenChange(true);
    EnsureItemControls();
    BindItemControls(index);
    UpdateClientExtent();
    // Counted during a bulk change too (items without data all take the one width of an empty
    // text), so that its end finds the widest without measuring again.
    const std::int32_t width = KnownItemWidth(index);
    if (!mBulkUpdate && width > mMaxItemWidth)
        GrowMaxItemWidth(width);
    if (mHoverSelect)
        SetHeightFromContent(GetContentHeight());
    // The top keeps its index, which now names the item that was before it.
    std::int32_t shift = 0;
    if (static_cast<std::int64_t>(index) < mTopIndex && IsValidIndex(mTopIndex))
        shift = (hidden ? 0 : 1) - (GetItemRecord(static_cast<std::uint32_t>(mTopIndex)).hidden ? 0 : 1);
    KeepOffsetOnTop(index, shift, offsetWasPastEnd);
    return static_cast<NVRESULT>(index);
}

NVRESULT LListBox::SetItemData(std::uint32_t index, const ItemData& data)
{
    if (!IsValidIndex(index))
        return S_OK;
    const ControlRCPtr hold(this);
    // The width the item had, as measured when its data came: a refill does not measure the
    // texts it replaces.
    const std::int32_t oldWidth = KnownItemWidth(index);
    ItemRecord& record = GetItemRecord(index);
    if (!(record.data == data))
        record.data = data;
    std::int32_t row = -1;
    RefreshItem(index, row);
    if (mHoverSelect)
    {
        UpdateClientExtent();
        SetHeightFromContent(GetContentHeight());
    }
    // The new width is counted either way: the widest item is then known from the counts, not
    // from a pass over every item.
    const std::int32_t width = KnownItemWidth(index);
    if (oldWidth == mMaxItemWidth)
        UpdateMaxItemWidth();
    else if (width > mMaxItemWidth)
        GrowMaxItemWidth(width);
    return S_OK;
}

NVRESULT LListBox::ReorderItemData(const std::vector<std::uint32_t>& order,
                                   const std::vector<bool>& alternates)
{
    const std::uint32_t count = GetItemCount();
    if (order.size() != count || alternates.size() != count)
        return E_INVALIDARG;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (order[i] >= count)
            return E_INVALIDARG;
    }
    // Each data object takes its counted width along to its new place.
    std::vector<std::pair<ItemData, ItemWidthMark>> before(count);
    for (std::uint32_t i = 0; i < count; ++i)
    {
        ItemRecord& record = GetItemRecord(i);
        before[i] = {record.data, std::move(record.width)};
    }
    const ControlRCPtr hold(this);
    for (std::uint32_t j = 0; j < count; ++j)
    {
        ItemRecord& record = GetItemRecord(j);
        record.data = before[order[j]].first;
        record.width = std::move(before[order[j]].second);
        record.alt = alternates[order[j]];
    }
    BindItemControls(static_cast<std::uint32_t>(mTopIndex));
    return S_OK;
}

const LListBox::ItemData& LListBox::GetItemData(std::uint32_t index)
{
    return IsValidIndex(index) ? GetItemRecord(index).data : EmptyData();
}

NVRESULT LListBox::SetItemFields(std::uint32_t index, const ItemData& data, double selection, bool alt,
                                 bool separator)
{
    if (!IsValidIndex(index))
        return S_OK;
    const ControlRCPtr hold(this);
    ItemRecord& record = GetItemRecord(index);
    if (IsSelectedValue(record.selection) != IsSelectedValue(selection))
        CountSelectionChange(SelectionChange::kSelected, index);
    record.data = data;
    record.selection = selection;
    record.alt = alt;
    record.separator = separator;
    // The widest item is not looked at here, but the counts follow the new data.
    KnownItemWidth(index);
    std::int32_t row = -1;
    RefreshItem(index, row);
    if (mHoverSelect)
    {
        UpdateClientExtent();
        SetHeightFromContent(GetContentHeight());
    }
    return S_OK;
}

bool LListBox::IsItemAlt(std::uint32_t index)
{
    return IsValidIndex(index) && GetItemRecord(index).alt;
}

bool LListBox::SetItemAlt(std::uint32_t index, bool alt)
{
    if (!IsValidIndex(index))
        return false;
    GetItemRecord(index).alt = alt;
    std::int32_t row = -1;
    RefreshItem(index, row);
    return true;
}

bool LListBox::SetItemSeparator(std::uint32_t index, bool separator)
{
    if (!IsValidIndex(index))
        return false;
    GetItemRecord(index).separator = separator;
    std::int32_t row = -1;
    RefreshItem(index, row);
    return true;
}

NVRESULT LListBox::SetItemHidden(std::uint32_t index, bool hidden)
{
    if (!IsValidIndex(index))
        return E_INVALIDARG;
    ItemRecord& record = GetItemRecord(index);
    if (record.hidden == hidden)
        return 1;
    const ControlRCPtr hold(this);
    record.hidden = hidden;
    NoteHiddenChange(hidden);
    if (mShownIndex.IsKnown(GetItemCount()))
        mShownIndex.Change(index, hidden ? -1 : 1);
    // A hidden item takes no room in the content and no row.
    UpdateClientExtent();
    BindItemControls(index);
    if (hidden)
    {
        UnselectItem(index);
        if (static_cast<std::int32_t>(index) == mTopIndex)
        {
            mTopIndex = static_cast<std::int32_t>(GetItemCount());
            EnsureItemVisible(index);
        }
    }
    KeepTopInStepWithOffset();
    return S_OK;
}

void LListBox::KeepTopInStepWithOffset()
{
    // When the view did not have to move (a list at its top whose first item went), no scroll
    // named the new top: the offset names it, and the rows follow.
    if (!IsValidIndex(mTopIndex))
    {
        SetTopFromOffset(GetContentOrigin().y);
        return;
    }
    // An item hidden or shown above the top: the offset moves by its row, so that the view keeps
    // its items and a scroll goes on from where they are. A hidden top shows its rows from the next
    // shown item, which is the one this offset names and becomes the top.
    const auto top = static_cast<std::uint32_t>(mTopIndex);
    const double offset = static_cast<double>(mVerticalUnitSize) * ShownItemsBefore(top);
    if (offset != GetContentOrigin().y)
        ScrollVerticallyTo(offset);
    else
        KeepTopShown();
}

void LListBox::KeepTopShown()
{
    if (IsValidIndex(mTopIndex) && GetItemRecord(static_cast<std::uint32_t>(mTopIndex)).hidden)
        SetTopFromOffset(GetContentOrigin().y);
}

bool LListBox::OffsetPastShownItems()
{
    if (mVerticalUnitSize <= 0)
        return false;
    const double passing = std::trunc(GetContentOrigin().y / mVerticalUnitSize);
    return passing >= static_cast<double>(GetItemCount() - HiddenItemCount());
}

void LListBox::ScrollVerticallyTo(double offsetY)
{
    const double target = ClampVerticalOffset(offsetY);
    // An offset the range keeps where it is names the top all the same.
    if (target == GetContentOrigin().y)
    {
        SetTopFromOffset(target);
        return;
    }
    const bool hoverSelect = mHoverSelect;
    mHoverSelect = false;
    SetScrollOffset({GetContentOrigin().x, target});
    mHoverSelect = hoverSelect;
}

void LListBox::KeepOffsetOnTop()
{
    if (mBulkUpdate || mVerticalUnitSize <= 0 || GetItemCount() == 0)
        return;
    // A top past the items (the list emptied and filled again): the offset names it.
    if (!IsValidIndex(mTopIndex))
    {
        SetTopFromOffset(GetContentOrigin().y);
        return;
    }
    // A hidden top shows its rows from the next shown item, which is the one this offset names;
    // with none after it the rows would show nothing, and the top is the one the offset names.
    const std::uint32_t before = ShownItemsBefore(static_cast<std::uint32_t>(mTopIndex));
    if (before >= GetItemCount() - HiddenItemCount())
    {
        SetTopFromOffset(GetContentOrigin().y);
        return;
    }
    const double offset = static_cast<double>(mVerticalUnitSize) * before;
    if (offset != GetContentOrigin().y)
        ScrollVerticallyTo(offset);
    else
        KeepTopShown();
}

void LListBox::KeepOffsetOnTop(std::uint32_t index, std::int32_t shift, bool offsetWasPastEnd)
{
    if (mBulkUpdate || mVerticalUnitSize <= 0)
        return;
    // Without hidden items the count is the index, and a list scrolled past its end or past the
    // items has its top at the end: counting the shown items before it costs little either way.
    if (HiddenItemCount() == 0 || offsetWasPastEnd || !IsValidIndex(mTopIndex))
    {
        KeepOffsetOnTop();
        return;
    }
    if (shift != 0 && static_cast<std::int64_t>(index) < mTopIndex)
        ScrollVerticallyTo(GetContentOrigin().y + static_cast<double>(mVerticalUnitSize) * shift);
    else
        KeepTopShown();
}

NVRESULT LListBox::RemoveItem(std::uint32_t index)
{
    if (!IsValidIndex(index))
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    const std::int32_t oldWidth = KnownItemWidth(index);
    UnselectItem(index);
    const std::uint32_t countBefore = GetItemCount();
    const bool wasHidden = GetItemRecord(index).hidden;
    const bool offsetWasPastEnd = !mBulkUpdate && OffsetPastShownItems();
    EraseItemRecord(index);
    if (wasHidden)
        NoteHiddenChange(false);
    // A class whose records hang together (a tree's subtree) may take more than the one away; it
    // notes the hidden ones among the others itself, so that the count of hidden items holds.
    if (GetItemCount() + 1 != countBefore)
        mShownIndex.Forget();

    const auto removed = static_cast<std::int32_t>(index);
    if (removed < mEndIndex && removed < mAnchorIndex)
    {
        --mEndIndex;
        --mAnchorIndex;
    }
    else if (!(removed >= mEndIndex && removed >= mAnchorIndex))
    {
        // The removed item lay inside the span from the anchor to the end.
        mAnchorIndex = -1;
        mEndIndex = -1;
    }

    EnsureItemControls();
    BindItemControls(index);
    // The content is a row shorter: the bars must not scroll past the last item.
    UpdateClientExtent();
    // A tree's subtree takes its nodes' widths with it, and the widest may have been among them:
    // the counts say which is the widest now.
    if (oldWidth == mMaxItemWidth || GetItemCount() + 1 != countBefore)
        UpdateMaxItemWidth();
    if (mHoverSelect)
        SetHeightFromContent(GetContentHeight());
    const std::uint32_t count = GetItemCount();
    // The top keeps its index: an item gone above it moves the items under the offset by a row,
    // or by none when it was hidden, so the offset follows the rows before the view is checked.
    if (count + 1 == countBefore)
    {
        // The item that was the top's is now the one before it.
        std::int32_t shift = 0;
        if (removed < mTopIndex && static_cast<std::uint32_t>(mTopIndex) <= count)
        {
            const bool formerTopShown = !GetItemRecord(static_cast<std::uint32_t>(mTopIndex) - 1).hidden;
            shift = (formerTopShown ? 1 : 0) - (wasHidden ? 0 : 1);
        }
        KeepOffsetOnTop(index, shift, offsetWasPastEnd);
    }
    else
    {
        KeepOffsetOnTop();
    }
    if (count > 0)
    {
        if (static_cast<std::int64_t>(count) - 1 <= mTopIndex)
            EnsureItemVisible(count - 1);
        else
            EnsureItemVisible(static_cast<std::uint32_t>(mTopIndex));
    }
    return static_cast<NVRESULT>(count);
}

NVRESULT LListBox::RemoveAllItems()
{
    std::uint32_t count = GetItemCount();
    if (count == 0)
        return 1;
    const ControlRCPtr hold(this);
    EnsureItemVisible(0);
    ClearSelection();
    // Every record goes: their widths are forgotten at once rather than one by one.
    mItemWidths.Forget();
    NVRESULT result = S_OK;
    // The last record each time: a class whose records hang together (a tree's subtree, which
    // out of depth-first order may lie before its node) may take more than the one away.
    while ((count = GetItemCount()) > 0)
    {
        if (EraseItemRecord(count - 1) < 0)
        {
            result = E_FAIL;
            break;
        }
    }
    ForgetHiddenCount();
    EnsureItemControls();
    BindItemControls(0);
    UpdateClientExtent();
    UpdateMaxItemWidth();
    if (mHoverSelect)
        SetHeightFromContent(GetContentHeight());
    return result;
}

std::int32_t LListBox::GetContentHeight()
{
    const std::uint32_t count = GetItemCount();
    return mRowHeight * static_cast<std::int32_t>(count - HiddenItemCount());
}

std::uint32_t LListBox::HiddenItemCount()
{
    // Counted once and then kept up to date: every item added one at a time asks for it.
    if (!mHiddenCountKnown)
    {
        const std::uint32_t count = GetItemCount();
        mHiddenCount = 0;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (GetItemRecord(i).hidden)
                ++mHiddenCount;
        }
        mHiddenCountKnown = true;
    }
    return mHiddenCount;
}

void LListBox::NoteHiddenChange(bool hidden)
{
    if (mHiddenCountKnown)
        mHiddenCount += hidden ? 1 : -1;
}

void LListBox::ForgetHiddenCount()
{
    mHiddenCountKnown = false;
    mShownIndex.Forget();
}

void LListBox::CountSelectionChange(SelectionChange change, std::uint32_t index)
{
    ++mSelectionVersion;
    mLastSelectionChange = change;
    mLastSelectionChangeIndex = index;
}

std::uint64_t LListBox::GetSelectionVersion()
{
    // Records kept elsewhere may change without the record operations telling: never the same.
    if (!HoldsItemRecords())
        CountSelectionChange(SelectionChange::kOther, 0);
    return mSelectionVersion;
}

bool LListBox::HoldsItemRecords()
{
    const std::uint32_t count = GetItemCount();
    return count == mItems.size() && (count == 0 || &GetItemRecord(0) == &mItems[0]);
}

void LListBox::NoteRecordInserted(std::uint32_t index)
{
    CountSelectionChange(SelectionChange::kOther, index);
    if (mShownIndex.IsKnown(GetItemCount() - 1))
        mShownIndex.Insert(index, !GetItemRecord(index).hidden);
    else
        mShownIndex.Forget();
}

void LListBox::NoteRecordErased(std::uint32_t index)
{
    const std::uint32_t count = GetItemCount();
    // The last record taken away leaves every item below the new count where it was.
    if (index != count)
        CountSelectionChange(SelectionChange::kErased, index);
    if (mShownIndex.IsKnown(count + 1))
        mShownIndex.Erase(index);
    else
        mShownIndex.Forget();
}

void LListBox::NoteRecordsSwapped(std::uint32_t a, std::uint32_t b)
{
    if (a != b)
        CountSelectionChange(SelectionChange::kOther, a);
    if (!mShownIndex.IsKnown(GetItemCount()))
    {
        mShownIndex.Forget();
        return;
    }
    const bool aHidden = GetItemRecord(a).hidden;
    const bool bHidden = GetItemRecord(b).hidden;
    if (aHidden != bHidden)
    {
        mShownIndex.Change(a, aHidden ? -1 : 1);
        mShownIndex.Change(b, bHidden ? -1 : 1);
    }
}

bool LListBox::ShownIndexServes(std::uint32_t walk)
{
    // Made again only when it saves a long count: right after a change in the middle of the
    // records, a count near either end is cheaper than making it.
    constexpr std::uint32_t kShortWalk = 512;
    if (!HoldsItemRecords())
        return false;
    const std::uint32_t count = GetItemCount();
    if (mShownIndex.IsKnown(count))
        return true;
    if (walk < kShortWalk)
        return false;
    mShownIndex.Build(count, [this](std::uint32_t item) { return GetItemRecord(item).hidden; });
    return true;
}

bool LListBox::IsItemSelectable(std::uint32_t)
{
    return true;
}

bool LListBox::IsItemReachable(std::uint32_t index)
{
    return IsValidIndex(index) && !GetItemRecord(index).hidden && IsItemSelectable(index);
}

std::int32_t LListBox::FindItemByText(const String& text, bool caseSensitive)
{
    for (std::uint32_t i = GetItemCount(); i-- > 0;)
    {
        if (!GetItemRecord(i).data)
            continue;
        const String itemText = ItemText(i);
        if (caseSensitive ? itemText == text : itemText.Compare(text, false) == 0)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

NVRESULT LListBox::SelectItemByText(const String& text, std::int32_t after, bool caseSensitive)
{
    const auto count = static_cast<std::int64_t>(GetItemCount());
    if (after < -1 || after >= count)
        after = -1;
    const auto matches = [&](std::uint32_t i)
    {
        if (!GetItemRecord(i).data)
            return false;
        const String itemText = ItemText(i);
        return caseSensitive ? itemText == text : itemText.Compare(text, false) == 0;
    };
    // From the item after the given one to the last, then from the first round to it.
    for (std::int64_t step = 0; step < count; ++step)
    {
        const auto i = static_cast<std::uint32_t>((after + 1 + step) % count);
        if (matches(i))
            return SetSelectionRange(i, -1, true);
    }
    return -1;
}

NVRESULT LListBox::LoadItemsFromStrings(const RCPtr<LStringTable>& table)
{
    if (!table)
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    RemoveAllItems();

    const String prefix(kItemKeyPrefix);
    Array<Pair<String, String>> entries;
    table->FindKeysWithPrefix(prefix, entries);
    // Entries come in the order of their ids, so of two ids with the same number ("ITEM.1",
    // "ITEM.01") the later in that order wins.
    std::vector<std::optional<String>> texts;
    for (std::uint32_t e = 0; e < entries.GetCount(); ++e)
    {
        const auto& [id, text] = *entries.GetAt(e);
        const std::int32_t number = id.MidToEnd(prefix.GetLength()).ToInt();
        // A negative or huge number names no item of a list anyone builds from a string table.
        if (number < 0 || number >= kMaxStringTableItems)
            continue;
        const auto index = static_cast<std::size_t>(number);
        if (texts.size() <= index)
            texts.resize(index + 1);
        texts[index] = text;
    }

    mBulkUpdate = true;
    SetItemCount(static_cast<std::uint32_t>(texts.size()));
    // Numbers left out stay items without data: empty, disabled rows.
    for (std::uint32_t i = 0; i < texts.size(); ++i)
    {
        if (texts[i])
            SetItemData(i, MakeWrapperStringable(*texts[i]));
    }
    mBulkUpdate = false;
    UpdateClientExtent();
    UpdateMaxItemWidth();
    if (mHoverSelect)
        SetHeightFromContent(GetContentHeight());
    return S_OK;
}

// --- Sorting --------------------------------------------------------------------------------------

bool LListBox::SortItems()
{
    return SortRange(0, GetItemCount()) >= 0;
}

NVRESULT LListBox::SortRange(std::uint32_t start, std::uint32_t count)
{
    if (count == 0)
        return 1;
    if (static_cast<std::uint64_t>(start) + count > GetItemCount())
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    std::vector<std::pair<std::uint32_t, String>> pairs;
    pairs.reserve(count);
    for (std::uint32_t i = start; i < start + count; ++i)
        pairs.emplace_back(i, ItemText(i));
    // Texts sharing one buffer are equal without a look at them; the order of equal texts is
    // whatever the sort leaves.
    std::sort(pairs.begin(), pairs.end(),
              [](const auto& a, const auto& b) { return a.second.Compare(b.second, false) < 0; });

    std::int32_t anchor = mAnchorIndex;
    std::int32_t end = mEndIndex;
    for (std::uint32_t k = 0; k < count; ++k)
    {
        const auto from = static_cast<std::int32_t>(pairs[k].first);
        const auto to = static_cast<std::int32_t>(start + k);
        if (mAnchorIndex == from)
            anchor = to;
        if (mEndIndex == from)
            end = to;
    }
    mAnchorIndex = anchor;
    mEndIndex = end;

    // The order applied by exchanges: the item that was at the place taken is now where the
    // taken one was, and the later pair that wanted it learns its new place. The pairs still to
    // come name every place from start + k on once, so an index from place to pair finds that
    // pair without a search.
    std::vector<std::uint32_t> pairAt(count);
    for (std::uint32_t k = 0; k < count; ++k)
        pairAt[pairs[k].first - start] = k;
    for (std::uint32_t k = 0; k < count; ++k)
    {
        const std::uint32_t from = pairs[k].first;
        const std::uint32_t to = start + k;
        SwapItems(to, from);
        if (from != to)
        {
            const std::uint32_t later = pairAt[to - start];
            pairs[later].first = from;
            pairAt[from - start] = later;
        }
    }

    BindItemControls(static_cast<std::uint32_t>(mTopIndex));
    // Hidden items moved with their records: the shown items before the top may be others now.
    KeepOffsetOnTop();
    if (mEndIndex >= 0)
        EnsureItemVisible(static_cast<std::uint32_t>(mEndIndex));
    return S_OK;
}

// --- Selection ------------------------------------------------------------------------------------

NVRESULT LListBox::SetItemSelection(std::uint32_t index, double value)
{
    if (!IsValidIndex(index))
        return S_OK;
    ItemRecord& record = GetItemRecord(index);
    const bool was = IsSelectedValue(record.selection);
    const bool now = IsSelectedValue(value);
    if (was != now)
    {
        mSelectedCount += now ? 1 : -1;
        CountSelectionChange(SelectionChange::kSelected, index);
    }
    record.selection = value;
    std::int32_t row = -1;
    RefreshItem(index, row);
    return S_OK;
}

double LListBox::GetItemSelection(std::uint32_t index)
{
    return IsValidIndex(index) ? GetItemRecord(index).selection : 0.0;
}

bool LListBox::IsItemSelected(std::uint32_t index)
{
    return IsValidIndex(index) && IsSelectedValue(GetItemRecord(index).selection);
}

const std::vector<std::uint32_t>& LListBox::GetSelectedIndices()
{
    mSelectedIndices.clear();
    const std::uint32_t count = GetItemCount();
    for (std::uint32_t i = 0; i < count; ++i)
    {
        if (IsSelectedValue(GetItemRecord(i).selection))
            mSelectedIndices.push_back(i);
    }
    return mSelectedIndices;
}

void LListBox::OnSelectionChanged() {}

void LListBox::NotifySelectionChange()
{
    const ControlRCPtr hold(this);
    OnSelectionChanged();
    if (!mHoverSelect)
        PostNotificationNamed(NID_SELECTION_CHANGE);
}

NVRESULT LListBox::SetSelectionRange(std::uint32_t start, std::int32_t end, bool exclusive)
{
    if (!IsValidIndex(start))
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    const std::int64_t first = start;
    const std::int64_t last = end >= 0 ? end : first;
    if (last == first && IsItemSelected(start) && (!exclusive || mSelectedCount == 1))
    {
        // The selection stays, and nothing is told; but the item is where the keys go on from,
        // whatever places an insert or a removal left the anchor and the end on.
        mAnchorIndex = static_cast<std::int32_t>(first);
        mEndIndex = static_cast<std::int32_t>(first);
        EnsureItemVisible(start);
        return static_cast<NVRESULT>(start);
    }

    mAnchorIndex = static_cast<std::int32_t>(first);
    mEndIndex = static_cast<std::int32_t>(last);
    bool changed = false;
    if (exclusive)
    {
        const std::int64_t low = std::min(first, last);
        const std::int64_t high = std::max(first, last);
        // Only a change of selection calls out (a row's refresh); the records in between are
        // read against a count taken again after each change.
        std::uint32_t count = GetItemCount();
        for (std::uint32_t i = count; i-- > 0;)
        {
            const bool inside = i >= low && i <= high;
            const bool selected = i < count && IsSelectedValue(GetItemRecord(i).selection);
            if (inside != selected)
            {
                SetItemSelection(i, inside ? 1.0 : 0.0);
                changed = true;
                count = GetItemCount();
            }
        }
    }
    else
    {
        // The end follows the walk, so that it names the last item reached.
        const std::int64_t step = last >= first ? 1 : -1;
        for (std::int64_t i = first;; i += step)
        {
            mEndIndex = static_cast<std::int32_t>(i);
            const auto index = static_cast<std::uint32_t>(i);
            if (IsValidIndex(index) && !IsItemSelected(index))
            {
                SetItemSelection(index, 1.0);
                changed = true;
            }
            if (i == last)
                break;
        }
    }
    if (mEndIndex >= 0)
        EnsureItemVisible(static_cast<std::uint32_t>(mEndIndex));
    if (changed)
        NotifySelectionChange();
    return static_cast<NVRESULT>(start);
}

NVRESULT LListBox::UnselectItem(std::uint32_t index)
{
    if (!IsItemSelected(index))
        return 1;
    const ControlRCPtr hold(this);
    SetItemSelection(index, 0.0);
    const auto item = static_cast<std::int32_t>(index);
    // The selected neighbour an anchor or end on the item moves to: the next, else the previous.
    const auto neighbour = [&]() -> std::int32_t
    {
        if (IsItemSelected(index + 1))
            return item + 1;
        if (index > 0 && IsItemSelected(index - 1))
            return item - 1;
        return -1;
    };

    if (mSelectedCount == 0)
    {
        mAnchorIndex = -1;
        mEndIndex = -1;
    }
    else if (item != mEndIndex)
    {
        if (item == mAnchorIndex)
            mAnchorIndex = neighbour();
    }
    else if (const std::int32_t next = neighbour(); next >= 0)
    {
        if (mAnchorIndex == mEndIndex)
            mAnchorIndex = next;
        mEndIndex = next;
    }
    else if (mAnchorIndex != item && mAnchorIndex < static_cast<std::int64_t>(GetItemCount()))
    {
        mEndIndex = mAnchorIndex;
    }
    else
    {
        const std::vector<std::uint32_t>& selected = GetSelectedIndices();
        if (selected.empty())
        {
            // The count had gone astray (values stored past SetItemSelection): it is none.
            mAnchorIndex = -1;
            mEndIndex = -1;
            mSelectedCount = 0;
        }
        else
        {
            mAnchorIndex = static_cast<std::int32_t>(selected.back());
            mEndIndex = mAnchorIndex;
        }
    }
    NotifySelectionChange();
    return S_OK;
}

void LListBox::ClearSelection()
{
    const ControlRCPtr hold(this);
    bool changed = false;
    for (std::uint32_t i = GetItemCount(); i-- > 0;)
    {
        if (IsItemSelected(i))
        {
            SetItemSelection(i, 0.0);
            changed = true;
        }
    }
    mAnchorIndex = -1;
    mEndIndex = -1;
    if (changed)
        NotifySelectionChange();
}

bool LListBox::ConfirmActivation()
{
    return true;
}

void LListBox::ActivateItem(std::int32_t index)
{
    if (!IsValidIndex(index) || !IsItemSelectable(static_cast<std::uint32_t>(index)))
        return;
    const ControlRCPtr hold(this);
    if (!ConfirmActivation())
        return;
    if (mHoverSelect)
        SetVisible(false);
    if (mParent)
        PostNotificationNamed(NID_ITEM_ACTIVATED);
}

// --- Keys -----------------------------------------------------------------------------------------

NVRESULT LListBox::OnKeyHook(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return 1;
    const ControlRCPtr hold(this);
    const std::uint32_t word = key->GetKeyWord();
    const auto toBar = [&](const RCPtr<LScrollbar>& bar)
    {
        if (bar)
            bar->OnKey(key);
    };
    switch (word)
    {
    case kUpKeyWord:
    case kShiftUpKeyWord:
    case kDownKeyWord:
    case kShiftDownKeyWord:
    {
        const bool down = word == kDownKeyWord || word == kShiftDownKeyWord;
        const std::int64_t step = down ? 1 : -1;
        std::int64_t i = static_cast<std::int64_t>(mEndIndex) + step;
        while (i >= 0 && i < GetItemCount() && !IsItemReachable(static_cast<std::uint32_t>(i)))
            i += step;
        if (i >= 0 && i < GetItemCount())
            SetSelectionRange(static_cast<std::uint32_t>(i), -1, true);
        return S_OK;
    }
    case kLeftKeyWord:
    case kRightKeyWord:
        toBar(mHBar);
        return S_OK;
    case kPageUpKeyWord:
    case kPageDownKeyWord:
        toBar(mVBar);
        return S_OK;
    case kHomeKeyWord:
    case kEndKeyWord:
        toBar(mHBar);
        toBar(mVBar);
        return S_OK;
    case kEnterKeyWord:
        if (mEndIndex >= 0 && IsItemReachable(static_cast<std::uint32_t>(mEndIndex)))
            ActivateItem(mEndIndex);
        return S_OK;
    default:
        return 1;
    }
}

// --- Editing results ------------------------------------------------------------------------------

NVRESULT LListBox::OnItemEdited(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification)
{
    const RCPtr<LListBoxItem> row(
        dynamic_cast<LListBoxItem*>(static_cast<LNotificationDistributor*>(sender.Get())));
    if (!row || !notification)
        return 1;
    const std::int32_t index = IndexOfItemControl(ControlRCPtr(row));
    if (index < 0)
        return 1;
    const ControlRCPtr hold(this);
    ItemRecord record = row->GetItemRecord();
    if (auto* text = dynamic_cast<LStringWrapper*>(notification->GetPayload().Get()))
    {
        auto* choices =
            dynamic_cast<IListItemEditor::ChoiceList*>(const_cast<LTaggableObject*>(record.data.Get()));
        if (!row->EditorIsComboBox())
            record.data = ItemData(text);
        else if (choices != nullptr)
            choices->SetName(*text);
        row->SetItemRecord(record, true);
        if (IsValidIndex(index))
        {
            GetItemRecord(static_cast<std::uint32_t>(index)).data = record.data;
            // A choice list stays the data with another text: its width is measured again.
            RemeasureItemWidth(static_cast<std::uint32_t>(index));
            std::int32_t shownIn = -1;
            RefreshItem(static_cast<std::uint32_t>(index), shownIn);
        }
        if (mHoverSelect)
        {
            UpdateClientExtent();
            SetHeightFromContent(GetContentHeight());
        }
    }
    PostNotificationNamed(NID_ITEM_EDITED, RCPtr<LRefCountedObject>(MakeRC<LHolder<int>>(index)));
    return 1;
}
} // namespace NV
