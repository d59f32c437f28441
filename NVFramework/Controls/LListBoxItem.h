#pragma once
// LListBoxItem: the row control of a list box, and of every menu and drop-down list built on it.
//
// A row shows one item of its list box: the text of the item's data object in one of 14 looks,
// listed in this order in its descriptor:
//   0 unselected, 1 unselected hover, 2 unselected pressed, 3 to 5 the same in the alternate
//   style, 6 unselected disabled, 7 to 13 the same when selected (13 also every separator).
// The list box owns the items; a row holds a copy of the item it shows (SetItemRecord) and is
// bound to other items as the list scrolls. A row without an item, or showing a separator, is
// disabled. Its value is the item's selection value, so it is selected at 0.5 and above.
//
// A row whose skin gives it a child "editable" (an IListItemEditor: text box, combo box or
// numeric up-down) edits its item in place: the editor shows while the row or the editor has the
// keyboard focus, every value it commits is posted on the row as "NID_ITEM_EDITED" with the text
// in a string wrapper, and Escape or Enter that the editor leaves give the focus back to the row,
// which hides the editor. Tab out of the editor goes to the next row, or out of the list box when
// the next row would be the first again. Only rows with an editor take the keyboard focus.
//
// User-interface thread only.
#include "ControlBase/IListItemEditor.h"
#include "ControlBase/LControl.h"
#include "Controls/LItemWidths.h"
#include "Notification/LNotificationHandler.h"
#include "ObjectBase/LHolder.h"

#include <cstdint>

namespace NV
{
class LCreateParamTable;

// One item of a list box as its rows show it.
struct ItemRecord
{
    // The item's data object; its text form is the item's text. None gives an empty, disabled row.
    ConstRCPtr<LTaggableObject> data;
    // Selected at 0.5 and above.
    double selection = 0.0;
    // The row uses the alternate looks.
    bool alt = false;
    // The row shows no text, is disabled and uses look 13.
    bool separator = false;
    // The item has no row (the list box's business; a row keeps it only).
    bool hidden = false;
    // The list box's note of the item's width; a copy of the record notes nothing.
    ItemWidthMark width;
};

class LListBoxItem : public LControl
{
public:
    // The class name the factory makes it for; the overlay button and the editable rows are the
    // same class under other names, differing only in their skins.
    static constexpr const wchar_t* kClassName = L"Framework.ListBoxItem";
    // What the row's text measures with: a text with the tallest letters and the deepest
    // descenders.
    static constexpr const wchar_t* kMeasureProbe = L"{WXyg|}";
    // The row height MeasureRow answers for a template that measures below one pixel.
    static constexpr std::int32_t kFallbackRowHeight = 14;

    LListBoxItem(const ControlRCPtr& parent, const String& name);

    // Once created, the row's own handlers first; one that answers non-zero ends the dispatch.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // E_FAIL, nothing changed: the row's text comes only from its item.
    NVRESULT SetText(const String& text) override;
    void OnValueChanged() override;
    // The look follows the conditions; with an editor, the focus shows and hides it.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    // The look names above for 0 to 13; the base's numbered names for the others.
    String GetLookIndexName(std::uint32_t index) override;
    void OnChildRemoved(const ControlRCPtr& child, std::int32_t formerIndex) override;
    // Escape and Enter that the editor left end the editing; every other key stops here.
    NVRESULT BubbleKey(const RCPtr<LKeyParam>& key) override;
    // Tab in the editor: the focus goes back to the row, then on to the next row, or out of the
    // list box (Ctrl+Tab) when the next row would lie the other way round.
    NVRESULT MoveFocus(const RCPtr<LKeyParam>& key) override;
    // Reads the list box's "LIST_ITEM_..." parameters without the prefix, for a numeric editor;
    // the row's own and the common parameters are not read. 1 when the list box has none or the
    // editor is of another kind.
    NVRESULT ApplyCommonCreateParams() override;
    // Binds the editor, registers for its value notification and hides it; every other child
    // is made not focusable, and so is the row itself without an editor.
    NVRESULT OnCreated() override;
    // The row's whole text while its look cuts it off; otherwise the ordinary tool-tip text.
    String GetToolTipText() override;
    // In hover-select mode the list box takes the press instead; a row with an editor that has
    // the focus already takes it anew, so that the editing starts.
    NVRESULT BeginMouseCapture(std::int32_t button, std::int32_t x, std::int32_t y) override;

    // --- The row's own operations --------------------------------------------------------------
    // Shows the item (an empty record blanks the row). With redraw, a change of look that keeps
    // the text places the row again, since no text change will. 0.
    virtual NVRESULT SetItemRecord(const ItemRecord& record, bool redraw);
    // The look index, 0 to 13, of the row's state.
    virtual std::uint32_t GetStateLookIndex();
    // The editor's value notification: posts "NID_ITEM_EDITED" with the committed text. 1.
    virtual NVRESULT OnEditorEvent(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification);
    // Puts the text into the editor without the row hearing it as a commit: 0, or E_FAIL without
    // an editor. Raises "Failed Result" when the silenced registration cannot be switched off or
    // on again.
    virtual NVRESULT SetEditorValue(const String& text);

    // The row's text: empty for a separator or without data, else the data's text form.
    String GetDisplayText() const;
    // Enabled only with data and no separator; the look of the state, the row redrawn. 0.
    NVRESULT RefreshLook();
    // The look of the state, the row redrawn; the enabled flag stays as it is.
    void ShowStateLook();
    // On a template row: the width with the empty text and the height with the probe text, each
    // rounded; the text is restored. E_FAIL, with the height 14, when the height is below 1.
    NVRESULT MeasureRow(std::int32_t& width, std::int32_t& height);
    // 1 when the row is that already; else the item shown again with the flag replaced.
    NVRESULT SetSeparator(bool separator);
    // The row's height while it shows a separator, truncated.
    std::int32_t GetSeparatorHeight();
    bool EditorIsComboBox() const;
    // The numeric editor's "DECIMAL_PLACES", "INCREMENT", "RANGE_MIN", "RANGE_MAX" and
    // "RANGE_TYPE" (0 linear, 1 exponential; others ignored), each when present. The two bounds
    // are applied together once both are read, so that a minimum above the old maximum is not
    // refused on its way to a larger maximum. 0, or 1 without a table or up-down.
    static NVRESULT ApplyNumericEditorParams(const RCPtr<LCreateParamTable>& params,
                                             const ControlRCPtr& upDown);

    // A copy of the item the row shows, as last given to SetItemRecord.
    ItemRecord GetItemRecord() const;
    const ConstRCPtr<LTaggableObject>& GetData() const { return mData; }
    bool IsSelected() const { return mValue >= 0.5; }
    bool IsAlt() const { return mAlt; }
    bool IsSeparator() const { return mSeparator; }
    bool IsHidden() const { return mHidden; }
    const ControlRCPtr& GetEditor() const { return mEditor; }
    bool AreChoicesPending() const { return mChoicesPending; }

    // The list box's hover-select (menu) mode, copied into the row by the list box.
    bool mHoverSelect = false;

private:
    using OwnHandlers = LNotificationHandler<LListBoxItem>;

    IListItemEditor* EditorInterface() const;
    NotificationDistributorRCPtr EditorDistributor() const;
    // The editor shown and given the focus (its choices loaded first when they wait).
    void ShowEditor();
    // The item's choices loaded into a combo editor when they wait.
    void LoadPendingChoices();
    // The editor made not focusable and the focus given to the row.
    void TakeFocusFromEditor();

    RCPtr<OwnHandlers> mItemHandlers;
    ControlRCPtr mEditor;
    bool mChoicesPending = false;
    ConstRCPtr<LTaggableObject> mData;
    double mSelection = 0.0;
    bool mAlt = false;
    bool mSeparator = false;
    bool mHidden = false;
};
} // namespace NV
