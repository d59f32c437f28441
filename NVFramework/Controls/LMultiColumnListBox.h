#pragma once
// LMultiColumnListBox: a sortable table made of ordinary controls. It is a panel whose skin gives
// it one list box per column, "listboxNoScroll1", "listboxNoScroll2", ..., and one header button
// per column, "buttonColumnHeader1", ...; both are bound while the numbers run on without a gap.
// The table keeps the columns in step so that they act as one list of rows: row r is item r of
// every column, and the columns share the selection, the hover highlight and the vertical scroll
// position. The panel scrolls the whole table horizontally; vertically the columns stay where they
// are and each scrolls its rows.
//
// A click on a header sorts the rows by that column's cell texts, ignoring case, the other way
// round at each click. Row operations run from the last column to the first and stop after the
// first negative answer (the columns already changed stay changed).
//
// Notifications posted on the table, synchronously: "NID_SELECTION_CHANGE" (no payload) after a
// selection made in one column has been carried to the others; "NID_ITEM_ACTIVATED",
// "NID_ITEM_DOUBLE_CLICKED", "NID_ITEM_RIGHT_CLICK" and "NID_ITEM_EDITED" as a column posts them,
// with an LCellParam {column, row} (row -1 when the column named none); and
// "NID_CLIENT_EXTENT_CHANGE". A sort posts nothing.
//
// User-interface thread only.
#include "Controls/LButton.h"
#include "Controls/LListBox.h"
#include "Controls/LPanel.h"
#include "Notification/LNotificationHandler.h"
#include "Utilities/Storage/Pair.h"

#include <cstdint>
#include <vector>

namespace NV
{
class LMultiColumnListBox : public LPanel
{
public:
    static constexpr const wchar_t* kClassName = L"Framework.listbox2ColumnSortable";
    static constexpr const wchar_t* kColumnFormat = L"listboxNoScroll%d";
    static constexpr const wchar_t* kHeaderFormat = L"buttonColumnHeader%d";
    static constexpr const char* kSource = "NVFramework/Controls/MultiColumnListBox";

    // The decimal text of the index (the cell pair's text form: its column).
    static String SIndexToString(const int& index);
    static String SIndexToString(const Pair<int, int>& cell);
    // A cell's place: first the column, second the row; -1 where not known.
    using LCellParam = LPair<int, int, &LMultiColumnListBox::SIndexToString, LTaggableObject>;

    LMultiColumnListBox(const ControlRCPtr& parent, const String& name);
    ~LMultiColumnListBox() override;

    // Once created, the table's own handlers first, then the panel's.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The panel's scroll, deaf meanwhile to the columns' own reports of their offsets.
    const PointT<double>& SetScrollOffset(const PointT<double>& origin) override;
    // The panel scrolled: every column takes the panel's vertical offset, keeping its horizontal
    // one.
    void SyncCachedSurfaceOrigin(const PointT<double>& oldOrigin, const PointT<double>& newOrigin) override;
    // Only the last column's changes count: the table's extent is measured again.
    void AddChildToDirtyRegion(const ControlRCPtr& child) override;
    // The column area: from the first column's position, the panel's width less its horizontal
    // offset, the first column's height. All 0 without columns.
    RectT<double> GetContentSize() override;
    // The panel's, then the columns and headers bound, the columns docked vertically and heard.
    NVRESULT Initialize() override;
    // The panel's, then the columns' focus, the scroll step, the columns' size limits and the
    // extent.
    NVRESULT OnCreated() override;

    // --- Rows and cells ------------------------------------------------------------------------
    // The first column's item count; 0 without columns.
    std::int32_t GetItemCount();
    // The first column's current row; -1 when there is none.
    std::int32_t GetSelectedIndex();
    // The selected rows, ascending (the first column's buffer, refilled); empty without columns.
    const std::vector<std::uint32_t>& GetSelectedRows();
    // The shared empty pointer out of range.
    const LListBox::ItemData& GetCellData(std::uint32_t column, std::uint32_t row);
    // Empty out of range or without data.
    String GetCellText(std::uint32_t column, std::uint32_t row);
    // The last row whose cell in the column has the text; -1 when none or out of range.
    std::int32_t FindRowByText(const String& text, std::uint32_t column, bool caseSensitive);
    // Cell n into column n: the row (at most the row count), or E_INVALIDARG, or the first
    // negative answer.
    NVRESULT InsertRow(std::uint32_t row, const RCPtrArray<LTaggableObject>& cells);
    // The new row count, E_INVALIDARG, or the first negative answer.
    NVRESULT RemoveRow(std::uint32_t row);
    // Every cell of the row replaced: the last answer, or E_INVALIDARG.
    NVRESULT SetRowData(std::uint32_t row, const RCPtrArray<LTaggableObject>& cells);
    // The columns' last answer; E_INVALIDARG without columns.
    NVRESULT SetRowCount(std::uint32_t count);
    // True when every column was emptied.
    bool RemoveAllItems();
    // Every column's SetSelectionRange: the last answer; E_INVALIDARG without columns.
    NVRESULT SetSelection(std::uint32_t start, std::int32_t end, bool exclusive);
    // The row's alternate looks in every column: 1, or 0 (nothing changed) out of range.
    NVRESULT SetRowAlternate(std::uint32_t row, bool on);
    NVRESULT SetColumnHeaderText(std::uint32_t column, const String& text);
    // Stores the direction and sorts: PerformSort's answer.
    NVRESULT SortByColumn(std::uint32_t column, bool ascending);
    // Sorts the rows by the column's cell texts, ignoring case, in the column's direction, which
    // then flips; cells, alternate marks and the selection follow their rows. 0; E_INVALIDARG
    // outside the columns.
    NVRESULT PerformSort(std::uint32_t column);

    std::uint32_t GetColumnCount() const { return static_cast<std::uint32_t>(mColumns.size()); }
    std::uint32_t GetHeaderCount() const { return static_cast<std::uint32_t>(mHeaders.size()); }
    // The column's list box; the shared empty pointer past the columns.
    const RCPtr<LListBox>& GetColumnListBox(std::uint32_t column) const;
    RCPtr<LButton> GetHeader(std::uint32_t header) const;
    bool IsSortAscending(std::uint32_t column) const
    {
        return column < mSortAscending.size() && mSortAscending[column];
    }
    std::int32_t GetHoveredRow() const { return mHoveredRow; }
    std::int32_t GetLastSortedColumn() const { return mLastSortedColumn; }

    // --- Handlers ------------------------------------------------------------------------------
    NVRESULT OnColumnHoverChange(const NotificationDistributorRCPtr& sender,
                                 const ConstNotificationRCPtr& notification);
    NVRESULT SyncColumnSelection(const NotificationDistributorRCPtr& sender,
                                 const ConstNotificationRCPtr& notification);
    NVRESULT OnColumnItemActivated(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification);
    NVRESULT OnColumnItemDoubleClicked(const NotificationDistributorRCPtr& sender,
                                       const ConstNotificationRCPtr& notification);
    NVRESULT OnColumnItemRightClick(const NotificationDistributorRCPtr& sender,
                                    const ConstNotificationRCPtr& notification);
    NVRESULT OnColumnItemEdited(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);
    // A column scrolled: the table takes its vertical offset (the first column's horizontal one
    // too) and carries it to every column.
    NVRESULT OnColumnScrollOffsetChange(const NotificationDistributorRCPtr& sender,
                                        const ConstNotificationRCPtr& notification);
    NVRESULT OnFirstColumnExtentChange(const NotificationDistributorRCPtr& sender,
                                       const ConstNotificationRCPtr& notification);
    NVRESULT OnHeaderClick(const NotificationDistributorRCPtr& sender,
                           const ConstNotificationRCPtr& notification);

private:
    using TableHandlers = LNotificationHandler<LMultiColumnListBox>;

    // The table's width (to the last column's right edge) and its first column's content height:
    // 0 when that changed the extent, else 1.
    NVRESULT UpdateClientExtentInternal();
    // The column the sender is, searched from the last; -1 when none.
    std::int32_t ColumnOf(const NotificationDistributorRCPtr& sender, bool fromLast) const;
    // The selection synchronisation's walk: every other column left with the source column's
    // selected rows, anchor and end, row by row from the last row and the last column.
    void CarrySelection(LListBox& source, std::size_t sourceColumn);
    // The synchronisation when the columns agreed and the source has since unselected one row
    // and changed nothing else: that row unselected in the others, which take the source's anchor
    // and end, as CarrySelection leaves them. False, with nothing done, when
    // the table cannot tell so from the columns' selection versions.
    bool CarryOneUnselectedRow(LListBox& source, std::size_t sourceColumn);
    // The columns' selection versions noted as agreeing, when every column agrees with the first
    // on every row below the shortest column's count; else none noted.
    void NoteColumnsInStep();
    // The columns agreed when their versions were noted, and they are the same columns.
    bool ColumnsWereInStep() const;
    // After a row was removed from every column (whole: no column failed), the versions follow
    // the removals when each column changed only by taking that row away.
    void NoteRowRemoved(std::uint32_t row, bool whole);
    // The sort's re-selection: the rows marked selected in every column, from the last.
    void SelectSortedRows(const std::vector<bool>& selected);
    // Posts the column's item notification on the table with the cell.
    void ResendItemNotification(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);

    RCPtr<TableHandlers> mTableHandlers;
    std::vector<RCPtr<LListBox>> mColumns;
    std::vector<RCPtr<LButton>> mHeaders;
    std::vector<bool> mSortAscending;
    std::int32_t mHoveredRow = -1;
    std::int32_t mLastSortedColumn = -1;
    // Each column with its selection version when the columns were last known to agree on every
    // row below the shortest one's count; empty when not known.
    std::vector<std::pair<const LListBox*, std::uint64_t>> mColumnsInStep;
};
} // namespace NV
