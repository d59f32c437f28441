/*
 * The row control of a list box: it keeps a copy of one item record and derives from it its text,
 * its enabled state and one of fourteen looks, and it can drive an in-place editor child. As the
 * list scrolls, SetItemRecord stores the record, refreshes the enabled state and the look, and
 * pushes the new text into the row and into the editor while the editor's value notification is
 * silenced. Values the editor commits come back through OnEditorEvent, which posts them on the
 * row. Focus changes show and hide the editor, and BubbleKey and MoveFocus hand the focus back to
 * the row. OnCreated must run before any editing, since it makes the handler object and registers
 * for the editor's notification.
 */
#include "Controls/LListBoxItem.h"

#include "ControlBase/ApplicationServices.h"
#include "ControlBase/EventParams.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/LWrapperStringable.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LCreateParamTable.h"
#include "System/KeyCode.h"
#include "System/LKeyParam.h"
#include "Utilities/Graphics/Geometry.h"

#include <iterator>

namespace NV
{
namespace
{
// Indexed by look index, so the order must match the offsets below. For example, selected,
// alternate and hovered gives 1 + 3 + 7 = 11, which is "LB_ITEM_SELECTED_ALT_HOVER".
const wchar_t* const kListBoxItemLookNames[] = {
    L"LB_ITEM_UNSELECTED",           L"LB_ITEM_UNSELECTED_HOVER",
    L"LB_ITEM_UNSELECTED_PRESSED",   L"LB_ITEM_UNSELECTED_ALT",
    L"LB_ITEM_UNSELECTED_ALT_HOVER", L"LB_ITEM_UNSELECTED_ALT_PRESSED",
    L"LB_ITEM_UNSELECTED_DISABLED",  L"LB_ITEM_SELECTED",
    L"LB_ITEM_SELECTED_HOVER",       L"LB_ITEM_SELECTED_PRESSED",
    L"LB_ITEM_SELECTED_ALT",         L"LB_ITEM_SELECTED_ALT_HOVER",
    L"LB_ITEM_SELECTED_ALT_PRESSED", L"LB_ITEM_SELECTED_DISABLED",
};

// The source name passed to ThrowIfFailed when the editor registration fails.
constexpr const char* kListBoxItemSource = "NVFramework/Controls/ListBoxItem";
// Stripped by ApplyCommonCreateParams: "LIST_ITEM_INCREMENT" in the list box's table is read as
// "INCREMENT".
constexpr const wchar_t* kListItemParamPrefix = L"LIST_ITEM_";
// The child name that both OnCreated and ApplyCommonCreateParams look up.
constexpr const wchar_t* kEditorChildName = L"editable";
// The caption shown with the wait cursor while a combo editor's choices load.
constexpr const wchar_t* kLoadingChoicesCaption = L"Loading Editable List Item...";

// Key words of the keys that end the editing.
constexpr std::uint32_t kListBoxItemEscapeKeyWord = 0x201B0000;
constexpr std::uint32_t kListBoxItemEnterKeyWord = 0x200D0000;
constexpr std::uint8_t kListBoxItemTabVirtualKey = 9;
// Modifier-mask bits of KeyCode's virtual-key constructor.
constexpr std::int32_t kListBoxItemCtrlMask = 0x1;
// MoveFocus combines the two masks: Shift+Tab becomes Ctrl+Shift+Tab with the mask 0x1 | 0x8 =
// 0x9.
constexpr std::int32_t kListBoxItemShiftMask = 0x8;

// Look offsets: the state within a group of three, the alternate group, the selected half.
constexpr std::uint32_t kListBoxItemHoverLook = 1;
constexpr std::uint32_t kListBoxItemPressedLook = 2;
constexpr std::uint32_t kListBoxItemAltOffset = 3;
constexpr std::uint32_t kListBoxItemUnselectedDisabledLook = 6;
constexpr std::uint32_t kListBoxItemSelectedOffset = 7;
// Equal to the unselected disabled look plus the selected offset (6 + 7), so the disabled look
// sits at the same place in each half.
constexpr std::uint32_t kListBoxItemSelectedDisabledLook = 13;

// Gives null when the data is empty or is not a choice list. The const is removed so that the
// result can be handed to the editor's SetChoices.
RCPtr<IListItemEditor::ChoiceList> AsChoiceList(const ConstRCPtr<LTaggableObject>& data)
{
    const auto* list = dynamic_cast<const IListItemEditor::ChoiceList*>(data.Get());
    return RCPtr<IListItemEditor::ChoiceList>(const_cast<IListItemEditor::ChoiceList*>(list));
}
} // namespace

LListBoxItem::LListBoxItem(const ControlRCPtr& parent, const String& name) : LControl(parent, name) {}

NVRESULT LListBoxItem::OnNotification(const NotificationDistributorRCPtr& sender,
                                      const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LControl>(mItemHandlers, sender, notification);
}

// The row's own registrations on the departing distributor are dropped before the base does its
// part, so none is left pointing at it.
NVRESULT LListBoxItem::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor,
                                              const wchar_t* id)
{
    EraseOwnHandlers(mItemHandlers, distributor, id);
    return LControl::OnDistributorGoingAway(distributor, id);
}

NVRESULT LListBoxItem::SetText(const String&)
{
    return E_FAIL;
}

// --- Item ---------------------------------------------------------------------------------------

NVRESULT LListBoxItem::SetItemRecord(const ItemRecord& record, bool redraw)
{
    // A counted reference keeps the row alive through the calls below, which run other controls'
    // code.
    const ControlRCPtr hold(this);
    // Compared before the fields are overwritten, as are the old data and text below, so that each
    // change can be detected afterwards.
    const bool flagsDiffer = record.alt != mAlt || record.separator != mSeparator;
    const ConstRCPtr<LTaggableObject> oldData = mData;
    const String oldText = GetDisplayText();

    mData = record.data;
    mSelection = record.selection;
    mAlt = record.alt;
    mSeparator = record.separator;
    mHidden = record.hidden;

    // The selection becomes the control's value, so IsSelected (0.5 and above) and
    // OnValueChanged's look follow it.
    SetValue(mSelection);
    // The enabled state follows the data too: a row bound from an item to a blank one (or the
    // other way) with equal flags and selection would otherwise keep its old state and look.
    const bool enabledChanges = (!mSeparator && mData) != IsEnabledInHierarchy(false);
    if (flagsDiffer || enabledChanges)
        RefreshLook();
    // A changed text is placed by SetTextInternal below, so the row is placed here only when the
    // text stays the same.
    if (flagsDiffer && redraw && GetDisplayText() == oldText)
    {
        // The new look may size the row differently while no text change will place it.
        CalculatePlacement();
    }

    // The editor is touched only when the bound data object changes, so rebinding the same item
    // leaves an edit in progress alone.
    if (!(mData == oldData) && mEditor)
    {
        if (IListItemEditor* editor = EditorInterface();
            editor && editor->GetEditorKind() == IListItemEditor::kComboBox)
        {
            // Choices are only marked as pending here; they load when the editor is shown, or at
            // once if it is already visible.
            if (AsChoiceList(mData))
            {
                mChoicesPending = true;
                // An editor already showing is not shown again, which is when choices load.
                if (mEditor->IsVisible(false))
                    LoadPendingChoices();
            }
            else if (mItemHandlers)
            {
                // Emptying the combo is no commit: heard, it would write the empty text into the
                // item just bound.
                CAutoNotificationDisabler<LListBoxItem> silenced(mItemHandlers, EditorDistributor(),
                                                                 editor->GetValueNotificationName());
                // The selection is cleared before the choices go, then the field shows the plain
                // text of the item.
                editor->SetSelectedIndex(-1);
                editor->RemoveAllChoices();
                mEditor->SetText(GetDisplayText());
            }
        }
        // Runs for every editor kind and after the combo's choices are settled, so a loaded combo
        // selects the choice whose text matches the item.
        SetEditorValue(GetDisplayText());
    }

    SetTextInternal(GetDisplayText(), redraw);
    return S_OK;
}

// The width mark is left at its default, so the copy carries no width note.
ItemRecord LListBoxItem::GetItemRecord() const
{
    ItemRecord record;
    record.data = mData;
    record.selection = mSelection;
    record.alt = mAlt;
    record.separator = mSeparator;
    record.hidden = mHidden;
    return record;
}

LControl::String LListBoxItem::GetDisplayText() const
{
    if (mSeparator || !mData)
        return String();
    return mData->ToString();
}

// Answers 1 and does nothing when the flag already matches. Otherwise the current fields are
// passed back through SetItemRecord with redraw, so the enabled state, look and text all follow.
NVRESULT LListBoxItem::SetSeparator(bool separator)
{
    if (mSeparator == separator)
        return 1;
    ItemRecord record;
    record.data = mData;
    record.selection = mSelection;
    record.alt = mAlt;
    record.separator = separator;
    record.hidden = mHidden;
    return SetItemRecord(record, true);
}

// Each switch goes through SetItemRecord, so a row that is not already a separator is redrawn
// twice and ends as it began.
std::int32_t LListBoxItem::GetSeparatorHeight()
{
    const bool wasSeparator = mSeparator;
    SetSeparator(true);
    // Truncated, so a height of 7.9 reads as 7.
    const std::int32_t height = TruncToInt32(mHeight);
    SetSeparator(wasSeparator);
    return height;
}

// The width is taken with the empty text, so it is the row's margin; GetItemWidth adds each text's
// measured width to it.
NVRESULT LListBoxItem::MeasureRow(std::int32_t& width, std::int32_t& height)
{
    const ControlRCPtr hold(this);
    const String saved = mText;
    SetTextInternal(String(), true);
    width = RoundToInt32(mWidth);
    SetTextInternal(String(kMeasureProbe), true);
    height = RoundToInt32(mHeight);
    NVRESULT result = S_OK;
    // For example, a measured height of 0.4 rounds to 0, which gives 14 and E_FAIL. The saved text
    // is restored either way.
    if (height < 1)
    {
        height = kFallbackRowHeight;
        result = E_FAIL;
    }
    SetTextInternal(saved, true);
    return result;
}

// --- Looks --------------------------------------------------------------------------------------

NVRESULT LListBoxItem::RefreshLook()
{
    const ControlRCPtr hold(this);
    // Enabled only when there is data and the row is not a separator, so an empty record disables
    // the row.
    SetEnabled(!mSeparator && mData);
    ShowStateLook();
    return S_OK;
}

void LListBoxItem::ShowStateLook()
{
    SelectLook(GetStateLookIndex());
    // The whole row is invalidated, because every look covers all of it.
    Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
}

std::uint32_t LListBoxItem::GetStateLookIndex()
{
    // A separator always shows look 13, ahead of the selection and enabled tests.
    if (mSeparator)
        return kListBoxItemSelectedDisabledLook;
    const bool selected = IsSelected();
    if (!IsEnabledInHierarchy(true))
        return selected ? kListBoxItemSelectedDisabledLook : kListBoxItemUnselectedDisabledLook;
    const std::uint32_t conditions = GetConditionFlags();
    // Either kMouseOver or kHot counts as hovering.
    const bool hover = (conditions & (kMouseOver | kHot)) != 0;
    const bool captured = (conditions & kCaptured) != 0;
    // A press shows only once it drags: a press that has not moved keeps the plain look.
    const bool pressed = captured && (conditions & kLeftDragging) != 0;
    std::uint32_t index = 0;
    // The cases: pressed and over the row gives 2; pressed and dragged off gives 1; hovering while
    // nothing is captured gives 1; hovering during a press that has not moved gives 0.
    if (pressed && hover)
        index = kListBoxItemPressedLook;
    else if (pressed || (hover && !captured))
        index = kListBoxItemHoverLook;
    // The offsets add up. An alternate, selected, pressed row over itself gives 2 + 3 + 7 = 12.
    if (mAlt)
        index += kListBoxItemAltOffset;
    if (selected)
        index += kListBoxItemSelectedOffset;
    return index;
}

LControl::String LListBoxItem::GetLookIndexName(std::uint32_t index)
{
    // std::size gives 14, so any larger index falls to the base's name.
    if (index < std::size(kListBoxItemLookNames))
        return String(kListBoxItemLookNames[index]);
    return LControl::GetLookIndexName(index);
}

void LListBoxItem::OnValueChanged()
{
    // The base runs first so the stored value is current when the look is chosen from it.
    LControl::OnValueChanged();
    ShowStateLook();
}

void LListBoxItem::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    LControl::OnConditionsChanged(conditions);
    const ControlRCPtr hold(this);
    // Read now: the handlers below change the conditions again, and the parameter with them.
    const std::uint32_t before = conditions ? conditions->oldConditions : 0;
    const std::uint32_t now = conditions ? conditions->newConditions : 0;
    // Only the look follows: an owner that disabled the row (a popup's disabled entry) keeps it so.
    ShowStateLook();
    // Nothing more happens unless the row has an editor and one of the two focus bits changed.
    if (!mEditor || !conditions || ((before ^ now) & (kHasFocus | kContainsFocus)) == 0)
        return;
    const bool focusGained = (now & kHasFocus) != 0 && (before & kHasFocus) == 0;
    const bool containsFocusGained = (now & kContainsFocus) != 0 && (before & kContainsFocus) == 0;
    // Gaining the focus with the editor hidden shows it. A change that gains kContainsFocus, such
    // as the focus moving from the row into the editor, keeps it. Every other focus change hides
    // it.
    if (focusGained && !mEditor->IsVisible(false))
        ShowEditor();
    else if (!containsFocusGained)
        mEditor->SetVisible(false);
}

LControl::String LListBoxItem::GetToolTipText()
{
    return IsLabelTextTruncated() ? GetText() : LControl::GetToolTipText();
}

// Does nothing, and does not call the base's handler.
void LListBoxItem::OnChildRemoved(const ControlRCPtr&, std::int32_t) {}

// --- Editing ------------------------------------------------------------------------------------

IListItemEditor* LListBoxItem::EditorInterface() const
{
    // Null without an editor, or when the editor child is not an IListItemEditor.
    return dynamic_cast<IListItemEditor*>(mEditor.Get());
}

NotificationDistributorRCPtr LListBoxItem::EditorDistributor() const
{
    // The editor control itself is taken as the distributor of its value notification.
    return NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(mEditor.Get()));
}

bool LListBoxItem::EditorIsComboBox() const
{
    const IListItemEditor* editor = EditorInterface();
    return editor != nullptr && editor->GetEditorKind() == IListItemEditor::kComboBox;
}

void LListBoxItem::ShowEditor()
{
    const ControlRCPtr editorControl = mEditor;
    // Shown under the focused row, the editor takes the focus.
    editorControl->SetNotFocusable(false);
    // The editor is made focusable again first, since TakeFocusFromEditor leaves it unfocusable.
    editorControl->SetVisible(true);
    LoadPendingChoices();
}

void LListBoxItem::LoadPendingChoices()
{
    IListItemEditor* editor = EditorInterface();
    if (editor == nullptr || editor->GetEditorKind() != IListItemEditor::kComboBox || !mChoicesPending)
        return;
    const RCPtr<IListItemEditor::ChoiceList> choices = AsChoiceList(mData);
    // With no handler object, the choices cannot be loaded silently, so they stay pending.
    if (!choices || !mItemHandlers)
        return;
    // Selecting the current choice is no commit: heard, it would replace the item's choice list
    // by its text.
    const auto load = [&]
    {
        CAutoNotificationDisabler<LListBoxItem> silenced(mItemHandlers, EditorDistributor(),
                                                         editor->GetValueNotificationName());
        editor->SetChoices(choices);
    };
    GetApplicationServices().RunWithWaitCursor(String(kLoadingChoicesCaption), load);
    // Cleared only after a load, so an early return above keeps the choices waiting for the next
    // show.
    mChoicesPending = false;
}

void LListBoxItem::TakeFocusFromEditor()
{
    const ControlRCPtr hold(this);
    // Making the editor unfocusable first means the focus lands on the row. The row's focus change
    // then hides the editor through OnConditionsChanged.
    if (mEditor)
        mEditor->SetNotFocusable(true);
    SetFocus(true);
}

NVRESULT LListBoxItem::OnEditorEvent(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    const ControlRCPtr hold(this);
    IListItemEditor* editor = EditorInterface();
    if (editor == nullptr)
        return 1;
    String text;
    switch (editor->GetEditorKind())
    {
    case IListItemEditor::kTextBox:
        text = mEditor->GetText();
        break;
    case IListItemEditor::kComboBox:
        text = editor->GetSelectedChoiceText();
        break;
    // The up-down holds a normalized value, and NormalizedToValue turns it back into the number
    // that is shown.
    case IListItemEditor::kNumericUpDown:
        // Whole numbers, whatever the places the up-down shows.
        text = String(mEditor->NormalizedToValue(mEditor->GetValue()), 0);
        break;
    }
    // The list box hears this through its NID_ITEM_EDITED registration on the row.
    PostNotificationNamed(NID_ITEM_EDITED, RCPtr<LRefCountedObject>(MakeWrapperStringable(text)));
    // Answers 1, which ends the dispatch, so no other handler of the row sees the value
    // notification.
    return 1;
}

NVRESULT LListBoxItem::SetEditorValue(const String& text)
{
    IListItemEditor* editor = EditorInterface();
    // This also fails before OnCreated, since the handler object does not exist until then.
    if (editor == nullptr || !mItemHandlers)
        return E_FAIL;
    const ControlRCPtr hold(this);
    const ControlRCPtr editorControl = mEditor;
    // The editor's value notification is off for this scope, so the text put in is not posted back
    // as an edit.
    CAutoNotificationDisabler<LListBoxItem> silenced(mItemHandlers, EditorDistributor(),
                                                     editor->GetValueNotificationName());
    switch (editor->GetEditorKind())
    {
    case IListItemEditor::kTextBox:
        editorControl->SetText(text);
        break;
    case IListItemEditor::kComboBox:
        editor->SetSelectedIndex(editor->SelectChoiceByText(text));
        break;
    case IListItemEditor::kNumericUpDown:
        // An empty text, as on a blank row, leaves the up-down's value as it is.
        if (!text.IsEmpty())
            editorControl->SetValue(editorControl->ValueToNormalized(text.ToDouble()));
        break;
    }
    return S_OK;
}

// --- Keys and focus -----------------------------------------------------------------------------

NVRESULT LListBoxItem::BubbleKey(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return E_INVALIDARG;
    const std::uint32_t word = key->GetKeyWord();
    // Only these two key words end the editing, and only when the row has an editor.
    if ((word == kListBoxItemEscapeKeyWord || word == kListBoxItemEnterKeyWord) && mEditor)
        TakeFocusFromEditor();
    // Whatever the editor leaves stops at the row: no hot key of the window or the application
    // acts on a key typed into it.
    return S_OK;
}

NVRESULT LListBoxItem::MoveFocus(const RCPtr<LKeyParam>& key)
{
    if (!key)
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    TakeFocusFromEditor();

    KeyCode code = key->GetKeyCode();
    // Shift decides the direction of the search for the next row.
    const bool shift = (code.keyWord & KeyCode::kShift) != 0;
    if ((code.keyWord & KeyCode::kCtrl) == 0)
    {
        bool onward = false;
        if (const ControlRCPtr parent = mParent)
        {
            if (const ControlRCPtr next = parent->GetNextFocusChild(hold, shift))
            {
                const std::int32_t from = parent->GetChildren().IndexOf(this, kTabOrder);
                const std::int32_t to = parent->GetChildren().IndexOf(next.Get(), kTabOrder);
                // For example, a Tab on the last row finds the first row, so to < from and the
                // move is not onward. A row with no parent or no next child is not onward either.
                onward = shift ? to < from : to > from;
            }
        }
        // At the end of the rows the next row would be the first again: Ctrl+Tab leaves the list
        // box instead.
        if (!onward)
            code = KeyCode(kListBoxItemTabVirtualKey,
                           kListBoxItemCtrlMask | (shift ? kListBoxItemShiftMask : 0));
    }
    // If the row did not end up with the focus, the key is dropped, still with S_OK.
    if (!mHasFocus)
        return S_OK;
    // The key, or its Ctrl+Tab replacement, is replayed on the row as a new key event.
    return OnKey(LKeyParam::Create(code, key->IsContained()));
}

// --- Pointer ------------------------------------------------------------------------------------

NVRESULT LListBoxItem::BeginMouseCapture(std::int32_t button, std::int32_t x, std::int32_t y)
{
    if (mHoverSelect && mParent)
    {
        // In hover-select mode the list box tracks the press; the row never captures.
        const ControlRCPtr parent = mParent;
        // The point is moved into the parent's coordinates by adding the row's position.
        return parent->BeginMouseCapture(button, RoundToInt32(x + mX), RoundToInt32(y + mY));
    }
    if (mEditor && mHasFocus)
    {
        // The focus is given up and taken again, so that it is gained anew and the editor shows.
        const ControlRCPtr hold(this);
        SetNotFocusable(true);
        SetNotFocusable(false);
        // With no other row to take it, the focus stayed: let it go here.
        if (mHasFocus)
            OnFocusLost();
        SetFocus(true);
    }
    return LControl::BeginMouseCapture(button, x, y);
}

// --- Creation -----------------------------------------------------------------------------------

NVRESULT LListBoxItem::ApplyCommonCreateParams()
{
    const ControlRCPtr parent = mParent;
    const RCPtr<LControlDescriptor> descriptor =
        parent ? parent->GetDescriptor() : RCPtr<LControlDescriptor>();
    const RCPtr<LCreateParamTable> params =
        descriptor ? descriptor->GetCreateParams() : RCPtr<LCreateParamTable>();
    // Answers 1 when there is no parent, no descriptor or no parameter table.
    if (!params)
        return 1;
    const String prefix(kListItemParamPrefix);
    LCreateParamTable::ParamMap rowParams;
    for (const auto& [identifier, param] : params->GetParams())
    {
        // Only the prefixed names are copied, each under its name without the prefix.
        if (identifier.StartsWith(prefix))
            rowParams.emplace(identifier.MidToEnd(prefix.GetLength()), param);
    }
    // A table of the row's own: the stripped names are no skin's parameter names.
    const RCPtr<LCreateParamTable> table = MakeRC<LCreateParamTable>(rowParams);
    const ControlRCPtr child = FindChildByName(String(kEditorChildName));
    const auto* editor = dynamic_cast<const IListItemEditor*>(child.Get());
    // Text box and combo editors read none of these parameters.
    if (editor == nullptr || editor->GetEditorKind() != IListItemEditor::kNumericUpDown)
        return 1;
    return ApplyNumericEditorParams(table, child);
}

NVRESULT LListBoxItem::ApplyNumericEditorParams(const RCPtr<LCreateParamTable>& params,
                                                const ControlRCPtr& upDown)
{
    if (!params || !upDown)
        return 1;
    IListItemEditor* editor = dynamic_cast<IListItemEditor*>(upDown.Get());
    String text;
    // A control that is not an IListItemEditor skips the places and the increment, but its range
    // is still set.
    if (params->GetValueText(String(L"DECIMAL_PLACES"), text) && editor != nullptr)
        editor->SetDecimalPlaces(text.ToInt());
    if (params->GetValueText(String(L"INCREMENT"), text) && editor != nullptr)
        editor->SetIncrement(text.ToDouble());
    double minimum = upDown->GetRangeMinimum();
    double maximum = upDown->GetRangeMaximum();
    bool bounds = false;
    // A bound that is missing keeps the up-down's current value. With only "RANGE_MIN" = 5, the
    // range becomes 5 to the old maximum.
    if (params->GetValueText(String(L"RANGE_MIN"), text))
    {
        minimum = text.ToDouble();
        bounds = true;
    }
    if (params->GetValueText(String(L"RANGE_MAX"), text))
    {
        maximum = text.ToDouble();
        bounds = true;
    }
    if (bounds)
        upDown->SetRange(minimum, maximum, upDown->GetScaleType());
    if (params->GetValueText(String(L"RANGE_TYPE"), text))
    {
        // A value below 2 sets the range again with the current bounds and the new scale type.
        const std::int32_t scaleType = text.ToInt();
        if (scaleType < 2)
            upDown->SetRange(upDown->GetRangeMinimum(), upDown->GetRangeMaximum(), scaleType);
    }
    return S_OK;
}

NVRESULT LListBoxItem::OnCreated()
{
    const ControlRCPtr hold(this);
    // Made first: every other method that silences or registers tests mItemHandlers.
    mItemHandlers = MakeRC<OwnHandlers>(this);
    mEditor = FindChildByName(String(kEditorChildName));
    // Every child except the editor is made unfocusable, so the focus can land only on the row or
    // its editor.
    for (std::uint32_t i = 0; i < mChildren.Count(); ++i)
    {
        const ControlRCPtr child = mChildren.GetAt(i, kInsertionOrder);
        if (child != mEditor)
            child->SetNotFocusable(true);
    }
    if (mEditor)
    {
        if (const IListItemEditor* editor = EditorInterface())
        {
            const NVRESULT registered = mItemHandlers->RegisterForNotification(
                &LListBoxItem::OnEditorEvent, EditorDistributor(), editor->GetValueNotificationName(), 0);
            // A failed registration throws, so a row whose edits would never reach the list box is
            // not created.
            ThrowIfFailed(registered, "NV::LListBoxItem::OnCreated", kListBoxItemSource, __LINE__);
        }
        // Hidden until the row gains the focus.
        mEditor->SetVisible(false);
    }
    // A row without an editor takes no focus at all.
    SetNotFocusable(!mEditor);
    return S_OK;
}
} // namespace NV
