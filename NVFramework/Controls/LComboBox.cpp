/*
 * Implements the combo box. The required child list box holds the items, an optional child text
 * box acts as the editable field, and mSelectedIndex mirrors the list's selection. Initialize
 * binds the children and subscribes the combo box's handlers to them, and OnCreated then fits the
 * list's size limits to the field. Opening measures the room above and below the field and places
 * the list on one side. Item activation, text-box validation and text setters all lead to
 * SetSelectedIndex, which updates the index and both texts and posts NID_SELECTION_CHANGE. Most
 * methods hold a reference to the control for the length of the call.
 */
#include "Controls/LComboBox.h"

#include "ControlBase/EventParams.h"
#include "Controls/LTextBox.h"
#include "Notification/LNotification.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/LWrapperStringable.h"
#include "Settings/LStringTable.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LLayoutDescriptor.h"
#include "System/LKeyParam.h"
#include "Utilities/Graphics/Geometry.h"

#include <algorithm>
#include <cmath>

namespace NV
{
namespace
{
// Source tag passed to ThrowIfFailed when a subscription in Initialize fails.
constexpr const char* kComboBoxSource = "NVFramework/Controls/ComboBox";
// Key words compared against LKeyParam::GetKeyWord in OnKeyHook and BubbleKey.
constexpr std::uint32_t kComboDownKey = 0x20280000;
constexpr std::uint32_t kComboEnterKey = 0x200D0000;
constexpr std::uint32_t kComboEscapeKey = 0x201B0000;

// True only on the step into focus: the focus bit is set now and was clear before.
bool FocusRose(const LConditionsParam& conditions)
{
    return (conditions.newConditions & LControl::kHasFocus) != 0 &&
           (conditions.oldConditions & LControl::kHasFocus) == 0;
}
} // namespace

// Item i of the new array wraps the i-th string of texts.
RCPtr<LRCPtrArray<LTaggableObject>> MakeStringDataArray(const StringArrayT<wchar_t, char>& texts)
{
    const RCPtr<LRCPtrArray<LTaggableObject>> array =
        LRCPtrArray<LTaggableObject>::Create(0, texts.GetCount());
    for (std::uint32_t i = 0; i < texts.GetCount(); ++i)
        array->Append(MakeWrapperStringable(*texts.GetAt(i)));
    return array;
}

LComboBox::LComboBox(const ControlRCPtr& parent, const String& name) : LDropDownControl(parent, name) {}

LComboBox::~LComboBox() = default;

// --- Dispatch ---------------------------------------------------------------------------------------

NVRESULT LComboBox::OnNotification(const NotificationDistributorRCPtr& sender,
                                   const ConstNotificationRCPtr& notification)
{
    return DispatchToOwnHandlers<LDropDownControl>(mComboHandlers, sender, notification);
}

NVRESULT LComboBox::OnDistributorGoingAway(const NotificationDistributorRCPtr& distributor, const wchar_t* id)
{
    EraseOwnHandlers(mComboHandlers, distributor, id);
    return LDropDownControl::OnDistributorGoingAway(distributor, id);
}

// --- Building ---------------------------------------------------------------------------------------

NVRESULT LComboBox::ApplyCommonCreateParams()
{
    // The base parameters are applied first and their result is returned. The index is read only
    // when the descriptor has create params containing INITIAL_SELECTED_INDEX; otherwise
    // mInitialSelectedIndex keeps its default of 0.
    const NVRESULT result = LDropDownControl::ApplyCommonCreateParams();
    const RCPtr<LCreateParamTable> params =
        mDescriptor ? mDescriptor->GetCreateParams() : RCPtr<LCreateParamTable>();
    String text;
    if (params && GetValueText(params, String(kInitialSelectedIndexParam), text))
        mInitialSelectedIndex = text.ToInt();
    return result;
}

NVRESULT LComboBox::Initialize()
{
    // If the base fails or there is no listBox child, Initialize fails before any handler is
    // registered.
    if (LDropDownControl::Initialize() < 0)
        return E_FAIL;
    mListBox = DynamicCast<LListBox>(FindChildByName(String(kListBoxName)));
    if (!mListBox)
        return E_FAIL;
    const ControlRCPtr hold(this);

    // The handler table must exist before subscribe uses it. subscribe throws through
    // ThrowIfFailed on a failed registration instead of returning an error.
    mComboHandlers = MakeRC<ComboHandlers>(this);
    const auto subscribe = [&](ComboHandlers::Member member, LControl* sender, const wchar_t* name)
    {
        ThrowIfFailed(mComboHandlers->RegisterForNotification(
                          member,
                          NotificationDistributorRCPtr(static_cast<LNotificationDistributor*>(sender)), name,
                          0),
                      "NV::LComboBox::Initialize", kComboBoxSource, __LINE__);
    };
    subscribe(&LComboBox::OnListVisibilityChange, mListBox.Get(), NID_VISIBLITY_CONDITION_CHANGE);
    subscribe(&LComboBox::OnListItemActivated, mListBox.Get(), NID_ITEM_ACTIVATED);
    // Without a text box, only the two list subscriptions exist. OnTextBoxNotification serves both
    // VALIDATING and TEXT_CHANGE.
    if (const RCPtr<LTextBox> box = GetTextBox())
    {
        subscribe(&LComboBox::OnTextBoxNotification, box.Get(), NID_TEXTBOX_VALIDATING);
        subscribe(&LComboBox::OnTextBoxValidated, box.Get(), NID_TEXTBOX_VALIDATED);
        subscribe(&LComboBox::OnTextBoxNotification, box.Get(), NID_TEXTBOX_TEXT_CHANGE);
        subscribe(&LComboBox::OnTextBoxFocusChange, box.Get(), NID_HAS_FOCUS_CONDITION_CHANGE);
    }

    // ShowDropDown hands a held press on to the list only when hover-select is on, so it is
    // switched on here, before any opening.
    mListBox->SetHoverSelect(true);
    ShowDropDown(false);
    if (const RCPtr<LStringTable> table = GetStringTable())
        mListBox->LoadItemsFromStrings(table);

    // The initial item is used only when its index is in range and the list accepts it. The texts
    // and mSelectedIndex are then set directly rather than through SetSelectedIndex, so no
    // NID_SELECTION_CHANGE is posted. For example, an initial index of 2 with 2 items selects
    // nothing, and mSelectedIndex stays -1.
    const std::int32_t initial = mInitialSelectedIndex;
    if (initial >= 0 && static_cast<std::uint32_t>(initial) < mListBox->GetItemCount() &&
        mListBox->SetSelectionRange(static_cast<std::uint32_t>(initial), -1, true) >= 0)
    {
        const String text = ItemText(static_cast<std::uint32_t>(initial));
        LControl::SetText(text);
        // The editable field shows the initial item too; it would otherwise stay empty while the
        // combo box holds a selection.
        if (const RCPtr<LTextBox> box = GetTextBox())
            box->SetText(text);
        mSelectedIndex = initial;
    }
    return S_OK;
}

NVRESULT LComboBox::OnCreated()
{
    // The base's result is ignored.
    LDropDownControl::OnCreated();
    if (!mListBox)
        return E_FAIL;
    const ControlRCPtr hold(this);
    ShowDropDown(false);

    const RCPtr<LControlDescriptor>& descriptor = mListBox->GetDescriptor();
    const RCPtr<LLayoutDescriptor> skinLayout =
        descriptor ? descriptor->GetLayout() : RCPtr<LLayoutDescriptor>();
    if (skinLayout)
    {
        SizeLimit minimum;
        SizeLimit maximum;
        // Only when the skin left the list's minimum or maximum width at 0 is the live width
        // minimum adjusted, and only a zero minimum is replaced. It becomes the field's width
        // truncated, so 120.7 gives 120.
        if ((skinLayout->xMinSize.absOffset == 0.0 || skinLayout->xMaxSize.absOffset == 0.0) &&
            mListBox->GetSizeLimits(0, minimum, maximum) >= 0)
        {
            if (minimum.absOffset == 0.0)
                minimum.absOffset = std::trunc(mWidth);
            mListBox->SetSizeLimits(0, minimum, maximum);
        }
        if ((skinLayout->yMinSize.absOffset == 0.0 || skinLayout->yMaxSize.absOffset == 0.0) &&
            mListBox->GetSizeLimits(1, minimum, maximum) >= 0)
        {
            // A zero height minimum becomes one row height, absolute and without reference or
            // relative part.
            if (minimum.absOffset == 0.0)
            {
                minimum.useReference = false;
                minimum.relOffset = 0.0f;
                minimum.absOffset = mListBox->GetRowHeight();
            }
            mListBox->SetSizeLimits(1, minimum, maximum);
        }
    }
    SizeLimit minimum;
    SizeLimit maximum;
    // FitHeightToItems runs only when the list has a positive height maximum, whether from the
    // skin or set above.
    if (mListBox->GetSizeLimits(1, minimum, maximum) >= 0 && maximum.absOffset > 0.0)
        mListBox->FitHeightToItems();
    return S_OK;
}

// --- Drop-down ------------------------------------------------------------------------------------

bool LComboBox::IsDropDownOpen()
{
    // Open means visible with a positive width and height, so a list that is shown but has zero
    // size counts as closed.
    if (!mListBox)
        return false;
    const RectT<double> rect = mListBox->GetRect();
    return mListBox->IsVisible(false) && rect.width > 0.0 && rect.height > 0.0;
}

void LComboBox::ShowDropDown(bool open)
{
    if (!mListBox)
        return;
    const ControlRCPtr hold(this);
    const RCPtr<LListBox> list = mListBox;
    // Closing only hides the list; its placement and selection stay as the last opening left them.
    if (!open)
    {
        list->SetVisible(false);
        return;
    }

    // Without a parent, the list is shown and focused without being measured, placed or given a
    // selection.
    if (mParent)
    {
        // Posted before the rows are counted, so items that receivers add here are measured.
        PostNotificationNamed(NID_DROPDOWN_OPENING);

        // top is the field's y in root coordinates. clientHeight comes from the root window, else
        // from the top-level control's rounded height, else it stays 0.
        const double top = GetOriginInRoot().y;
        double clientHeight = 0.0;
        if (const RCPtr<IRootWindow> rootWindow = GetTopRootWindowRef())
            clientHeight = rootWindow->GetWindowRectCached().height;
        else if (LControl* const topControl = GetTopLevelControl())
            clientHeight = RoundToInt32(topControl->GetRect().height);

        // The skin's maximum is in design units; the rest is in pixels.
        const RCPtr<LControlDescriptor>& descriptor = list->GetDescriptor();
        const RCPtr<LLayoutDescriptor> skinLayout =
            descriptor ? descriptor->GetLayout() : RCPtr<LLayoutDescriptor>();
        // Converts the skin's maximum to pixels with the list's effective scale; it is 0 when the
        // skin gives no layout.
        const double skinMaximum =
            skinLayout ? skinLayout->yMaxSize.absOffset * list->GetEffectiveScale() : 0.0;
        SizeLimit minimum;
        SizeLimit maximum;
        list->GetSizeLimits(1, minimum, maximum);
        const double liveMaximum = maximum.absOffset;
        const double rows = static_cast<double>(list->GetItemCount()) * list->GetRowHeight();
        // The free height on each side, less the margin. For example, top 500, field height 20 and
        // client height 700 give above 495 and below 175.
        const double above = top - kScreenMargin;
        const double below = clientHeight - (top + mHeight) - kScreenMargin;

        // The list opens downwards when all rows fit below or below is at least as large as above.
        // When both maxima are nonzero, a side that holds the skin maximum decides, checking below
        // first. For example, with rows 300, below 175, above 495 and a skin maximum of 200, the
        // list opens upwards.
        bool downwards = below >= rows || below >= above;
        if (liveMaximum != 0.0 && skinMaximum > 0.0)
        {
            if (below >= skinMaximum)
                downwards = true;
            else if (above >= skinMaximum)
                downwards = false;
        }
        const double room = downwards ? below : above;

        // With a skin maximum, the height maximum is that value capped by the room. Without one,
        // it is the room when the rows would overflow it, else 0. For example, a skin maximum of
        // 200 with room 495 gives 200; rows 100 with room 175 and no skin maximum gives 0.
        maximum.absOffset = skinMaximum > 0.0 ? std::min(room, skinMaximum) : (rows > room ? room : 0.0);
        list->SetSizeLimits(1, minimum, maximum);

        PositionPlacement position;
        PlacementReference size;
        list->GetPlacement(1, position, size);
        // With the parent as reference, opening downwards uses anchor 0 at relative offset 1, and
        // opening upwards uses anchor 1 at relative offset 0.
        position.anchor = downwards ? 0.0f : 1.0f;
        position.kind = ReferenceKind::Parent;
        position.referenceName = String();
        position.relOffset = downwards ? 1.0f : 0.0f;
        position.absOffset = 0.0;
        position.docked = false;
        size.kind = ReferenceKind::Self;
        size.referenceName = String();
        size.relOffset = 0.0f;
        // The height is absolute: the smaller of all rows and the room, so rows 300 with room 495
        // gives 300.
        size.absOffset = std::min(rows, room);
        list->SetPlacement(1, position, size);
        list->FitHeightToItems();

        // The lowest item of the field's text is the one shown selected.
        bool found = false;
        // Scans every index from the last down to 0 without stopping, so each match is selected in
        // turn and the match with the lowest index is selected last. Items without data never
        // match, even against an empty field text.
        for (std::uint32_t i = list->GetItemCount(); i-- > 0;)
        {
            if (list->GetItemData(i) && ItemText(i) == GetText())
            {
                list->SetSelectionRange(i, -1, true);
                list->EnsureItemVisible(i);
                found = true;
            }
        }
        // When nothing matches and the list has items, item 0 is selected and scrolled into view.
        if (!found && list->GetItemCount() > 0)
        {
            list->SetSelectionRange(0, -1, true);
            list->EnsureItemVisible(0);
        }
    }
    list->SetVisible(true);

    // A press on the field that is still held goes on in the list: dragging onto an item and
    // letting go there chooses it.
    if (list->IsHoverSelect() && IsPressed(LMouseButtonParam::kLeft))
        list->BeginMouseCapture(LMouseButtonParam::kLeft, RoundToInt32(mPressX), RoundToInt32(mPressY));
    list->SetFocus(true);
}

void LComboBox::OnConditionsChanged(const RCPtr<LConditionsParam>& conditions)
{
    // Stored before the base opens the list, which hands the press on at this point.
    if (conditions && (conditions->newConditions & kLeftPressed) != 0 &&
        (conditions->oldConditions & kLeftPressed) == 0)
    {
        const RectT<double> at = mListBox ? mListBox->GetRect() : RectT<double>{};
        mPressX = conditions->pressX - mX - at.x;
        mPressY = conditions->pressY - mY - at.y;
    }
    const ControlRCPtr hold(this);
    LDropDownControl::OnConditionsChanged(conditions);
    UpdateLook();
}

void LComboBox::UpdateLook()
{
    // For example, closed, focused and with the pointer over the field gives 1 + 2 = 3, which is
    // COMBO_CLOSED_HOVER_FOCUSED.
    std::uint32_t look = 0;
    if (!IsEnabledInHierarchy(true))
        look = 6;
    else if (IsDropDownOpen())
        look = IsMouseOver() ? 5 : 4;
    else
        look = (HasOrContainsFocus() ? 1 : 0) + (IsMouseOver() ? 2 : 0);
    SelectLook(look);
}

LControl::String LComboBox::GetLookIndexName(std::uint32_t index)
{
    // kLookNames covers indices 0 to 6; any higher index goes to the base.
    if (index < std::size(kLookNames))
        return String(kLookNames[index]);
    return LDropDownControl::GetLookIndexName(index);
}

LControl::String LComboBox::GetToolTipText()
{
    return IsLabelTextTruncated() ? GetText() : LDropDownControl::GetToolTipText();
}

// --- Keys -------------------------------------------------------------------------------------------

NVRESULT LComboBox::OnKeyHook(const RCPtr<LKeyParam>& key)
{
    // A null key is not handled and gives 1.
    if (!key)
        return 1;
    const ControlRCPtr hold(this);
    const std::uint32_t word = key->GetKeyWord();
    // Down and Enter open the list only while it is closed or there is no list; in the second case
    // ShowDropDown does nothing, yet 0 is still returned. Escape closes only an open list.
    if (!mListBox || !IsDropDownOpen())
    {
        if (word == kComboDownKey || word == kComboEnterKey)
        {
            ShowDropDown(true);
            return S_OK;
        }
    }
    else if (word == kComboEscapeKey)
    {
        ShowDropDown(false);
        return S_OK;
    }
    return 1;
}

NVRESULT LComboBox::BubbleKey(const RCPtr<LKeyParam>& key)
{
    // Returns 0 for every key, Escape or not.
    if (key && key->GetKeyWord() == kComboEscapeKey)
        ShowDropDown(false);
    return S_OK;
}

// --- Selection and text ---------------------------------------------------------------------------

NVRESULT LComboBox::SetSelectedIndex(std::int32_t index)
{
    // Without a list, the index is reset and -1 returned.
    if (!mListBox)
    {
        mSelectedIndex = -1;
        return -1;
    }
    const ControlRCPtr hold(this);
    // A negative index clears the list's selection, but the control's text and the text box keep
    // their text.
    if (index < 0)
    {
        mSelectedIndex = -1;
        mListBox->ClearSelection();
        return -1;
    }
    // When the list rejects the index, mSelectedIndex becomes -1 while the list's selection and
    // both texts stay as they were.
    if (mListBox->SetSelectionRange(static_cast<std::uint32_t>(index), index, true) < 0)
    {
        mSelectedIndex = -1;
        return -1;
    }
    // previous is read before the assignment, so the notification is posted only when the index
    // differs. Selecting the current item again still rewrites both texts.
    const std::int32_t previous = mSelectedIndex;
    mSelectedIndex = index;
    const String text = ItemText(static_cast<std::uint32_t>(index));
    SetTextInternal(text, true);
    if (const RCPtr<LTextBox> box = GetTextBox())
        box->SetText(text);
    if (index != previous)
        PostNotificationNamed(NID_SELECTION_CHANGE);
    return index;
}

NVRESULT LComboBox::SetText(const String& text)
{
    const ControlRCPtr hold(this);
    // With a text box, SelectOrAddText may already select or add an item. Afterwards, a false from
    // SetTextInternal returns 1, and otherwise FindItemByText looks the selection up again and
    // clears it when nothing matches.
    if (const RCPtr<LTextBox> box = GetTextBox())
    {
        box->SetText(text);
        SelectOrAddText(text);
    }
    if (!SetTextInternal(text, true))
        return 1;
    SetSelectedIndex(mListBox ? mListBox->FindItemByText(text, false) : -1);
    return S_OK;
}

void LComboBox::SelectOrAddText(const String& text)
{
    // When nothing matches, SelectItemByText's -1 clears the selection. Only then, with
    // add-typed-text on and a non-empty text, is a new item appended and selected.
    SetSelectedIndex(mListBox ? mListBox->SelectItemByText(text, -1, false) : -1);
    if (mSelectedIndex >= 0 || !mAddTypedText || text.IsEmpty())
        return;
    const NVRESULT added = AddItemText(text);
    if (added >= 0)
        SetSelectedIndex(added);
}

LControl::String LComboBox::ItemText(std::uint32_t index)
{
    const ItemData& data = GetItemData(index);
    return data ? data->ToString() : String();
}

// --- Items ------------------------------------------------------------------------------------------

std::int32_t LComboBox::SetItemCount(std::uint32_t count)
{
    if (!mListBox)
        return E_FAIL;
    const ControlRCPtr hold(this);
    // The list's result is returned even when negative. The selection is cleared only when it
    // pointed past the new count: with count 3, selection 4 is cleared and selection 2 is kept.
    const std::int32_t result = mListBox->SetItemCount(count);
    if (mSelectedIndex >= 0 && static_cast<std::uint32_t>(mSelectedIndex) >= count)
        SetSelectedIndex(-1);
    // An open list is placed anew so its height follows the new count.
    if (IsDropDownOpen())
        ShowDropDown(true);
    return result;
}

NVRESULT LComboBox::SetItems(const StringArrayT<wchar_t, char>& texts)
{
    const RCPtr<ItemArray> items = MakeStringDataArray(texts);
    const NVRESULT result = SetItems(items);
    // Let go of from the last: a pointer array gives its entries up from the first, moving the
    // rest down each time.
    RCPtr<LTaggableObject> last;
    while (items->GetCount() > 0)
        items->RemoveLast(last);
    return result;
}

NVRESULT LComboBox::SetItems(const RCPtr<ItemArray>& items)
{
    if (!items)
        return E_INVALIDARG;
    if (!mListBox)
        return E_FAIL;
    const ControlRCPtr hold(this);
    mListBox->SetItems(items);
    // The array's own text is empty for arrays from MakeStringDataArray, so only an item whose
    // text is empty would be selected then.
    SetSelectedIndex(mListBox->SelectItemByText(items->ToString(), -1, true));
    return S_OK;
}

NVRESULT LComboBox::AddItemText(const String& text)
{
    const RCPtr<LTaggableObject> data = MakeWrapperStringable(text);
    if (!data)
        return E_INVALIDARG;
    if (!mListBox)
        return E_FAIL;
    // The new item goes at the current count, that is, at the end.
    return InsertItem(mListBox->GetItemCount(), ItemData(data));
}

NVRESULT LComboBox::InsertItem(std::uint32_t index, const ItemData& data)
{
    if (!data)
        return E_INVALIDARG;
    if (!mListBox)
        return E_FAIL;
    const ControlRCPtr hold(this);
    const NVRESULT inserted = mListBox->InsertItemData(index, data);
    if (inserted < 0)
        return inserted;
    // An insert at or before the selection moves it with its item, without a notification; for
    // example, selection 2 with an insert at 1 becomes 3. With no selection, a new item whose text
    // exactly equals the control's text is selected.
    if (mSelectedIndex >= inserted)
        ++mSelectedIndex;
    else if (mSelectedIndex < 0 && data->ToString() == GetText())
        SetSelectedIndex(inserted);
    return inserted;
}

NVRESULT LComboBox::AppendItem(const ItemData& data)
{
    return InsertItem(GetItemCount(), data);
}

NVRESULT LComboBox::SetItemText(std::uint32_t index, const String& text)
{
    if (!mListBox || index >= mListBox->GetItemCount())
        return E_INVALIDARG;
    const ControlRCPtr hold(this);
    const NVRESULT result = mListBox->SetItemData(index, ItemData(MakeWrapperStringable(text)));
    // Only when the index is the selection do the control's text and the text box change; the
    // selected index stays and no notification is posted.
    if (static_cast<std::int32_t>(index) == mSelectedIndex)
    {
        SetTextInternal(text, true);
        if (const RCPtr<LTextBox> box = GetTextBox())
            box->SetText(text);
    }
    return result;
}

const LComboBox::ItemData& LComboBox::GetItemData(std::uint32_t index)
{
    // A shared static empty pointer, so a reference can be returned even without a list.
    static const ItemData kNoData;
    return mListBox ? mListBox->GetItemData(index) : kNoData;
}

std::uint32_t LComboBox::GetItemCount()
{
    return mListBox ? mListBox->GetItemCount() : 0;
}

// --- Text box ---------------------------------------------------------------------------------------

RCPtr<LTextBox> LComboBox::GetTextBox() const
{
    return DynamicCast<LTextBox>(FindChildByName(String(kTextBoxName)));
}

bool LComboBox::HasTextBox() const
{
    return static_cast<bool>(GetTextBox());
}

NVRESULT LComboBox::SetTextBoxReadOnly(bool readOnly)
{
    const RCPtr<LTextBox> box = GetTextBox();
    if (!box)
        return E_FAIL;
    box->SetReadOnly(readOnly);
    return S_OK;
}

void LComboBox::EnableAddTypedText()
{
    // Without a text box the flag is left as it is.
    if (HasTextBox())
        mAddTypedText = true;
}

// --- List-row editor ------------------------------------------------------------------------------

const wchar_t* LComboBox::GetValueNotificationName() const
{
    return NID_SELECTION_CHANGE;
}

NVRESULT LComboBox::RemoveAllChoices()
{
    // Every index is at or past a count of 0, so SetItemCount also clears any selection.
    return SetItemCount(0) >= 0 ? S_OK : E_FAIL;
}

NVRESULT LComboBox::SetChoices(const RCPtr<ChoiceList>& choices)
{
    return SetItems(choices);
}

std::int32_t LComboBox::SelectChoiceByText(const String& text)
{
    if (!mListBox)
        return -1;
    // Matches case-exactly and selects the item in the list only; mSelectedIndex is not changed.
    // Any negative answer becomes -1.
    const NVRESULT found = mListBox->SelectItemByText(text, -1, true);
    return found >= 0 ? found : -1;
}

LControl::String LComboBox::GetSelectedChoiceText() const
{
    // Reads mSelectedIndex, not the list's current item, so hovering in an open list does not
    // change the answer.
    if (!mListBox || mSelectedIndex < 0)
        return String();
    const ItemData& data = mListBox->GetItemData(static_cast<std::uint32_t>(mSelectedIndex));
    return data ? data->ToString() : String();
}

// --- Handlers ---------------------------------------------------------------------------------------

NVRESULT LComboBox::OnListVisibilityChange(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    UpdateLook();
    return 0;
}

NVRESULT LComboBox::OnListItemActivated(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    if (!mListBox)
        return 1;
    // Per the header, in hover-select mode the list's end index is the item under the pointer. An
    // index outside the list clears the selection instead.
    const std::int32_t current = mListBox->GetEndIndex();
    SetSelectedIndex(current >= 0 && static_cast<std::uint32_t>(current) < mListBox->GetItemCount() ? current
                                                                                                    : -1);
    return 1;
}

NVRESULT LComboBox::OnTextBoxNotification(const NotificationDistributorRCPtr&,
                                          const ConstNotificationRCPtr& notification)
{
    // Reposted on the combo box with the same id and payload.
    if (notification)
        PostNotificationNamed(notification->GetID(), notification->GetPayload());
    return 0;
}

NVRESULT LComboBox::OnTextBoxValidated(const NotificationDistributorRCPtr&,
                                       const ConstNotificationRCPtr& notification)
{
    if (!notification)
        return 0;
    const ControlRCPtr hold(this);
    // A payload that is not LTextValidationParams selects nothing but is still reposted.
    if (const auto* params = dynamic_cast<const LTextValidationParams*>(notification->GetPayload().Get()))
        SelectOrAddText(params->text);
    PostNotificationNamed(NID_TEXTBOX_VALIDATED, notification->GetPayload());
    return 0;
}

NVRESULT LComboBox::OnTextBoxFocusChange(const NotificationDistributorRCPtr&,
                                         const ConstNotificationRCPtr& notification)
{
    const auto* conditions =
        notification ? dynamic_cast<const LConditionsParam*>(notification->GetPayload().Get()) : nullptr;
    // The list closes only on the step into focus, not on other condition changes.
    if (conditions != nullptr && FocusRose(*conditions))
        ShowDropDown(false);
    return 0;
}
} // namespace NV
