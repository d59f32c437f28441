#pragma once
// LListBox: the framework's scrolling list. It keeps an ordered list of items, each a data object
// (whose text form is the item's text) with a selection value and three flags, and shows them in
// row controls (LListBoxItem). Only the rows in view exist as controls; scrolling binds them to
// other items. The checked list box, and through it the popup menu, derive from it; combo boxes,
// multi-column lists and the skin editor's panels use it.
//
// Items. Index arguments are unsigned: a negative index counts as too large. Getters answer a
// neutral value out of range (an empty pointer, 0.0, false, -1) and setters do nothing. The
// record operations (GetItemCount, SwapItems, GetItemRecord, InsertItemRecord, EraseItemRecord)
// are the only way the rest of the class reaches the records, so that a derived class with a
// larger record overrides those five together.
//
// Selection. An item is selected when its value is 0.5 or more. The anchor is where the last
// range began and the end (the current item) where it ended; keyboard moves start from the end.
// Multiple selection is never switched on, so clicks and Shift with the arrow keys select a
// single item. Every change that reaches the user posts "NID_SELECTION_CHANGE" on the list box,
// except in hover-select (menu) mode, where the selection follows the pointer and only
// OnSelectionChanged hears of it.
//
// Notifications the list box posts on itself, synchronously: "NID_SELECTION_CHANGE",
// "NID_ITEM_ACTIVATED" (Enter, or a release over an item in hover-select mode; neither names an
// item: receivers read the selection or GetEndIndex), "NID_ITEM_EDITED" (an LHolder<int> with the
// item index), "NID_CLIENT_EXTENT_CHANGE"; the rows add the others.
//
// User-interface thread only.
#include "ControlBase/EventParams.h"
#include "Controls/LListBoxItem.h"
#include "Controls/LScrollView.h"
#include "Controls/LShownItemIndex.h"
#include "Notification/LNotificationHandler.h"
#include "ObjectBase/LHolder.h"
#include "Utilities/Storage/GapArray.h"
#include "Utilities/Storage/LRCPtrArray.h"
#include "Utilities/Storage/StringArrayT.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace NV
{
class LStringTable;

// The payload of the rows' hover and left-drag notifications as the list box passes them on:
// the row's condition words and press point, the item it shows, its look and whether the pointer
// is over it. Its text form is the press point's, "(%g, %g)".
class LItemConditionsParam : public LConditionsParam
{
public:
    static RCPtr<LItemConditionsParam> Create(const LConditionsParam& conditions, std::int32_t itemIndex,
                                              std::int32_t lookIndex, bool mouseOver);

    // -1 when the row shows no item.
    std::int32_t itemIndex = -1;
    // The row's first look with a weight above 0; -1 when none.
    std::int32_t lookIndex = -1;
    bool mouseOver = false;

protected:
    LItemConditionsParam() = default;
};

class LListBox : public LScrollView
{
public:
    using ItemData = ConstRCPtr<LTaggableObject>;
    using ItemArray = LRCPtrArray<LTaggableObject>;

    static constexpr const wchar_t* kClassName = L"Framework.ListBox";
    // The row height until a template is measured.
    static constexpr std::int32_t kDefaultRowHeight = 14;
    // "ITEM.<n>" entries name items below this number only: a stray entry must not allocate a
    // huge list.
    static constexpr std::int32_t kMaxStringTableItems = 65536;

    LListBox(const ControlRCPtr& parent, const String& name);
    ~LListBox() override;

    // The list box's own handlers first, then the scroll view's; none before it is created.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // The own look: 1 disabled, else 2 focused, else 0 (0 also for a look the skin lacks).
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // Up and Down (also with Shift) move the selection to the previous or next item that shows and
    // is selectable (a hidden item has no row, as a collapsed tree node's children have none);
    // Left and Right go to the horizontal bar, Page Up and Page Down to the vertical one, Home
    // and End to both; Enter activates the current item unless it is hidden. 0 for these, with or
    // without effect; 1 for every other key, and for these with Ctrl or Alt.
    NVRESULT OnKeyHook(const RCPtr<LKeyParam>& key) override;
    // The scroll view's, then the handler table and the rows: cloned from the skin's
    // "templateItem" (whose items come from the list box's string table), or the skin's own
    // "item1", "item2", ... (whose texts are the items). The list box sets its content extent
    // itself and scrolls in whole rows.
    NVRESULT Initialize() override;
    // The scroll hook: a vertical move binds the rows to the items from the new top item on.
    void SyncCachedSurfaceOrigin(const PointT<double>& oldOrigin, const PointT<double>& newOrigin) override;
    // The client area, or a child, changed: rows are cloned until they cover the view.
    void CheckClientAreaChange() override;
    void AddChildToDirtyRegion(const ControlRCPtr& child) override;
    // A removed row leaves the row list.
    void OnChildRemoved(const ControlRCPtr& child, std::int32_t formerIndex) override;
    // The vertical bar came or went: a list that grows with its items keeps room for it.
    void OnScrollBarShownChange(std::int32_t axis) override;
    // The skin applied anew: the rows stay and are bound again, and a template in the new skin
    // is measured for the rows cloned from now on.
    NVRESULT CreateFromDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // Of the new skin's children only a "templateItem" is made (and measured, then detached);
    // every other new child is refused (E_FAIL). Existing children are applied anew.
    NVRESULT CreateInParent(ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor) override;
    // Hover-select mode: a drag over the rows selects the item under the pointer.
    void MoveHook(const RCPtr<LPointWithModifiersParam>& point) override;
    // Hover-select mode: a release over an item activates it.
    void OnLButtonUp(const RCPtr<LMouseButtonParam>& button) override;

    // --- The list box's own operations, in their order -----------------------------------------
    // 1: the number of records.
    virtual std::uint32_t GetItemCount();
    // 2: adds empty items at the end or removes items from the end: count, or minus the count
    // reached. Nothing when it is the count already.
    virtual std::int32_t SetItemCount(std::uint32_t count);
    // 3: SetItems with every text in a string wrapper.
    virtual NVRESULT SetItemTexts(const StringArrayT<wchar_t, char>& texts);
    // 4: the array's elements become the items (E_INVALIDARG without an array); 0.
    virtual NVRESULT SetItems(const RCPtr<ItemArray>& items);
    // 5: the last template or cloned row has an editor.
    virtual bool HasEditableRows();
    // 6: the new item count, or E_INVALIDARG.
    virtual NVRESULT RemoveItem(std::uint32_t index);
    // 7: 1 when there were none; else 0, or E_FAIL when a record could not be erased.
    virtual NVRESULT RemoveAllItems();
    // 8: SortRange over every item succeeded.
    virtual bool SortItems();
    // 9: measures the template row (or the first fixed row) for the row height and the width
    // the item texts add to. 0.
    virtual NVRESULT ConfigureFromTemplate(const ControlRCPtr& templateRow);
    // 10: called before every selection notification, in hover-select mode too.
    virtual void OnSelectionChanged();
    // 11: whether ActivateItem goes on; true here.
    virtual bool ConfirmActivation();
    // 12: the item the row shows; -1 when the control is none of the rows.
    virtual std::int32_t IndexOfItemControl(const ControlRCPtr& row);
    // 13: E_INVALIDARG out of range; 1 when the flag is that already; else 0. Hiding unselects.
    virtual NVRESULT SetItemHidden(std::uint32_t index, bool hidden);
    // 14: clones one row at the bottom. 0; 1 without a template.
    virtual NVRESULT CreateItemControl();
    // 15: shows the item in its row: 0 with the row, 1 (row -1) when the item has none.
    virtual NVRESULT RefreshItem(std::uint32_t index, std::int32_t& row);
    // 16: the row showing the item; -1 when it has none.
    virtual std::int32_t RowOfItem(std::uint32_t index);
    // 17: the item's width in a row in pixels; 0 out of range or without rows.
    virtual std::int32_t GetItemWidth(std::uint32_t index);
    // 18: the row height times the number of items that are not hidden.
    virtual std::int32_t GetContentHeight();
    // 19: the keyboard and the hover selection skip items for which it is false; true here.
    virtual bool IsItemSelectable(std::uint32_t index);
    // 20: exchanges two records whole; both must be below the count. 0.
    virtual NVRESULT SwapItems(std::uint32_t a, std::uint32_t b);
    // 21: sorts count items from start by their texts, ignoring case: 0, 1 for no items,
    // E_INVALIDARG past the end. Anchor and end follow their items.
    virtual NVRESULT SortRange(std::uint32_t start, std::uint32_t count);
    // 22: the record; the index must be below the count (another gets a blank record that is
    // none of the items).
    virtual ItemRecord& GetItemRecord(std::uint32_t index);
    // 23: a record with the initial values at the index (at most the count). 0.
    virtual NVRESULT InsertItemRecord(std::uint32_t index);
    // 24: removes the record; the index must be below the count. 0. A class whose records hang
    // together may take others with it: it tells NoteHiddenChange of each hidden one among them.
    virtual NVRESULT EraseItemRecord(std::uint32_t index);

    // --- Items ---------------------------------------------------------------------------------
    // Inserts an item (the anchor and end stay as they are): the index, or E_INVALIDARG past the
    // count.
    NVRESULT InsertItemData(std::uint32_t index, const ItemData& data);
    // Replaces the item's data, keeping the widest item known. 0.
    NVRESULT SetItemData(std::uint32_t index, const ItemData& data);
    // The item's data; a shared empty pointer out of range.
    const ItemData& GetItemData(std::uint32_t index);
    // Item j takes the data of item order[j] and the alternate flag alternates[order[j]], every
    // item at once; the rows show them. The texts stay the same texts, so the widest item stays
    // as wide. E_INVALIDARG unless both hold one entry per item. 0.
    NVRESULT ReorderItemData(const std::vector<std::uint32_t>& order, const std::vector<bool>& alternates);
    // Stores the four fields as they are (the selected count is not adjusted). 0.
    NVRESULT SetItemFields(std::uint32_t index, const ItemData& data, double selection, bool alt,
                           bool separator);
    bool IsItemAlt(std::uint32_t index);
    // True after storing the flag; false out of range.
    bool SetItemAlt(std::uint32_t index, bool alt);
    bool SetItemSeparator(std::uint32_t index, bool separator);
    // The last item whose text equals the text; -1 when none. An item without data never matches.
    std::int32_t FindItemByText(const String& text, bool caseSensitive);
    // Selects the first match after the item after (wrapping round): SetSelectionRange's answer,
    // or -1 when no item matches.
    NVRESULT SelectItemByText(const String& text, std::int32_t after, bool caseSensitive);
    // Items from the string table's "ITEM.<n>" entries: item n has the text; numbers left out
    // give items without data. E_INVALIDARG without a table; else 0.
    NVRESULT LoadItemsFromStrings(const RCPtr<LStringTable>& table);

    // --- Selection -----------------------------------------------------------------------------
    // Selects start to end (-1: start alone), exclusively or adding to the selection: start, or
    // E_INVALIDARG out of range. One notification when anything changed. Start becomes the anchor
    // and the end's item the end, also when the selection stays as it was.
    NVRESULT SetSelectionRange(std::uint32_t start, std::int32_t end, bool exclusive);
    // 1 when out of range or not selected; else 0 after moving anchor and end off it.
    NVRESULT UnselectItem(std::uint32_t index);
    void ClearSelection();
    // Stores the value, keeping the selected count. Posts nothing. 0.
    NVRESULT SetItemSelection(std::uint32_t index, double value);
    double GetItemSelection(std::uint32_t index);
    bool IsItemSelected(std::uint32_t index);
    // The selected items in ascending order (the list box's own buffer, refilled).
    const std::vector<std::uint32_t>& GetSelectedIndices();
    // OnSelectionChanged, then "NID_SELECTION_CHANGE" unless in hover-select mode.
    void NotifySelectionChange();
    // Activates a selectable item: ConfirmActivation, hidden in hover-select mode, and
    // "NID_ITEM_ACTIVATED" when the list box has a parent. The selection stays.
    void ActivateItem(std::int32_t index);
    std::int32_t GetAnchorIndex() const { return mAnchorIndex; }
    std::int32_t GetEndIndex() const { return mEndIndex; }
    std::int32_t GetSelectedCount() const { return mSelectedCount; }
    // A count of the changes that can leave an item below the count selected where it was not, or
    // the reverse: a value crossing 0.5 through SetItemSelection or SetItemFields, a record
    // inserted or exchanged, or one erased before the last. While it stays the same, every item
    // below the count is as selected as it was, so the table can tell that its columns still agree
    // without comparing them row by row. A class that keeps its records elsewhere answers a new
    // count each time; a value written into a record through GetItemRecord is not counted (as it
    // is not in the selected count either).
    std::uint64_t GetSelectionVersion();
    // What the count last counted: one item's selection (kSelected) or a record erased (kErased),
    // with that index; kOther for anything else.
    enum class SelectionChange
    {
        kSelected,
        kErased,
        kOther
    };
    SelectionChange GetLastSelectionChange(std::uint32_t& index) const
    {
        index = mLastSelectionChangeIndex;
        return mLastSelectionChange;
    }
    // The anchor and the end as given, for a caller that sets the selection values itself
    // (SetItemSelection) and tells of the change itself (NotifySelectionChange): the table does
    // so to carry a selection of many rows to its columns in one pass.
    void SetSelectionEnds(std::int32_t anchor, std::int32_t end)
    {
        mAnchorIndex = anchor;
        mEndIndex = end;
    }

    // --- Rows, view and sizes ------------------------------------------------------------------
    // The row control; none when there is no such row.
    RCPtr<LListBoxItem> GetItemControl(std::uint32_t row) const;
    std::uint32_t GetRowCount() const { return static_cast<std::uint32_t>(mRowChildIndices.size()); }
    // The rectangle of the item's row in content coordinates; all 0 when it has none.
    RectT<double> GetItemRect(std::uint32_t index);
    // The item's row shown hot (as under the pointer): 1 without a row, else 0.
    NVRESULT SetItemHot(std::uint32_t index, bool hot);
    // The look of the item's row: 1 without a row or such a look, else the row's answer.
    NVRESULT SetItemLook(std::uint32_t index, std::uint32_t look);
    // The item under a point of the list box's coordinates; -1 when none.
    std::int32_t HitTestItem(const PointT<double>& point);
    // Scrolls the view so that the item (or the nearest shown one) shows: E_INVALIDARG out of
    // range, 1 when there is no row or no shown item, else 0.
    NVRESULT EnsureItemVisible(std::uint32_t index);
    // Clones rows until they cover the view: 0, or 1 without a configured template.
    NVRESULT EnsureItemControls();
    // Binds the rows from the item first on: the last refresh's answer, 1 without rows.
    NVRESULT BindItemControls(std::uint32_t first);
    // The hover-select flag for the list box and every row. 0.
    NVRESULT SetHoverSelect(bool hoverSelect);
    bool IsHoverSelect() const { return mHoverSelect; }
    // The content extent from the widest item and the content height: 0 when it changed, 1
    // otherwise or during a bulk update. Rows as wide as the widest item are placed anew,
    // centred in a view that shows them whole, else from its left edge (a class that offsets
    // its rows puts them back afterwards).
    virtual NVRESULT UpdateClientExtent();
    // The widest item measured again: 0 when it changed, 1 otherwise or during a bulk update.
    NVRESULT UpdateMaxItemWidth();
    // A width above the widest item's becomes the widest. 0, or 1 during a bulk update.
    NVRESULT GrowMaxItemWidth(std::int32_t width);
    // The width placement fixed at the frame plus the width; SetPlacement's answer.
    NVRESULT SetWidthFromContent(std::int32_t width);
    // The height placement fixed at the frame plus the height, at most the top-level control's
    // height (and at least one row); SetPlacement's answer, 1 during a bulk update.
    NVRESULT SetHeightFromContent(std::int32_t height);
    std::int32_t GetRowHeight() const { return mRowHeight; }
    std::int32_t GetMaxItemWidth() const { return mMaxItemWidth; }
    std::int32_t GetTopIndex() const { return mTopIndex; }
    // Heights snap to whole rows plus the frame, at least one row. SetPlacement's answer, 1 when
    // the height placement has no value.
    NVRESULT FitHeightToItems();

    // The rows' "NID_ITEM_EDITED": the committed text becomes the item's (a combo box's choice
    // list keeps the list and takes the text as its current one), and the list box posts
    // "NID_ITEM_EDITED" with the item index. 1.
    NVRESULT OnItemEdited(const NotificationDistributorRCPtr& sender,
                          const ConstNotificationRCPtr& notification);
    // The rows' presses: the left button selects the row's item, the right one posts
    // "NID_ITEM_RIGHT_CLICK" with its index; nothing in hover-select mode. 0, so that the row
    // goes on with the press.
    NVRESULT OnItemMouseDown(const NotificationDistributorRCPtr& sender,
                             const ConstNotificationRCPtr& notification);
    // Nothing while multiple selection is off, which is always. 0.
    NVRESULT OnItemMouseUp(const NotificationDistributorRCPtr& sender,
                           const ConstNotificationRCPtr& notification);
    // A row's left-drag and hover changes, passed on as "NID_ITEM_LEFT_DRAG_CONDITION_CHANGE" and
    // "NID_ITEM_HOVER_CONDITION_CHANGE" with an LItemConditionsParam; in hover-select mode the
    // pointer coming over a row selects its item. 0.
    NVRESULT OnItemDragChange(const NotificationDistributorRCPtr& sender,
                              const ConstNotificationRCPtr& notification);
    NVRESULT OnItemHoverChange(const NotificationDistributorRCPtr& sender,
                               const ConstNotificationRCPtr& notification);

protected:
    using OwnHandlers = LNotificationHandler<LListBox>;

    // The index is below the item count (a negative one never is).
    bool IsValidIndex(std::uint32_t index) { return index < GetItemCount(); }
    bool IsValidIndex(std::int32_t index) { return IsValidIndex(static_cast<std::uint32_t>(index)); }
    // The item shows and is selectable: what the keys move to and Enter activates.
    bool IsItemReachable(std::uint32_t index);
    // The text an item compares and sorts by: empty without data.
    String ItemText(std::uint32_t index);
    // The template's font grows horizontally with its text ("expand" overflow).
    bool TemplateExpandsHorizontally() const;
    // The rows take the widest item's width (no template, or one of a fixed width).
    bool RowsTakeItemWidth() const;
    // How far right of its place the row starts, in pixels; 0 here.
    virtual double RowIndent(std::uint32_t row);
    // Such rows placed anew when the view has become too narrow to show them whole, or wide
    // enough again.
    void PlaceRowsForViewWidth();
    // The template row or the fixed rows, from Initialize.
    NVRESULT InitializeRows();
    // The row's handlers, hover-select flag and drag threshold.
    void AdoptRow(const RCPtr<LListBoxItem>& row);
    // The vertical bar counts rows of mRowHeight pixels.
    void SetRowStep();
    // The row the control is; -1 when it is none of them.
    std::int32_t RowOfControl(const ControlRCPtr& control) const;
    // The child in row position row, of whatever class; none when there is no such row. One
    // counted copy where GetItemControl makes two: the paths run for every item use it.
    ControlRCPtr RowChild(std::uint32_t row) const;
    // The same child without a counted copy, for a caller that only looks at it at once.
    const LControl* PeekRowChild(std::uint32_t row) const;
    // The child as a row control; null when it is none. Each child is tested for its class once
    // (filling an item asks for the rows several times); what was learnt is forgotten whenever a
    // child goes, so that no pointer kept outlives its control.
    LListBoxItem* AsRowControl(const LControl* child) const;
    // The number of items before the index that are not hidden. It counts on the side of the
    // index with fewer items (the items after it, and the number of hidden items, give it as
    // well), so that a list scrolled to its end does not pass every item above its view.
    std::uint32_t ShownItemsBefore(std::uint32_t index);
    // The item reached from the first by passing that many items that are not hidden, or the last
    // such item when there are fewer (also for a negative number); -1 when every item is hidden.
    // Found from the nearer end, as ShownItemsBefore counts.
    std::int64_t ShownItemAfterPassing(std::int64_t passing);
    // The number of hidden items, counted once and then followed (NoteHiddenChange).
    std::uint32_t HiddenItemCount();
    // The top item the vertical offset scrolls to (passing whole rows of shown items from the
    // first), and the rows bound to the items from it on when it changed.
    void SetTopFromOffset(double offsetY);
    // After items were hidden or shown: the top item and the vertical offset name each other
    // again.
    void KeepTopInStepWithOffset();
    // After items came, went or moved: the vertical offset names the top item again, so that the
    // rows and the offset agree and the next scroll goes on from the rows shown. The rows stay.
    void KeepOffsetOnTop();
    // The same after one item came or went at index, for a caller that knows by how many rows the
    // shown items before the top changed (shift) and whether the offset lay past the last shown
    // item before: only those cases count the shown items again.
    void KeepOffsetOnTop(std::uint32_t index, std::int32_t shift, bool offsetWasPastEnd);
    // A top that names a hidden item (the items moved under it) becomes the shown item its offset
    // names, from which its rows show already.
    void KeepTopShown();
    // Whether the vertical offset lies past the last shown item (also with none shown).
    bool OffsetPastShownItems();
    // Scrolls to the vertical offset, kept within its range, without selecting under a resting
    // pointer.
    void ScrollVerticallyTo(double offsetY);
    // The largest vertical offset: a whole row for each shown item that the whole rows of the
    // view leave out, as the vertical bar's range counts them.
    double LargestVerticalOffset();
    // The offset within 0 and the largest.
    double ClampVerticalOffset(double offsetY);
    // After the content height changed: an offset out of its range is brought back into it.
    void KeepOffsetInRange();
    // What the items' widths are measured with: the first row (none without rows) and the
    // renderer. Widths counted with anything else are forgotten.
    struct ItemWidthContext
    {
        const LListBoxItem* row = nullptr;
        ConstRCPtr<LRenderer> renderer;
    };
    ItemWidthContext PrepareItemWidths();
    // The width of the item's text in the row's font, as GetItemWidth measures it; an empty text's
    // width is measured once for all of them.
    std::int32_t MeasureItemText(std::uint32_t index, const ItemWidthContext& context);
    // The item's width as GetItemWidth would measure it now, measured only when its data is not
    // the data last measured for it, and counted among the items' widths. 0 out of range.
    std::int32_t KnownItemWidth(std::uint32_t index);
    std::int32_t KnownItemWidth(std::uint32_t index, const ItemWidthContext& context);
    // The same for an item whose data object may show another text now than when it was measured.
    std::int32_t RemeasureItemWidth(std::uint32_t index);
    // The largest width over every item, as a pass measuring each one would find it.
    std::int32_t WidestItemWidth();
    // The content height counts the hidden items once and then follows each change told here:
    // an item hidden (true) or shown, added hidden (true) or taken away hidden (false). A change
    // the list box cannot follow (flags written into records by hand) makes it count again.
    void NoteHiddenChange(bool hidden);
    void ForgetHiddenCount();
    // The records are those the class holds itself (the list box's, or the checked list's), whose
    // places change only through the record operations: they keep mShownIndex in step.
    virtual bool HoldsItemRecords();
    // A record operation on the records held here tells mShownIndex: a record inserted at the
    // index, erased from it (the count already without it), or two records exchanged.
    void NoteRecordInserted(std::uint32_t index);
    void NoteRecordErased(std::uint32_t index);
    void NoteRecordsSwapped(std::uint32_t a, std::uint32_t b);
    // Counts a change in the selection version.
    void CountSelectionChange(SelectionChange change, std::uint32_t index);
    // mShownIndex answers: the records are held here and it is known, or it is made now because
    // a count along the records would pass at least so many of them.
    bool ShownIndexServes(std::uint32_t walk);
    // A left press on a row: its item selected, the press handed on when the item moved to
    // another row, and "NID_ITEM_DOUBLE_CLICKED" for a double click's press.
    void SelectByClick(const RCPtr<LListBoxItem>& row, const RCPtr<LMouseButtonParam>& press);
    // A right press on a row: "NID_ITEM_RIGHT_CLICK" with its item, the selection untouched.
    void RightClickItem(const RCPtr<LListBoxItem>& row, const RCPtr<LMouseButtonParam>& press);
    // When the item the pressed row showed now shows in another row, that row takes the press:
    // its capture, the pointer at the same place on it and, when it takes the focus, the focus.
    void HandOverPress(const RCPtr<LListBoxItem>& row, std::int32_t item,
                       const RCPtr<LMouseButtonParam>& press);
    // The row a notification came from; none when it is not a row.
    static RCPtr<LListBoxItem> RowFromSender(const NotificationDistributorRCPtr& sender);

    RCPtr<OwnHandlers> mListBoxHandlers;
    std::int32_t mItemWidthMargin = 0;
    std::int32_t mMaxItemWidth = 0;
    RCPtr<LControlDescriptor> mTemplateDescriptor;
    // An ordered vector of records, kept with a gap where it last changed: items removed one after
    // the other from the front, the end or every other one each move a few records.
    GapArray<ItemRecord> mItems;
    std::vector<std::uint32_t> mRowChildIndices;
    std::int32_t mAnchorIndex = -1;
    std::int32_t mEndIndex = -1;
    bool mMultiSelect = false;
    bool mHoverSelect = false;
    std::int32_t mRowHeight = kDefaultRowHeight;
    std::vector<std::uint32_t> mSelectedIndices;
    std::int32_t mSelectedCount = 0;
    std::uint64_t mSelectionVersion = 0;
    SelectionChange mLastSelectionChange = SelectionChange::kOther;
    std::uint32_t mLastSelectionChangeIndex = 0;
    std::int32_t mRowDragThreshold = 1;
    std::int32_t mTopIndex = 0;
    bool mFillingRows = false;
    bool mApplyingDescriptor = false;
    bool mTemplateConfigured = false;
    bool mBulkUpdate = false;
    bool mEditableRows = false;
    bool mNoRedraw = false;
    // The rows that take the widest item's width were last placed in the middle of the view
    // (they fitted it), not from its left edge.
    bool mRowsCentred = false;
    // The children AsRowControl has tested, each with what it is as a row control.
    mutable std::vector<std::pair<const LControl*, LListBoxItem*>> mRowControlsKnown;
    // The number of hidden items, while mHiddenCountKnown.
    std::uint32_t mHiddenCount = 0;
    bool mHiddenCountKnown = false;
    // The shown items by place, for the records held here.
    LShownItemIndex mShownIndex;
    // Every item's width as last measured, counted by width: the widest item is known without a
    // pass over the items, and each text is measured once for as long as it is the item's.
    LItemWidths mItemWidths;
};
} // namespace NV
