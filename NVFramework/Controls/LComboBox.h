#pragma once
// LComboBox: the drop-down list control ("Framework.ComboBox", "Framework.ComboTextBox"). A
// closed field shows the text of the selected item; opened, its child list box "listBox"
// (required) drops below the field, or above it when there is more room there, and the item the
// user chooses becomes the selection. An editable combo box has a child text box "textBox" as
// its field: a text confirmed there selects the item of that text, and, with add-typed-text set,
// a text no item has is added as a new item.
//
// The items are the list box's: each holds a data object whose text form is the item text. The
// control's own text is the text the closed field shows. The list box runs in hover-select mode:
// the item under the pointer is the selection inside the open list, and activating one (a
// release over it, or Enter) hides the list and selects it in the combo box.
//
// Looks: 0 closed, 1 closed focused, 2 closed hover, 3 closed hover focused, 4 open, 5 open
// hover, 6 disabled.
//
// Posted on the combo box, synchronously: "NID_DROPDOWN_OPENING" before every opening (receivers
// may fill the list then), "NID_SELECTION_CHANGE" when another item becomes the selection, and
// the text box's "NID_TEXTBOX_VALIDATING", "NID_TEXTBOX_VALIDATED" and "NID_TEXTBOX_TEXT_CHANGE"
// with the text box's payloads.
//
// Without "listBox" every operation on the items answers E_FAIL, -1 or as an empty list.
//
// It is also the combo editor of list rows (IListItemEditor): a row's choice list becomes its
// items, and a choice commits through "NID_SELECTION_CHANGE".
#include "ControlBase/IListItemEditor.h"
#include "Controls/LDropDownControl.h"
#include "Controls/LListBox.h"
#include "Utilities/Storage/LRCPtrArray.h"
#include "Utilities/Storage/StringArrayT.h"

#include <cstdint>

namespace NV
{
class LTextBox;

// A new array holding, in order, one string wrapper (as MakeWrapperStringable makes them) per
// string; its own text is empty.
RCPtr<LRCPtrArray<LTaggableObject>> MakeStringDataArray(const StringArrayT<wchar_t, char>& texts);

class LComboBox : public LDropDownControl, public IListItemEditor
{
public:
    using String = LDropDownControl::String;
    using ItemData = LListBox::ItemData;
    using ItemArray = LListBox::ItemArray;

    static constexpr const wchar_t* kClassName = L"Framework.ComboBox";
    static constexpr const wchar_t* kTextBoxClassName = L"Framework.ComboTextBox";
    static constexpr const wchar_t* kListBoxName = L"listBox";
    static constexpr const wchar_t* kTextBoxName = L"textBox";
    static constexpr const wchar_t* kInitialSelectedIndexParam = L"INITIAL_SELECTED_INDEX";
    // The space kept free between an open list and the window's edge.
    static constexpr std::int32_t kScreenMargin = 5;

    // The look names, by index.
    static constexpr const wchar_t* kLookNames[] = {L"COMBO_CLOSED",       L"COMBO_CLOSED_FOCUSED",
                                                    L"COMBO_CLOSED_HOVER", L"COMBO_CLOSED_HOVER_FOCUSED",
                                                    L"COMBO_OPEN_FOCUSED", L"COMBO_OPEN_HOVER_FOCUSED",
                                                    L"COMBO_DISABLED"};

    LComboBox(const ControlRCPtr& parent, const String& name);
    ~LComboBox() override;

    // --- Overrides of the control's operations ------------------------------------------------
    // The combo box's handlers first; what they leave goes on to the drop-down base.
    NVRESULT OnNotification(const NotificationDistributorRCPtr& sender,
                            const ConstNotificationRCPtr& notification) override;
    NVRESULT OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                    const wchar_t* id) override;
    // With a text box: the box shows the text and the first item of that text (any case) is
    // selected, or a new one added when add-typed-text is set. Then the control's text: 1 when
    // it was that already; else 0 after the last item of that text (any case) is selected.
    NVRESULT SetText(const String& text) override;
    // The press point first (the opening hands it to the list), then the drop-down base (a new
    // left press opens unless suppressed), then the look.
    void OnConditionsChanged(const RCPtr<LConditionsParam>& conditions) override;
    String GetLookIndexName(std::uint32_t index) override;
    // Closed (or without list): Down and Enter open the list; open: Escape closes it. 0 for
    // these, 1 for every other key.
    NVRESULT OnKeyHook(const RCPtr<LKeyParam>& key) override;
    // What the list and the text box leave stops here: Escape closes the list, and no hot key
    // hears a key typed into the combo box's parts. 0.
    NVRESULT BubbleKey(const RCPtr<LKeyParam>& key) override;
    // Binds the parts, switches the list to hover-select mode, closes it, loads the items of the
    // string table's "ITEM." entries and selects the initial item silently. E_FAIL without list.
    NVRESULT Initialize() override;
    // The base's, then "INITIAL_SELECTED_INDEX".
    NVRESULT ApplyCommonCreateParams() override;
    // Closes the list and fits its size limits to the field: as wide as the field at least, one
    // row high at least. E_FAIL without list.
    NVRESULT OnCreated() override;
    // The whole text while the field cuts it off, else the tool-tip text.
    String GetToolTipText() override;

    // --- The drop-down base's operations ---------------------------------------------------------
    // The list exists, is shown and has a size.
    bool IsDropDownOpen() override;
    // Closing hides the list. Opening posts "NID_DROPDOWN_OPENING", places the list on the side
    // of the field with room for it (never taller than that side's room less the margin), selects
    // the item of the field's text (item 0 when none has it), shows the list, hands it a left
    // press that is still held and gives it the focus. Nothing without list.
    void ShowDropDown(bool open) override;

    // --- The combo box's own operations, in their order -----------------------------------------
    // E_FAIL without list; the list's answer. A selection at or past the count is cleared; an
    // open list is measured and placed anew.
    virtual std::int32_t SetItemCount(std::uint32_t count);
    // The texts as string wrappers, then SetItems of them.
    virtual NVRESULT SetItems(const StringArrayT<wchar_t, char>& texts);
    // The array's data objects become the items, and the item whose text is exactly the array's
    // own text the selection (none when no item has it). E_INVALIDARG without array, E_FAIL
    // without list; else 0.
    virtual NVRESULT SetItems(const RCPtr<ItemArray>& items);
    // Selects the item and shows its text in the field (and the text box); "NID_SELECTION_CHANGE"
    // when it is another item than before. A negative index clears the selection and leaves the
    // texts. The new selected index, or -1.
    NVRESULT SetSelectedIndex(std::int32_t index) override;
    // Disabled 6; open 4, or 5 with the pointer over the field; closed 0, plus 1 with the focus
    // inside, plus 2 with the pointer over it.
    virtual void UpdateLook();

    // --- Items -------------------------------------------------------------------------------------
    // Appends a string wrapper of the text: the new index; E_INVALIDARG when no wrapper could be
    // made, E_FAIL without list.
    NVRESULT AddItemText(const String& text);
    // Inserts the data object at the index: the new index, or the list's refusal; E_INVALIDARG
    // for no data, E_FAIL without list. A selection at or after the index moves with its item;
    // with none, an item whose text is exactly the field's becomes the selection.
    NVRESULT InsertItem(std::uint32_t index, const ItemData& data);
    // Inserts the data object at the end.
    NVRESULT AppendItem(const ItemData& data);
    // The item's data becomes a string wrapper of the text, shown in the field when the item is
    // the selection: 0; E_INVALIDARG without list or for an index not below the count.
    NVRESULT SetItemText(std::uint32_t index, const String& text);
    // The item's data; a shared empty pointer out of range or without list.
    const ItemData& GetItemData(std::uint32_t index);
    std::uint32_t GetItemCount();
    std::int32_t GetSelectedIndex() const { return mSelectedIndex; }
    const RCPtr<LListBox>& GetListBox() const { return mListBox; }

    // --- Text box ------------------------------------------------------------------------------------
    // A direct child "textBox" that is a text box.
    bool HasTextBox() const;
    RCPtr<LTextBox> GetTextBox() const;
    // E_FAIL without text box; else 0.
    NVRESULT SetTextBoxReadOnly(bool readOnly);
    // A confirmed text that no item has is added and selected from now on; only with a text box.
    void EnableAddTypedText();
    bool AddsTypedText() const { return mAddTypedText; }

    // --- List-row editor ---------------------------------------------------------------------------
    EditorKind GetEditorKind() const override { return kComboBox; }
    const wchar_t* GetValueNotificationName() const override;
    // Every item removed (the selection with them). E_FAIL without list.
    NVRESULT RemoveAllChoices() override;
    NVRESULT SetChoices(const RCPtr<ChoiceList>& choices) override;
    std::int32_t SelectChoiceByText(const String& text) override;
    String GetSelectedChoiceText() const override;

    // --- Handlers ------------------------------------------------------------------------------------
    // The list's "NID_VISIBLITY_CONDITION_CHANGE": the look. 0.
    NVRESULT OnListVisibilityChange(const NotificationDistributorRCPtr& sender,
                                    const ConstNotificationRCPtr& notification);
    // The list's "NID_ITEM_ACTIVATED": its current item becomes the selection. 1.
    NVRESULT OnListItemActivated(const NotificationDistributorRCPtr& sender,
                                 const ConstNotificationRCPtr& notification);
    // The text box's "NID_TEXTBOX_VALIDATING" and "NID_TEXTBOX_TEXT_CHANGE", posted again by the
    // combo box with the same payload. 0.
    NVRESULT OnTextBoxNotification(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification);
    // The text box's "NID_TEXTBOX_VALIDATED": the item of the confirmed text (any case) becomes
    // the selection, or a new one with add-typed-text; then posted again. 0.
    NVRESULT OnTextBoxValidated(const NotificationDistributorRCPtr& sender,
                                const ConstNotificationRCPtr& notification);
    // The text box's "NID_HAS_FOCUS_CONDITION_CHANGE": the list closes when the box takes the
    // focus. 0.
    NVRESULT OnTextBoxFocusChange(const NotificationDistributorRCPtr& sender,
                                  const ConstNotificationRCPtr& notification);

protected:
    using ComboHandlers = LNotificationHandler<LComboBox>;

    // The item of that text (any case) selected; with none, a non-empty text added and selected
    // when add-typed-text is set.
    void SelectOrAddText(const String& text);
    // The item's text; empty without data.
    String ItemText(std::uint32_t index);

    RCPtr<ComboHandlers> mComboHandlers;
    RCPtr<LListBox> mListBox;
    std::int32_t mSelectedIndex = -1;
    std::int32_t mInitialSelectedIndex = 0;
    // Where the left button went down on the field, in the list box's coordinates.
    double mPressX = 0.0;
    double mPressY = 0.0;
    bool mAddTypedText = false;
};
} // namespace NV
