#include "Controls/LMultiColumnListBox.h"

#include "ControlBase/EventParams.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/LHolder.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "Utilities/Storage/CaseMapping.h"
#include "Utilities/Storage/RCPtrArray.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace NV
{
namespace
{
// The line numbers that the error texts of a sort name: part of each text as callers and logs
// know it, not lines of this file.
constexpr int kUnsubscribeLine = 879;
constexpr int kResubscribeLine = 922;
constexpr std::uint32_t kHoverCondition = LControl::kHot;

NotificationDistributorRCPtr AsSender(LControl* control)
{
    return NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(control));
}

void RaiseSortFailure(NVRESULT code, int line)
{
    ThrowFailedResult(ErrorText(kFailedResult, FormatResult(code), "NV::LMultiColumnListBox::PerformSort",
                                LMultiColumnListBox::kSource, line));
}

// A docked vertical position: the column or header stays put while the panel scrolls vertically.
void DockVertically(LControl& control)
{
    PositionPlacement position;
    PlacementReference size;
    if (control.GetPlacement(1, position, size) < 0)
        return;
    position.docked = true;
    control.SetPlacement(1, position, size);
}
} // namespace

LControl::String LMultiColumnListBox::SIndexToString(const int& index)
{
    return String::Format(L"%d", index);
}

LControl::String LMultiColumnListBox::SIndexToString(const Pair<int, int>& cell)
{
    return SIndexToString(cell.first);
}

LMultiColumnListBox::LMultiColumnListBox(const ControlRCPtr& parent, const String& name)
    : LPanel(parent, name)
{
}

LMultiColumnListBox::~LMultiColumnListBox() = default;

NVRESULT LMultiColumnListBox::OnNotification(const NotificationDistributorRCPtr& sender,
                                             const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LPanel>(mTableHandlers, sender, notification);
}

NVRESULT LMultiColumnListBox::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                                     const wchar_t* id)
{
    EraseOwnHandlers(mTableHandlers, distributor, id);
    return LPanel::OnDistributorGoingAway(distributor, id);
}

NVRESULT LMultiColumnListBox::Initialize()
{
    const NVRESULT result = LPanel::Initialize();
    mTableHandlers = MakeRC<TableHandlers>(this);
    for (int n = 1;; ++n)
    {
        const ControlRCPtr child = FindChildByName(String::Format(kColumnFormat, n));
        const RCPtr<LListBox> column(dynamic_cast<LListBox*>(child.Get()));
        if (!column)
            break;
        mColumns.push_back(column);
        const NotificationDistributorRCPtr sender = AsSender(column.Get());
        if (mTableHandlers->RegisterForNotification(&LMultiColumnListBox::OnColumnHoverChange, sender,
                                                    NID_ITEM_HOVER_CONDITION_CHANGE) < 0)
            return E_FAIL;
        if (mTableHandlers->RegisterForNotification(&LMultiColumnListBox::SyncColumnSelection, sender,
                                                    NID_SELECTION_CHANGE) < 0)
            return E_FAIL;
        if (mTableHandlers->RegisterForNotification(&LMultiColumnListBox::OnColumnItemActivated, sender,
                                                    NID_ITEM_ACTIVATED) < 0)
            return E_FAIL;
        if (mTableHandlers->RegisterForNotification(&LMultiColumnListBox::OnColumnItemDoubleClicked, sender,
                                                    NID_ITEM_DOUBLE_CLICKED) < 0)
            return E_FAIL;
        if (mTableHandlers->RegisterForNotification(&LMultiColumnListBox::OnColumnItemRightClick, sender,
                                                    NID_ITEM_RIGHT_CLICK) < 0)
            return E_FAIL;
        if (mTableHandlers->RegisterForNotification(&LMultiColumnListBox::OnColumnItemEdited, sender,
                                                    NID_ITEM_EDITED) < 0)
            return E_FAIL;
        // Any column that scrolls takes the others along: a call on one column's list box may
        // scroll it and tell nothing else (a selection that leaves the selection as it was).
        if (mTableHandlers->RegisterForNotification(&LMultiColumnListBox::OnColumnScrollOffsetChange, sender,
                                                    NID_SCROLL_OFFSET_CHANGE) < 0)
            return E_FAIL;
        if (n == 1 && mTableHandlers->RegisterForNotification(&LMultiColumnListBox::OnFirstColumnExtentChange,
                                                              sender, NID_CLIENT_EXTENT_CHANGE) < 0)
            return E_FAIL;
        DockVertically(*column);
    }
    for (int n = 1;; ++n)
    {
        const ControlRCPtr child = FindChildByName(String::Format(kHeaderFormat, n));
        const RCPtr<LButton> header(dynamic_cast<LButton*>(child.Get()));
        if (!header)
            break;
        mHeaders.push_back(header);
        if (mTableHandlers->RegisterForNotification(&LMultiColumnListBox::OnHeaderClick,
                                                    AsSender(header.Get()), NID_LEFT_CLICK) < 0)
            return E_FAIL;
        DockVertically(*header);
    }
    mSortAscending.assign(mColumns.size(), true);
    // The table sets its extent itself and scrolls vertically in whole rows.
    SetScrollParameters(0, 0, 0);
    mVerticalUnitMode = 1;
    return result;
}

NVRESULT LMultiColumnListBox::OnCreated()
{
    const NVRESULT result = LPanel::OnCreated();
    const ControlRCPtr hold(this);
    bool anyEditable = false;
    for (std::size_t c = mColumns.size(); c-- > 1;)
    {
        const bool editable = mColumns[c]->HasEditableRows();
        mColumns[c]->SetNotFocusable(!editable);
        anyEditable = anyEditable || editable;
    }
    if (anyEditable && !mColumns.empty())
        mColumns.front()->SetNotFocusable(false);

    if (!mColumns.empty())
    {
        mVerticalUnitSize = mColumns.front()->GetRowHeight();
        UpdateScrollBars();
    }

    for (std::size_t c = mColumns.size(); c-- > 0;)
    {
        LListBox& column = *mColumns[c];
        const RCPtr<LControlDescriptor>& descriptor = column.GetDescriptor();
        const RCPtr<LLayoutDescriptor> layout =
            descriptor ? descriptor->GetLayout() : RCPtr<LLayoutDescriptor>();
        if (!layout)
            continue;
        SizeLimit minimum;
        SizeLimit maximum;
        // Limits the skin leaves open: no widest width, at least one row, no greatest height.
        if (layout->xMaxSize.absOffset == 0.0 && column.GetSizeLimits(0, minimum, maximum) >= 0)
        {
            maximum = SizeLimit();
            column.SetSizeLimits(0, minimum, maximum);
        }
        if ((layout->yMinSize.absOffset == 0.0 || layout->yMaxSize.absOffset == 0.0) &&
            column.GetSizeLimits(1, minimum, maximum) >= 0)
        {
            if (layout->yMinSize.absOffset == 0.0)
            {
                minimum = SizeLimit();
                minimum.absOffset = column.GetRowHeight();
            }
            if (layout->yMaxSize.absOffset == 0.0)
                maximum = SizeLimit();
            column.SetSizeLimits(1, minimum, maximum);
        }
    }
    UpdateClientExtentInternal();
    return result;
}

// --- Extent, viewport and scrolling ---------------------------------------------------------------

NVRESULT LMultiColumnListBox::UpdateClientExtentInternal()
{
    if (mColumns.empty())
        return 1;
    const RectT<double> last = mColumns.back()->GetRect();
    return SetClientExtent(last.x + last.width, mColumns.front()->GetClientExtent().height);
}

RectT<double> LMultiColumnListBox::GetContentSize()
{
    if (mColumns.empty())
        return {};
    const RectT<double> first = mColumns.front()->GetRect();
    return {first.x, first.y, GetLookRect(-1).width - GetContentOrigin().x,
            mColumns.front()->GetLookRect(-1).height};
}

void LMultiColumnListBox::AddChildToDirtyRegion(const ControlRCPtr& child)
{
    if (child && child->GetName() == String::Format(kColumnFormat, static_cast<int>(mColumns.size())))
        UpdateClientExtentInternal();
}

const PointT<double>& LMultiColumnListBox::SetScrollOffset(const PointT<double>& origin)
{
    // Nothing moves when the offset is the table's already (a column reports the offset the table
    // gave it): no column need be silenced.
    if (mColumns.empty() || !mTableHandlers || origin == GetContentOrigin())
        return LPanel::SetScrollOffset(origin);
    const ControlRCPtr hold(this);
    // The columns' reports of the offsets they take while the table scrolls must not come back
    // here: the panel's scroll places its docked columns again, and a column then checks its view
    // as it stood before this scroll (one past its last full page, left by an earlier scroll of a
    // longer column, would pull the table back there). The table gives them its offset at the end.
    // A column that went away (released in one of its own posts) has left the table's handlers.
    std::vector<std::unique_ptr<CAutoNotificationDisabler<LMultiColumnListBox>>> silenced;
    silenced.reserve(mColumns.size());
    const wchar_t* const id = InternString(NID_SCROLL_OFFSET_CHANGE);
    for (const RCPtr<LListBox>& column : mColumns)
    {
        TableHandlers::Member heard = nullptr;
        if (mTableHandlers->Find(column.Get(), id, heard))
            silenced.push_back(std::make_unique<CAutoNotificationDisabler<LMultiColumnListBox>>(
                mTableHandlers, AsSender(column.Get()), id));
    }
    return LPanel::SetScrollOffset(origin);
}

void LMultiColumnListBox::SyncCachedSurfaceOrigin(const PointT<double>& oldOrigin,
                                                  const PointT<double>& newOrigin)
{
    if (mColumns.empty() || !mTableHandlers)
    {
        LPanel::SyncCachedSurfaceOrigin(oldOrigin, newOrigin);
        return;
    }
    const ControlRCPtr hold(this);
    for (const RCPtr<LListBox>& column : mColumns)
        column->SetScrollOffset({column->GetContentOrigin().x, newOrigin.y});
    LPanel::SyncCachedSurfaceOrigin(oldOrigin, newOrigin);
}

NVRESULT LMultiColumnListBox::OnColumnScrollOffsetChange(const NotificationDistributorRCPtr& sender,
                                                         const ConstNotificationRCPtr&)
{
    const std::int32_t column = ColumnOf(sender, false);
    if (column < 0)
        return 1;
    const PointT<double> origin = mColumns[static_cast<std::size_t>(column)]->GetContentOrigin();
    // The first column's offset is the table's on both axes; another column gives its rows' one.
    SetScrollOffset(column == 0 ? origin : PointT<double>{GetContentOrigin().x, origin.y});
    return 1;
}

NVRESULT LMultiColumnListBox::OnFirstColumnExtentChange(const NotificationDistributorRCPtr&,
                                                        const ConstNotificationRCPtr&)
{
    if (mColumns.empty())
        return 1;
    mVerticalUnitSize = mColumns.front()->GetRowHeight();
    UpdateScrollBars();
    UpdateClientExtentInternal();
    return 1;
}

// --- Rows and cells -------------------------------------------------------------------------------

const RCPtr<LListBox>& LMultiColumnListBox::GetColumnListBox(std::uint32_t column) const
{
    static const RCPtr<LListBox> kNoColumn;
    return column < mColumns.size() ? mColumns[column] : kNoColumn;
}

RCPtr<LButton> LMultiColumnListBox::GetHeader(std::uint32_t header) const
{
    return header < mHeaders.size() ? mHeaders[header] : RCPtr<LButton>();
}

std::int32_t LMultiColumnListBox::GetItemCount()
{
    return mColumns.empty() ? 0 : static_cast<std::int32_t>(mColumns.front()->GetItemCount());
}

std::int32_t LMultiColumnListBox::GetSelectedIndex()
{
    if (mColumns.empty())
        return -1;
    const std::int32_t end = mColumns.front()->GetEndIndex();
    return end >= 0 && end < GetItemCount() ? end : -1;
}

const std::vector<std::uint32_t>& LMultiColumnListBox::GetSelectedRows()
{
    static const std::vector<std::uint32_t> kNone;
    return mColumns.empty() ? kNone : mColumns.front()->GetSelectedIndices();
}

const LListBox::ItemData& LMultiColumnListBox::GetCellData(std::uint32_t column, std::uint32_t row)
{
    static const LListBox::ItemData kEmpty;
    if (column >= mColumns.size() || row >= static_cast<std::uint32_t>(GetItemCount()))
        return kEmpty;
    return mColumns[column]->GetItemData(row);
}

LControl::String LMultiColumnListBox::GetCellText(std::uint32_t column, std::uint32_t row)
{
    const LListBox::ItemData& data = GetCellData(column, row);
    return data ? data->ToString() : String();
}

std::int32_t LMultiColumnListBox::FindRowByText(const String& text, std::uint32_t column, bool caseSensitive)
{
    if (column >= mColumns.size())
        return -1;
    return mColumns[column]->FindItemByText(text, caseSensitive);
}

NVRESULT LMultiColumnListBox::InsertRow(std::uint32_t row, const RCPtrArray<LTaggableObject>& cells)
{
    if (mColumns.empty() || row > static_cast<std::uint32_t>(GetItemCount()) ||
        cells.GetCount() != mColumns.size())
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    NVRESULT result = S_OK;
    for (std::size_t c = mColumns.size(); c-- > 0;)
    {
        result =
            mColumns[c]->InsertItemData(row, LListBox::ItemData(*cells.GetAt(static_cast<std::uint32_t>(c))));
        if (result < 0)
            break;
    }
    UpdateClientExtentInternal();
    return result;
}

NVRESULT LMultiColumnListBox::RemoveRow(std::uint32_t row)
{
    if (mColumns.empty() || row >= static_cast<std::uint32_t>(GetItemCount()))
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    NVRESULT result = S_OK;
    for (std::size_t c = mColumns.size(); c-- > 0;)
    {
        result = mColumns[c]->RemoveItem(row);
        if (result < 0)
            break;
    }
    NoteRowRemoved(row, result >= 0);
    UpdateClientExtentInternal();
    return result;
}

NVRESULT LMultiColumnListBox::SetRowData(std::uint32_t row, const RCPtrArray<LTaggableObject>& cells)
{
    if (mColumns.empty() || row >= static_cast<std::uint32_t>(GetItemCount()) ||
        cells.GetCount() != mColumns.size())
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    NVRESULT result = S_OK;
    for (std::size_t c = mColumns.size(); c-- > 0;)
    {
        result =
            mColumns[c]->SetItemData(row, LListBox::ItemData(*cells.GetAt(static_cast<std::uint32_t>(c))));
        if (result < 0)
            break;
    }
    return result;
}

NVRESULT LMultiColumnListBox::SetRowCount(std::uint32_t count)
{
    if (mColumns.empty())
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    NVRESULT result = S_OK;
    for (std::size_t c = mColumns.size(); c-- > 0;)
    {
        result = mColumns[c]->SetItemCount(count);
        if (result < 0)
            break;
    }
    UpdateClientExtentInternal();
    return result;
}

bool LMultiColumnListBox::RemoveAllItems()
{
    const ControlRCPtr hold(this);
    for (std::size_t c = mColumns.size(); c-- > 0;)
    {
        if (mColumns[c]->RemoveAllItems() < 0)
            return false;
    }
    return true;
}

NVRESULT LMultiColumnListBox::SetSelection(std::uint32_t start, std::int32_t end, bool exclusive)
{
    if (mColumns.empty())
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    NVRESULT result = S_OK;
    for (std::size_t c = mColumns.size(); c-- > 0;)
    {
        result = mColumns[c]->SetSelectionRange(start, end, exclusive);
        if (result < 0)
            break;
    }
    return result;
}

NVRESULT LMultiColumnListBox::SetRowAlternate(std::uint32_t row, bool on)
{
    if (mColumns.empty() || row >= static_cast<std::uint32_t>(GetItemCount()))
        return 0;
    const ControlRCPtr hold(this);
    for (std::size_t c = mColumns.size(); c-- > 0;)
        mColumns[c]->SetItemAlt(row, on);
    return 1;
}

NVRESULT LMultiColumnListBox::SetColumnHeaderText(std::uint32_t column, const String& text)
{
    if (column >= mHeaders.size())
        return E_INVALIDARG;
    mHeaders[column]->SetText(text);
    return S_OK;
}

// --- Sorting --------------------------------------------------------------------------------------

NVRESULT LMultiColumnListBox::SortByColumn(std::uint32_t column, bool ascending)
{
    if (column >= mColumns.size())
        return E_INVALIDARG;
    mSortAscending[column] = ascending;
    return PerformSort(column);
}

NVRESULT LMultiColumnListBox::PerformSort(std::uint32_t column)
{
    if (column >= mColumns.size())
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    // The keys are copied side by side into one block, so that the sort's comparisons read
    // memory in order rather than a text buffer somewhere in the heap for each row: with many
    // rows, those reads, not the comparisons, made the sort's time.
    struct SortRecord
    {
        std::int32_t row;
        std::size_t start;
        std::size_t length;
    };
    const auto rows = static_cast<std::uint32_t>(GetItemCount());
    std::vector<SortRecord> records;
    std::vector<wchar_t> keys;
    std::vector<bool> alternate;
    records.reserve(rows);
    alternate.reserve(rows);
    for (std::uint32_t i = 0; i < rows; ++i)
    {
        const String text = GetCellText(column, i);
        const auto length = static_cast<std::size_t>(text.GetLength());
        records.push_back({static_cast<std::int32_t>(i), keys.size(), length});
        keys.insert(keys.end(), text.GetBuffer(), text.GetBuffer() + length);
        alternate.push_back(mColumns.front()->IsItemAlt(i));
    }
    const std::vector<std::uint32_t> selected = mColumns[column]->GetSelectedIndices();

    // The columns' selection changes while the rows move are the sort's own.
    for (std::size_t c = mColumns.size(); c-- > 0;)
    {
        const NotificationDistributorRCPtr sender = AsSender(mColumns[c].Get());
        const NVRESULT unregistered = UnregisterHandler(sender, NID_SELECTION_CHANGE);
        mTableHandlers->Erase(sender.Get(), InternString(NID_SELECTION_CHANGE));
        if (unregistered < 0)
            RaiseSortFailure(unregistered, kUnsubscribeLine);
    }
    for (std::size_t c = mColumns.size(); c-- > 0;)
        mColumns[c]->ClearSelection();

    // Texts compared ignoring case (CaseMapping.h). Equal texts keep no particular
    // order.
    const bool ascending = mSortAscending[column];
    const wchar_t* const text = keys.data();
    const auto less = [text](const SortRecord& a, const SortRecord& b)
    {
        return CompareIgnoringCase(text + a.start, a.length, text + b.start, b.length) < 0;
    };
    std::sort(records.begin(), records.end(),
              [ascending, &less](const SortRecord& a, const SortRecord& b)
              { return ascending ? less(a, b) : less(b, a); });
    mSortAscending[column] = !ascending;

    // Every column takes its cells in the new order at once, and the alternate marks of the
    // first column follow their rows in every column. The cells are the same cells, so no
    // column's widest item changes.
    std::vector<std::uint32_t> order(rows);
    for (std::uint32_t j = 0; j < rows; ++j)
        order[j] = static_cast<std::uint32_t>(records[j].row);
    for (std::size_t c = mColumns.size(); c-- > 0;)
    {
        LListBox& list = *mColumns[c];
        if (list.GetItemCount() == rows)
        {
            list.ReorderItemData(order, alternate);
            continue;
        }
        // A column out of step with the first takes the first's order cell by cell, as far as
        // both reach.
        std::vector<LListBox::ItemData> before(rows);
        for (std::uint32_t i = 0; i < rows; ++i)
            before[i] = list.GetItemData(i);
        for (std::uint32_t j = rows; j-- > 0;)
            list.SetItemData(j, before[order[j]]);
        for (std::uint32_t i = rows; i-- > 0;)
            list.SetItemAlt(i, alternate[order[i]]);
    }
    std::vector<bool> wasSelected(rows, false);
    for (const std::uint32_t row : selected)
    {
        if (row < rows)
            wasSelected[row] = true;
    }
    std::vector<bool> selectedAfter(rows, false);
    for (std::uint32_t i = 0; i < rows; ++i)
        selectedAfter[i] = wasSelected[order[i]];
    SelectSortedRows(selectedAfter);

    for (std::size_t c = mColumns.size(); c-- > 0;)
    {
        const NVRESULT registered = mTableHandlers->RegisterForNotification(
            &LMultiColumnListBox::SyncColumnSelection, AsSender(mColumns[c].Get()), NID_SELECTION_CHANGE);
        if (registered < 0)
            RaiseSortFailure(registered, kResubscribeLine);
    }
    mLastSortedColumn = static_cast<std::int32_t>(column);
    return S_OK;
}

NVRESULT LMultiColumnListBox::OnHeaderClick(const NotificationDistributorRCPtr& sender,
                                            const ConstNotificationRCPtr&)
{
    for (std::size_t h = mHeaders.size(); h-- > 0;)
    {
        if (AsSender(mHeaders[h].Get()).Get() == sender.Get())
        {
            // A header beyond the last column has nothing to sort.
            if (h < mColumns.size())
                PerformSort(static_cast<std::uint32_t>(h));
            break;
        }
    }
    return 1;
}

// --- Keeping the columns in step ------------------------------------------------------------------

std::int32_t LMultiColumnListBox::ColumnOf(const NotificationDistributorRCPtr& sender, bool fromLast) const
{
    const auto count = static_cast<std::int32_t>(mColumns.size());
    for (std::int32_t k = 0; k < count; ++k)
    {
        const std::int32_t c = fromLast ? count - 1 - k : k;
        if (AsSender(mColumns[static_cast<std::size_t>(c)].Get()).Get() == sender.Get())
            return c;
    }
    return -1;
}

NVRESULT LMultiColumnListBox::SyncColumnSelection(const NotificationDistributorRCPtr& sender,
                                                  const ConstNotificationRCPtr&)
{
    const RCPtr<LListBox> source(dynamic_cast<LListBox*>(sender.Get()));
    if (!source)
        return 1;
    const ControlRCPtr hold(this);
    const std::int32_t s = ColumnOf(sender, true);
    if (s >= 0 && !CarryOneUnselectedRow(*source, static_cast<std::size_t>(s)))
    {
        CarrySelection(*source, static_cast<std::size_t>(s));
        NoteColumnsInStep();
    }
    PostNotificationNamed(NID_SELECTION_CHANGE);
    return 1;
}

// Removing selected rows one by one, the last column unselects each row before it takes it away,
// and the synchronisation that follows compares every row of every column to carry that one row:
// removing every row of a table all selected took minutes. The columns' selection versions tell
// when nothing but that row can differ, and the comparison is then left out. The comparison that
// notes the columns agreeing runs only after a full synchronisation, which passes over every row
// anyway.
void LMultiColumnListBox::NoteColumnsInStep()
{
    mColumnsInStep.clear();
    if (mColumns.empty())
        return;
    std::uint32_t shortest = mColumns.front()->GetItemCount();
    for (const RCPtr<LListBox>& column : mColumns)
        shortest = std::min(shortest, column->GetItemCount());
    LListBox& first = *mColumns.front();
    for (std::size_t c = 1; c < mColumns.size(); ++c)
    {
        LListBox& column = *mColumns[c];
        for (std::uint32_t r = 0; r < shortest; ++r)
        {
            if (column.IsItemSelected(r) != first.IsItemSelected(r))
                return;
        }
    }
    for (const RCPtr<LListBox>& column : mColumns)
        mColumnsInStep.emplace_back(column.Get(), column->GetSelectionVersion());
}

bool LMultiColumnListBox::ColumnsWereInStep() const
{
    if (mColumnsInStep.empty() || mColumnsInStep.size() != mColumns.size())
        return false;
    for (std::size_t c = 0; c < mColumns.size(); ++c)
    {
        if (mColumnsInStep[c].first != mColumns[c].Get())
            return false;
    }
    return true;
}

bool LMultiColumnListBox::CarryOneUnselectedRow(LListBox& source, std::size_t sourceColumn)
{
    if (!ColumnsWereInStep())
        return false;
    // The source's one change since: a row unselected.
    std::uint32_t row = 0;
    const std::uint64_t version = source.GetSelectionVersion();
    if (version != mColumnsInStep[sourceColumn].second + 1 ||
        source.GetLastSelectionChange(row) != LListBox::SelectionChange::kSelected ||
        row >= source.GetItemCount() || source.IsItemSelected(row))
        return false;
    // The others unchanged, and none shorter than the source, so that every other row compares
    // equal.
    for (std::size_t c = 0; c < mColumns.size(); ++c)
    {
        if (c != sourceColumn && (mColumns[c]->GetSelectionVersion() != mColumnsInStep[c].second ||
                                  mColumns[c]->GetItemCount() < source.GetItemCount()))
            return false;
    }

    std::vector<std::uint64_t> expected(mColumns.size());
    for (std::size_t c = 0; c < mColumns.size(); ++c)
        expected[c] = c == sourceColumn ? version : mColumnsInStep[c].second;
    for (std::size_t c = mColumns.size(); c-- > 0;)
    {
        LListBox& column = *mColumns[c];
        if (c == sourceColumn || !column.IsItemSelected(row))
            continue;
        CAutoNotificationDisabler<LMultiColumnListBox> silenced(mTableHandlers, AsSender(&column),
                                                                NID_SELECTION_CHANGE);
        // As the full carry leaves it: the row unselected, the source's ends, one report.
        column.SetItemSelection(row, 0.0);
        column.SetSelectionEnds(source.GetAnchorIndex(), source.GetEndIndex());
        column.NotifySelectionChange();
        ++expected[c];
    }
    // A receiver of the columns' reports may have changed them further: then the columns are
    // compared again at the next change.
    for (std::size_t c = 0; c < mColumns.size(); ++c)
    {
        if (c >= mColumnsInStep.size() || c >= expected.size() ||
            mColumns[c]->GetSelectionVersion() != expected[c])
        {
            mColumnsInStep.clear();
            return true;
        }
        mColumnsInStep[c].second = expected[c];
    }
    return true;
}

void LMultiColumnListBox::NoteRowRemoved(std::uint32_t row, bool whole)
{
    if (!whole || !ColumnsWereInStep())
    {
        mColumnsInStep.clear();
        return;
    }
    // Each column either kept its version (the row was its last) or counted the row's erasure
    // alone: the rows below still agree.
    std::vector<std::uint64_t> versions(mColumns.size());
    for (std::size_t c = 0; c < mColumns.size(); ++c)
    {
        std::uint32_t erased = 0;
        versions[c] = mColumns[c]->GetSelectionVersion();
        if (versions[c] != mColumnsInStep[c].second &&
            (versions[c] != mColumnsInStep[c].second + 1 ||
             mColumns[c]->GetLastSelectionChange(erased) != LListBox::SelectionChange::kErased ||
             erased != row))
        {
            mColumnsInStep.clear();
            return;
        }
    }
    for (std::size_t c = 0; c < mColumns.size(); ++c)
        mColumnsInStep[c].second = versions[c];
}

// Every other column takes the source's selection: each row that differs is set as the source has
// it, from the last row and the last column, and the column takes the source's anchor and end, so
// that the table's current row, and a range stretched from any column, are the same in each. (A
// row selected there exclusively, row by row, dropped the column's other rows: a row added to a
// selection of several left the others with that row and the lowest alone.) A column shows the
// rows it gains as adding them one by one would: the rows fall from one to the next, and from a
// view that shows a row, scrolling to a lower row leaves the view where scrolling to each row in
// between leaves it, so the column scrolls at the highest and at the lowest. Each column that
// changed tells of it once, while its report does not come back here; its rows past the source's
// are never compared and keep their selection.
void LMultiColumnListBox::CarrySelection(LListBox& source, std::size_t sourceColumn)
{
    struct Follower
    {
        bool changes = false;
        std::int64_t highestGained = -1;
        std::int64_t lowestGained = -1;
    };
    const std::uint32_t rows = source.GetItemCount();
    std::vector<Follower> followers(mColumns.size());
    for (std::size_t c = 0; c < mColumns.size(); ++c)
    {
        if (c == sourceColumn)
            continue;
        LListBox& column = *mColumns[c];
        Follower& follower = followers[c];
        for (std::uint32_t r = std::min(rows, column.GetItemCount()); r-- > 0;)
        {
            const bool selected = source.IsItemSelected(r);
            if (column.IsItemSelected(r) == selected)
                continue;
            follower.changes = true;
            if (!selected)
                continue;
            if (follower.highestGained < 0)
                follower.highestGained = r;
            follower.lowestGained = r;
        }
    }

    const auto walk = [&]
    {
        for (std::uint32_t r = rows; r-- > 0;)
        {
            const bool selected = source.IsItemSelected(r);
            for (std::size_t c = mColumns.size(); c-- > 0;)
            {
                LListBox& column = *mColumns[c];
                const Follower& follower = followers[c];
                if (!follower.changes || r >= column.GetItemCount() || column.IsItemSelected(r) == selected)
                    continue;
                column.SetItemSelection(r, selected ? 1.0 : 0.0);
                if (selected && (r == follower.highestGained || r == follower.lowestGained))
                    column.EnsureItemVisible(r);
            }
        }
        for (std::size_t c = mColumns.size(); c-- > 0;)
        {
            if (!followers[c].changes)
                continue;
            mColumns[c]->SetSelectionEnds(source.GetAnchorIndex(), source.GetEndIndex());
            mColumns[c]->NotifySelectionChange();
        }
    };
    // The columns that change stay deaf to their own reports for the whole walk, each through a
    // scope of its own, so that a failure to hear one again raises as it would after one row.
    const auto silenceFrom = [&](const auto& self, std::size_t c) -> void
    {
        if (c == mColumns.size())
        {
            walk();
            return;
        }
        if (!followers[c].changes)
        {
            self(self, c + 1);
            return;
        }
        CAutoNotificationDisabler<LMultiColumnListBox> silenced(mTableHandlers, AsSender(mColumns[c].Get()),
                                                                NID_SELECTION_CHANGE);
        self(self, c + 1);
    };
    silenceFrom(silenceFrom, 0);
}

// Row by row from the last, each selected row is added to every column's selection
// (SetSelectionRange (i, -1, false)), which scrolls to it and posts. The same changes and
// notifications in one pass, each column scrolled at its first row and its last (as in
// CarrySelection, the rows fall from one to the next).
void LMultiColumnListBox::SelectSortedRows(const std::vector<bool>& selected)
{
    const auto rows = static_cast<std::uint32_t>(selected.size());
    std::int64_t lowest = -1;
    for (std::uint32_t i = 0; i < rows && lowest < 0; ++i)
    {
        if (selected[i])
            lowest = i;
    }
    std::vector<bool> scrolled(mColumns.size(), false);
    for (std::uint32_t i = rows; i-- > 0;)
    {
        if (!selected[i])
            continue;
        for (std::size_t c = mColumns.size(); c-- > 0;)
        {
            LListBox& list = *mColumns[c];
            if (!scrolled[c] || i >= list.GetItemCount() || list.IsItemSelected(i))
            {
                if (list.SetSelectionRange(i, -1, false) >= 0)
                    scrolled[c] = true;
                continue;
            }
            const auto item = static_cast<std::int32_t>(i);
            list.SetSelectionEnds(item, item);
            list.SetItemSelection(i, 1.0);
            if (i == lowest)
                list.EnsureItemVisible(i);
            list.NotifySelectionChange();
        }
    }
}

NVRESULT LMultiColumnListBox::OnColumnHoverChange(const NotificationDistributorRCPtr& sender,
                                                  const ConstNotificationRCPtr& notification)
{
    const std::int32_t s = ColumnOf(sender, true);
    const auto* param =
        notification ? dynamic_cast<const LItemConditionsParam*>(notification->GetPayload().Get()) : nullptr;
    if (s < 0 || !param || param->itemIndex < 0)
        return 1;
    const ControlRCPtr hold(this);
    const bool was = (param->oldConditions & kHoverCondition) != 0;
    const bool is = (param->newConditions & kHoverCondition) != 0;
    const auto row = static_cast<std::uint32_t>(param->itemIndex);
    if (is && !was)
    {
        // Only the pointer itself spreads the highlight: rows marked hot from here report with
        // the flag clear.
        if (!param->mouseOver)
            return 1;
        for (std::size_t c = mColumns.size(); c-- > 0;)
        {
            if (static_cast<std::int32_t>(c) != s)
                mColumns[c]->SetItemHot(row, true);
        }
        mHoveredRow = param->itemIndex;
    }
    else if (was && !is)
    {
        for (std::size_t c = mColumns.size(); c-- > 0;)
        {
            if (static_cast<std::int32_t>(c) != s)
                mColumns[c]->SetItemHot(row, false);
        }
        mHoveredRow = -1;
    }
    else if (param->lookIndex >= 0)
    {
        for (std::size_t c = mColumns.size(); c-- > 0;)
        {
            if (static_cast<std::int32_t>(c) != s)
                mColumns[c]->SetItemLook(row, static_cast<std::uint32_t>(param->lookIndex));
        }
    }
    return 1;
}

void LMultiColumnListBox::ResendItemNotification(const NotificationDistributorRCPtr& sender,
                                                 const ConstNotificationRCPtr& notification)
{
    const ControlRCPtr hold(this);
    const RCPtr<LCellParam> cell = MakeRC<LCellParam>(-1, -1);
    if (const auto* holder = dynamic_cast<const LHolder<int>*>(notification->GetPayload().Get()))
        cell->second = holder->Get();
    cell->first = ColumnOf(sender, false);
    PostNotificationNamed(notification->GetID(), RCPtr<LRefCountedObject>(cell));
}

NVRESULT LMultiColumnListBox::OnColumnItemActivated(const NotificationDistributorRCPtr& sender,
                                                    const ConstNotificationRCPtr& notification)
{
    ResendItemNotification(sender, notification);
    return 1;
}

NVRESULT LMultiColumnListBox::OnColumnItemDoubleClicked(const NotificationDistributorRCPtr& sender,
                                                        const ConstNotificationRCPtr& notification)
{
    ResendItemNotification(sender, notification);
    return 1;
}

NVRESULT LMultiColumnListBox::OnColumnItemRightClick(const NotificationDistributorRCPtr& sender,
                                                     const ConstNotificationRCPtr& notification)
{
    ResendItemNotification(sender, notification);
    return 1;
}

NVRESULT LMultiColumnListBox::OnColumnItemEdited(const NotificationDistributorRCPtr& sender,
                                                 const ConstNotificationRCPtr& notification)
{
    ResendItemNotification(sender, notification);
    return 1;
}
} // namespace NV
