/*
 * Edits the non-client list of a look: a name combo picks a registered list (item 0 stands for no
 * list), a second combo picks which of its docked parts is shown, and the docking switches, offset
 * boxes and an embedded part panel edit that docked part. LoadNonClientList fills every control
 * inside a loading scope, so the handlers that the filling triggers return at once;
 * UpdateDockingLabels then shows the chosen docked part. An edit goes through OnDockingChange, or
 * through the add, remove and rename actions. Each builds a new docked-part array, finds or
 * creates the list that matches it, reloads the panel from that list and posts a value change. In
 * override mode the override switch decides whether GetNonClientList hands out the current list or
 * the empty handle.
 */
#include "SkinEditor/LNonClientListEditPanel.h"

#include "ControlBase/EventParams.h"
#include "Controls/LButton.h"
#include "Controls/LComboBox.h"
#include "Controls/LLabel.h"
#include "Controls/LListBox.h"
#include "Controls/LNumericUpDown.h"
#include "Notification/NotificationNames.h"
#include "Settings/LStringTable.h"
#include "SkinEditor/LPartEditPanel.h"
#include "SkinEditor/LabelFormat.h"
#include "SkinModel/LMenuDescriptor.h"
#include "Utilities/Storage/InternString.h"

#include <algorithm>

namespace NV
{
namespace
{
// Function name, source name and line passed to ErrorText when the rename command cannot be
// interned in InitializeEditor.
constexpr const char* kListInitializeFunction = "NV::LNonClientListEditPanel::Initialize";
constexpr const char* kListPanelSource = "NVFramework/Controls/NonClientListEditPanel";
constexpr int kListRenameHandlerLine = 109;

// True only for a present control that is the sender itself. The empty sender that
// LoadNonClientList and UpdateDockingLabels pass never matches, so their layout calls never count
// as a click on a switch.
bool IsFrom(const NotificationDistributorRCPtr& sender, const ControlRCPtr& control)
{
    return control && sender.Get() == static_cast<const LNotificationDistributor*>(control.Get());
}

// Turns the box's normalized position back into its value, then through ToWholeNumber into the
// integer a placement field holds.
std::int32_t ReadWholeNumber(const RCPtr<LNumericUpDown>& box)
{
    return LNonClientListEditPanel::ToWholeNumber(box->NormalizedToValue(box->GetValue()));
}

// Inverse of ReadWholeNumber: the value is stored as the box's normalized position. Callers write
// inside a loading scope, so the box's own value change is ignored by OnDockingChange.
void WriteNumber(const RCPtr<LNumericUpDown>& box, double value)
{
    box->SetValue(box->ValueToNormalized(value));
}
} // namespace

LNonClientListEditPanel::LNonClientListEditPanel(const ControlRCPtr& parent, const String& name)
    : LEditorControl(parent, name)
{
}

LNonClientListEditPanel::~LNonClientListEditPanel() = default;

NVRESULT LNonClientListEditPanel::ReleaseSelfReferences()
{
    // Undoes the self-reference taken in InitializeEditor, and only while this panel is still the
    // combo's menu receiver. mIsMenuReceiver keeps it to one RemoveSelfReference per
    // AddSelfReference, and the combo's receiver is cleared before the reference is dropped.
    if (mIsMenuReceiver && mComboTextBoxName &&
        mComboTextBoxName->GetMenuCommandReceiver().Get() == static_cast<LNotificationReceiver*>(this))
    {
        mIsMenuReceiver = false;
        mComboTextBoxName->SetMenuCommandReceiver(RCPtr<LNotificationReceiver>());
        RemoveSelfReference();
    }
    return LEditorControl::ReleaseSelfReferences();
}

// --- Initialize ----------------------------------------------------------------------------------

EditorControl::ChildTable LNonClientListEditPanel::GetChildTable()
{
    // Paths are relative to this panel, and a slash steps into a named child. Each entry binds the
    // control found at its path to the member it names.
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LNonClientListEditPanel::mPanelHeader>(L"panelHeader"),
        EditorControl::Child<&LNonClientListEditPanel::mPanelNameCollapseButton>(L"panelNameCollapseButton"),
        EditorControl::Child<&LNonClientListEditPanel::mButtonOverrideNonClientList>(
            L"panelHeader/buttonOverrideNonClientList"),
        EditorControl::Child<&LNonClientListEditPanel::mComboTextBoxName>(
            L"panelNameCollapseButton/comboTextBoxName"),
        EditorControl::Child<&LNonClientListEditPanel::mButtonExpandCollapse>(
            L"panelNameCollapseButton/buttonExpandCollapse"),
        EditorControl::Child<&LNonClientListEditPanel::mPanelDockedPartSelection>(
            L"panelDockedPartSelection"),
        EditorControl::Child<&LNonClientListEditPanel::mPanelEditNonClientList>(L"panelEditNonClientList"),
        EditorControl::Child<&LNonClientListEditPanel::mButtonAddDockedPart>(
            L"panelDockedPartSelection/buttonAddDockedPart"),
        EditorControl::Child<&LNonClientListEditPanel::mComboBoxShowDockedPart>(
            L"panelDockedPartSelection/comboBoxShowDockedPart"),
        EditorControl::Child<&LNonClientListEditPanel::mLabelNumberDockedParts>(
            L"panelDockedPartSelection/labelNumberDockedParts"),
        EditorControl::Child<&LNonClientListEditPanel::mButtonRemoveDockedPart>(
            L"panelDockedPartSelection/buttonRemoveDockedPart"),
        EditorControl::Child<&LNonClientListEditPanel::mPanelDocking>(L"panelEditNonClientList/panelDocking"),
        EditorControl::Child<&LNonClientListEditPanel::mPanelPart>(L"panelEditNonClientList/panelPart"),
        EditorControl::Child<&LNonClientListEditPanel::mButtonEnabledBottom>(
            L"panelEditNonClientList/panelDocking/buttonEnabledBottom"),
        EditorControl::Child<&LNonClientListEditPanel::mButtonEnabledHeight>(
            L"panelEditNonClientList/panelDocking/buttonEnabledHeight"),
        EditorControl::Child<&LNonClientListEditPanel::mButtonEnabledLeft>(
            L"panelEditNonClientList/panelDocking/buttonEnabledLeft"),
        EditorControl::Child<&LNonClientListEditPanel::mButtonEnabledRight>(
            L"panelEditNonClientList/panelDocking/buttonEnabledRight"),
        EditorControl::Child<&LNonClientListEditPanel::mButtonEnabledTop>(
            L"panelEditNonClientList/panelDocking/buttonEnabledTop"),
        EditorControl::Child<&LNonClientListEditPanel::mButtonEnabledWidth>(
            L"panelEditNonClientList/panelDocking/buttonEnabledWidth"),
        EditorControl::Child<&LNonClientListEditPanel::mNumericUpDownDockingBottom>(
            L"panelEditNonClientList/panelDocking/numericUpDownDockingBottom"),
        EditorControl::Child<&LNonClientListEditPanel::mNumericUpDownDockingHeight>(
            L"panelEditNonClientList/panelDocking/numericUpDownDockingHeight"),
        EditorControl::Child<&LNonClientListEditPanel::mNumericUpDownDockingLeft>(
            L"panelEditNonClientList/panelDocking/numericUpDownDockingLeft"),
        EditorControl::Child<&LNonClientListEditPanel::mNumericUpDownDockingRight>(
            L"panelEditNonClientList/panelDocking/numericUpDownDockingRight"),
        EditorControl::Child<&LNonClientListEditPanel::mNumericUpDownDockingTop>(
            L"panelEditNonClientList/panelDocking/numericUpDownDockingTop"),
        EditorControl::Child<&LNonClientListEditPanel::mNumericUpDownDockingWidth>(
            L"panelEditNonClientList/panelDocking/numericUpDownDockingWidth")};
    return children;
}

NVRESULT LNonClientListEditPanel::InitializeEditor()
{
    // The steps below and every handler use these members.
    BindChildren(GetChildTable());
    mButtonExpandCollapse->SetAutoValueSet(true);

    // Edge offsets may be negative and run from -kOffsetLimit to kOffsetLimit with no decimals.
    // Width and height start at 1.
    for (const RCPtr<LNumericUpDown>* box : {&mNumericUpDownDockingTop, &mNumericUpDownDockingLeft,
                                             &mNumericUpDownDockingBottom, &mNumericUpDownDockingRight})
        (*box)->SetRange(-kOffsetLimit, kOffsetLimit, 0);
    mNumericUpDownDockingWidth->SetRange(1, kOffsetLimit, 0);
    mNumericUpDownDockingHeight->SetRange(1, kOffsetLimit, 0);

    // Both the override switch and the expand button only change which sections are open, and
    // OnSectionButtonChange handles both.
    const Member sections = &LNonClientListEditPanel::OnSectionButtonChange;
    SubscribeIfPresent(sections, ControlRCPtr(mButtonOverrideNonClientList), NID_VALUE_CHANGE);
    SubscribeIfPresent(sections, ControlRCPtr(mButtonExpandCollapse), NID_VALUE_CHANGE);
    // A newly chosen name reloads the whole panel from the list of that name.
    SubscribeIfPresent(&LNonClientListEditPanel::OnChildValueChange, ControlRCPtr(mComboTextBoxName),
                       NID_SELECTION_CHANGE);
    // Choosing another docked part only refreshes the docking fields and the part panel; the list
    // stays the same.
    SubscribeIfPresent(&LNonClientListEditPanel::UpdateDockingLabels, ControlRCPtr(mComboBoxShowDockedPart),
                       NID_SELECTION_CHANGE);
    // Every switch, box and the part panel feed one handler, which rebuilds the shown docked part
    // from all of them at once.
    const Member docking = &LNonClientListEditPanel::OnDockingChange;
    for (const RCPtr<LButton>* button : {&mButtonEnabledBottom, &mButtonEnabledHeight, &mButtonEnabledLeft,
                                         &mButtonEnabledRight, &mButtonEnabledTop, &mButtonEnabledWidth})
        SubscribeIfPresent(docking, ControlRCPtr(*button), NID_VALUE_CHANGE);
    for (const RCPtr<LNumericUpDown>* box :
         {&mNumericUpDownDockingTop, &mNumericUpDownDockingLeft, &mNumericUpDownDockingBottom,
          &mNumericUpDownDockingRight, &mNumericUpDownDockingWidth, &mNumericUpDownDockingHeight})
        SubscribeIfPresent(docking, ControlRCPtr(*box), NID_VALUE_CHANGE);
    SubscribeIfPresent(docking, ControlRCPtr(mPanelPart), NID_VALUE_CHANGE);
    SubscribeIfPresent(&LNonClientListEditPanel::OnAddRemoveClick, ControlRCPtr(mButtonAddDockedPart),
                       NID_LEFT_CLICK);
    SubscribeIfPresent(&LNonClientListEditPanel::OnAddRemoveClick, ControlRCPtr(mButtonRemoveDockedPart),
                       NID_LEFT_CLICK);

    // The name combo gets a one-item context menu for renaming a list. The panel becomes its
    // command receiver only once, holding a self-reference that ReleaseSelfReferences gives back.
    const auto menu = MakeRC<LMenuDescriptor>();
    menu->InsertNewItem(0, String(kRenameItemText), String(kRenameCommand), true, false);
    mComboTextBoxName->SetContextMenu(menu);
    if (mComboTextBoxName->GetMenuCommandReceiver().Get() != static_cast<LNotificationReceiver*>(this))
    {
        mComboTextBoxName->SetMenuCommandReceiver(RCPtr<LNotificationReceiver>(this));
        AddSelfReference();
        mIsMenuReceiver = true;
    }
    // The menu hands the chosen entry to its receiver with no sender.
    const wchar_t* const renameId = InternString(kRenameCommand);
    // The handler is keyed by the interned command string, so a missing or empty string raises a
    // failed result rather than registering an unusable key.
    if (renameId == nullptr || *renameId == L'\0')
        ThrowFailedResult(ErrorText(kFailedResult, FormatResult(E_FAIL), kListInitializeFunction,
                                    kListPanelSource, kListRenameHandlerLine));
    // The null sender matches the menu, which delivers the chosen item without one.
    GetEditorHandlers()->Add(nullptr, renameId, &LNonClientListEditPanel::OnRenameComponent);
    return S_OK;
}

// --- Loading -------------------------------------------------------------------------------------

void LNonClientListEditPanel::FillNames()
{
    // Named lists only, with the no-list entry put first. Index 0 therefore always means no list,
    // and a list name is at index 1 or later.
    Names names;
    LNonClientList::GetNamedNames(names, false);
    names.InsertAt(0, String(kNoListItem));
    mComboTextBoxName->SetItems(names);
}

void LNonClientListEditPanel::ShowName(const String& name)
{
    // A content name is shown as typed text with no item selected, and the combo's item list is
    // not searched for it.
    if (RegistryNames::IsContentName(name))
    {
        mComboTextBoxName->SetSelectedIndex(-1);
        mComboTextBoxName->SetText(name);
        return;
    }
    const RCPtr<LListBox>& list = mComboTextBoxName->GetListBox();
    // Item 0 stands for no list: a list is never shown as it.
    std::int32_t index = list ? list->FindItemByText(name, true) : -1;
    // A list that happens to carry the no-list entry's text is shown as text, so it is never taken
    // for no list.
    if (index == 0)
        index = -1;
    mComboTextBoxName->SetSelectedIndex(index);
    if (index < 0)
        mComboTextBoxName->SetText(name);
}

NVRESULT LNonClientListEditPanel::LoadNonClientList(const ConstRCPtr<LNonClientList>& list, bool overrideMode,
                                                    bool overridden)
{
    // Without a bound part panel the other children may be missing too, so nothing is touched.
    if (!mPanelPart)
        return E_FAIL;
    // Keeps the panel alive while the calls below can reach notification handlers.
    const ControlRCPtr hold(this);
    {
        // Every control set inside this scope raises changes that the handlers ignore, so loading
        // never posts a value change.
        const CLoadingScope loading(*this);
        mOverrideMode = overrideMode;
        // In normal mode the switch is on and shrunk out of view, so the list always counts. In
        // override mode it starts off and is set by the cases below.
        if (!overrideMode)
        {
            mButtonOverrideNonClientList->SetChecked(true);
            mButtonOverrideNonClientList->ShrinkToMinimum(kHorizontalAxis);
        }
        else
        {
            mButtonOverrideNonClientList->SetChecked(false);
            mButtonOverrideNonClientList->GrowToMaximum(kHorizontalAxis);
        }
        FillNames();

        // With no list, or a list without docked parts: no-list is selected and the docked-part
        // section is hidden.
        const std::uint32_t count = list ? list->GetDockedParts().GetCount() : 0;
        if (count == 0)
        {
            mComboTextBoxName->SetSelectedIndex(0);
            mComboBoxShowDockedPart->SetSelectedIndex(-1);
            mButtonExpandCollapse->SetChecked(false);
            mButtonExpandCollapse->SetVisible(false);
            // An override given as an empty list is kept as the shared empty list, with its switch
            // on, so the slot still overrides with nothing. Otherwise nothing is current.
            if (overrideMode && list)
            {
                mCurrentList = LNonClientList::EmptyNonClientList();
                mButtonOverrideNonClientList->SetChecked(true);
            }
            else
            {
                mCurrentList = nullptr;
            }
        }
        else
        {
            // In override mode a list with parts shows its switch as the caller's overridden flag.
            if (overrideMode)
                mButtonOverrideNonClientList->SetChecked(overridden);
            mButtonExpandCollapse->SetVisible(true);
            mCurrentList = list;
            ShowName(list->GetName());

            String pattern;
            if (const RCPtr<LStringTable> table = mLabelNumberDockedParts->GetStringTable())
                table->GetString(L"LABEL", pattern);
            // The skin's text is a pattern, never a printf format.
            mLabelNumberDockedParts->SetText(FormatLabel(pattern, {count}));

            // Items are numbered from 1 for the user: with three parts the combo holds the items
            // for 1, 2 and 3 at indices 0 to 2.
            mComboBoxShowDockedPart->SetItemCount(count);
            // At least one docked part must remain, so removing is disabled when only one is left.
            mButtonRemoveDockedPart->SetEnabled(count > 1);
            for (std::uint32_t i = 0; i < count; ++i)
                mComboBoxShowDockedPart->SetItemText(i, String::Format(kDockedPartItemFormat, i + 1));
            // An earlier selection is kept. ShownDockedPart clamps it if the new list is shorter.
            if (mComboBoxShowDockedPart->GetSelectedIndex() < 0)
                mComboBoxShowDockedPart->SetSelectedIndex(0);
        }
        // Empty sender: the sections are laid out, and the override-switch branch there is
        // skipped.
        OnSectionButtonChange(NotificationDistributorRCPtr(), ConstNotificationRCPtr());
    }
    // Runs after the loading scope closes, because UpdateDockingLabels returns at once while
    // loading.
    if (mCurrentList)
        UpdateDockingLabels(NotificationDistributorRCPtr(), ConstNotificationRCPtr());
    return S_OK;
}

NVRESULT LNonClientListEditPanel::GetNonClientList(ConstRCPtr<LNonClientList>& list) const
{
    // A switched-off override slot yields the empty handle. Otherwise the current list is
    // returned, which may be empty in normal mode or the shared empty list in override mode.
    if (mOverrideMode && !IsChecked(ControlRCPtr(mButtonOverrideNonClientList)))
        list = nullptr;
    else
        list = mCurrentList;
    return S_OK;
}

std::int32_t LNonClientListEditPanel::ShownDockedPart() const
{
    // -1 without a list or a selector. For a list with no parts, count - 1 is -1, so the result is
    // below zero too.
    if (!mCurrentList || !mComboBoxShowDockedPart)
        return -1;
    const auto count = static_cast<std::int32_t>(mCurrentList->GetDockedParts().GetCount());
    // Clamps a stale selection: selected 3 with two parts gives 1.
    return std::min(mComboBoxShowDockedPart->GetSelectedIndex(), count - 1);
}

// --- Handlers ------------------------------------------------------------------------------------

NVRESULT LNonClientListEditPanel::OnSectionButtonChange(const NotificationDistributorRCPtr& sender,
                                                        const ConstNotificationRCPtr& notification)
{
    // Nothing is laid out until the children are bound.
    if (!mPanelPart)
        return 1;
    const ControlRCPtr hold(this);
    const bool overrideOn = IsChecked(ControlRCPtr(mButtonOverrideNonClientList));
    // Docked-part selection, docking and part panel open only when the override is on and the
    // expand button is checked. In normal mode the switch is always on, so only expanding decides.
    if (overrideOn && IsChecked(ControlRCPtr(mButtonExpandCollapse)))
    {
        mPanelDockedPartSelection->GrowToMaximum(kVerticalAxis);
        mPanelDocking->GrowToMaximum(kVerticalAxis);
        mPanelPart->SetCollapsed(false);
    }
    else
    {
        mPanelDockedPartSelection->ShrinkToMinimum(kVerticalAxis);
        mPanelDocking->ShrinkToMinimum(kVerticalAxis);
        mPanelPart->SetCollapsed(true);
    }
    // The name row is shown only while the override switch is on.
    if (overrideOn)
        mPanelNameCollapseButton->GrowToMaximum(kVerticalAxis);
    else
        mPanelNameCollapseButton->ShrinkToMinimum(kVerticalAxis);

    // Only a real click on the override switch changes the look. With no list, it resets the name
    // combo to no-list if that is not already chosen. Otherwise the change is passed to
    // OnChildValueChange.
    if (IsFrom(sender, ControlRCPtr(mButtonOverrideNonClientList)))
    {
        if (!mCurrentList && mComboTextBoxName->GetSelectedIndex() != 0)
            mComboTextBoxName->SetSelectedIndex(0);
        else
            OnChildValueChange(sender, notification);
    }
    return 1;
}

NVRESULT LNonClientListEditPanel::OnChildValueChange(const NotificationDistributorRCPtr&,
                                                     const ConstNotificationRCPtr&)
{
    // Changes raised while the panel loads itself are ignored, which keeps the reload below from
    // recursing.
    if (IsLoading() || !mPanelPart)
        return 1;
    const ControlRCPtr hold(this);
    const bool overrideOn = IsChecked(ControlRCPtr(mButtonOverrideNonClientList));
    // No-list with the override on in override mode becomes the shared empty list, overriding with
    // nothing. In every other case no-list becomes no list at all.
    if (mComboTextBoxName->GetSelectedIndex() == 0)
        mCurrentList = mOverrideMode && overrideOn
                           ? ConstRCPtr<LNonClientList>(LNonClientList::EmptyNonClientList())
                           : ConstRCPtr<LNonClientList>();
    else
        mCurrentList = LNonClientList::FindByName(mComboTextBoxName->GetText(), true);
    // Reloads every control from the chosen list, then tells the owner once.
    LoadNonClientList(mCurrentList, mOverrideMode, overrideOn);
    PostValueChange();
    return 1;
}

NVRESULT LNonClientListEditPanel::UpdateDockingLabels(const NotificationDistributorRCPtr& sender,
                                                      const ConstNotificationRCPtr& notification)
{
    const std::int32_t index = ShownDockedPart();
    // Nothing is shown while loading, because LoadNonClientList calls again once its scope ends.
    if (index < 0 || IsLoading())
        return 1;
    const ControlRCPtr hold(this);
    // The switches and boxes set below must not trigger OnDockingChange.
    const CLoadingScope loading(*this);
    const ConstRCPtr<LDockedPart> docked =
        *mCurrentList->GetDockedParts().GetAt(static_cast<std::uint32_t>(index));
    const ConstRCPtr<LVisualPartDescriptor> part =
        docked ? docked->GetPart() : ConstRCPtr<LVisualPartDescriptor>();
    // The part panel is refreshed only the first time or when the docked part's visual part
    // differs from the one it holds. A plain placement edit leaves the part panel as it is.
    bool show = !mPartShown;
    if (mPartShown)
    {
        ConstRCPtr<LVisualPartDescriptor> described;
        mPanelPart->GetPart(described);
        show = described.Get() != part.Get();
    }
    if (show)
    {
        mPanelPart->RefreshPart(part);
        mPartShown = true;
    }
    // Re-applies the section layout after the part panel may have changed.
    OnSectionButtonChange(sender, notification);

    const LDockPlacement placement = docked ? docked->GetPlacement() : LDockPlacement();
    mButtonEnabledTop->SetChecked((placement.mask & LDockPlacement::kTop) != 0);
    mButtonEnabledLeft->SetChecked((placement.mask & LDockPlacement::kLeft) != 0);
    mButtonEnabledBottom->SetChecked((placement.mask & LDockPlacement::kBottom) != 0);
    mButtonEnabledRight->SetChecked((placement.mask & LDockPlacement::kRight) != 0);
    mButtonEnabledWidth->SetChecked(placement.hasWidth);
    mButtonEnabledHeight->SetChecked(placement.hasHeight);

    const struct
    {
        const RCPtr<LButton>& button;
        const RCPtr<LNumericUpDown>& box;
        const wchar_t* label;
    } rows[] = {{mButtonEnabledTop, mNumericUpDownDockingTop, L"labelTopOffset"},
                {mButtonEnabledLeft, mNumericUpDownDockingLeft, L"labelLeftOffset"},
                {mButtonEnabledBottom, mNumericUpDownDockingBottom, L"labelBottomOffset"},
                {mButtonEnabledRight, mNumericUpDownDockingRight, L"labelRightOffset"},
                {mButtonEnabledWidth, mNumericUpDownDockingWidth, nullptr},
                {mButtonEnabledHeight, mNumericUpDownDockingHeight, nullptr}};
    // A box and its label are shown only while its switch is on. Width and height have no label to
    // toggle.
    for (const auto& row : rows)
    {
        const bool on = IsChecked(ControlRCPtr(row.button));
        row.box->SetVisible(on);
        if (row.label == nullptr)
            continue;
        if (const ControlRCPtr label = mPanelDocking->FindChildByName(String(row.label)))
            label->SetVisible(on);
    }

    // Each step of a held arrow makes a new list and re-skins the control: a hold steps once.
    for (const RCPtr<LNumericUpDown>* box :
         {&mNumericUpDownDockingTop, &mNumericUpDownDockingLeft, &mNumericUpDownDockingBottom,
          &mNumericUpDownDockingRight, &mNumericUpDownDockingWidth, &mNumericUpDownDockingHeight})
    {
        for (const RCPtr<LButton>* arrow : {&(*box)->GetUpButton(), &(*box)->GetDownButton()})
        {
            if (*arrow)
            {
                (*arrow)->mAutoRepeat = true;
                (*arrow)->EndRepeat();
            }
        }
    }

    WriteNumber(mNumericUpDownDockingTop, placement.top);
    WriteNumber(mNumericUpDownDockingLeft, placement.left);
    WriteNumber(mNumericUpDownDockingBottom, placement.bottom);
    WriteNumber(mNumericUpDownDockingRight, placement.right);
    // Without an explicit size the box shows the part's own size: a part 24 wide with no width set
    // shows 24. Without a part it shows 0.
    WriteNumber(mNumericUpDownDockingWidth, placement.hasWidth ? placement.width
                                            : part             ? part->GetWidth()
                                                               : 0);
    WriteNumber(mNumericUpDownDockingHeight, placement.hasHeight ? placement.height
                                             : part              ? part->GetHeight()
                                                                 : 0);
    return 1;
}

NVRESULT LNonClientListEditPanel::OnDockingChange(const NotificationDistributorRCPtr& sender,
                                                  const ConstNotificationRCPtr& notification)
{
    const std::int32_t index = ShownDockedPart();
    // Edits made while loading, and edits with no docked part shown, change nothing.
    if (IsLoading() || index < 0)
        return 1;
    const ControlRCPtr hold(this);
    ConstRCPtr<LVisualPartDescriptor> part;
    mPanelPart->GetPart(part);

    LDockPlacement placement;
    // Edge switches become mask bits. Width and height are read even when their switches are off,
    // and hasWidth and hasHeight say whether they count.
    placement.mask = (IsChecked(ControlRCPtr(mButtonEnabledLeft)) ? LDockPlacement::kLeft : 0) |
                     (IsChecked(ControlRCPtr(mButtonEnabledTop)) ? LDockPlacement::kTop : 0) |
                     (IsChecked(ControlRCPtr(mButtonEnabledRight)) ? LDockPlacement::kRight : 0) |
                     (IsChecked(ControlRCPtr(mButtonEnabledBottom)) ? LDockPlacement::kBottom : 0);
    placement.hasWidth = IsChecked(ControlRCPtr(mButtonEnabledWidth));
    placement.hasHeight = IsChecked(ControlRCPtr(mButtonEnabledHeight));
    placement.top = ReadWholeNumber(mNumericUpDownDockingTop);
    placement.left = ReadWholeNumber(mNumericUpDownDockingLeft);
    placement.bottom = ReadWholeNumber(mNumericUpDownDockingBottom);
    placement.right = ReadWholeNumber(mNumericUpDownDockingRight);
    placement.width = ReadWholeNumber(mNumericUpDownDockingWidth);
    placement.height = ReadWholeNumber(mNumericUpDownDockingHeight);

    // Works on a copy: the shown docked part is replaced at its own index by one built from the
    // part panel and the read placement.
    LNonClientList::DockedParts dockedParts(mCurrentList->GetDockedParts());
    ConstRCPtr<LDockedPart> replaced;
    dockedParts.RemoveItem(static_cast<std::uint32_t>(index), replaced);
    const ConstRCPtr<LDockedPart> edited(LDockedPart::Create(part, placement));
    dockedParts.InsertAt(static_cast<std::uint32_t>(index), edited);
    // Yields a registered list with exactly these docked parts if one exists, otherwise a new
    // unnamed one. Equal edits therefore land on the same list.
    const ConstRCPtr<LNonClientList> result(LNonClientList::FindOrCreateUnnamed(dockedParts));
    // Only a different list needs its name shown and its selection moved, inside a loading scope
    // so those settings raise no edit.
    if (result.Get() != mCurrentList.Get())
    {
        const CLoadingScope loading(*this);
        mCurrentList = result;
        ShowName(result->GetName());
        // The list keeps its docked parts in their own order: the edited one stays shown where
        // that order puts it.
        const LNonClientList::DockedParts& now = result->GetDockedParts();
        for (std::uint32_t i = 0; i < now.GetCount(); ++i)
        {
            if (now.GetAt(i)->Get() == edited.Get())
            {
                mComboBoxShowDockedPart->SetSelectedIndex(static_cast<std::int32_t>(i));
                break;
            }
        }
    }
    // Reloads from the name now shown and posts the change, whether or not the list changed.
    OnChildValueChange(sender, notification);
    return 1;
}

void LNonClientListEditPanel::ApplyDockedParts(const LNonClientList::DockedParts& dockedParts)
{
    // The override switch keeps its state across the reload.
    const ConstRCPtr<LNonClientList> result(LNonClientList::FindOrCreateUnnamed(dockedParts));
    LoadNonClientList(result, mOverrideMode, IsChecked(ControlRCPtr(mButtonOverrideNonClientList)));
    // The owner hears of the new list at once, not at the next edit.
    PostValueChange();
}

void LNonClientListEditPanel::AddDockedPart()
{
    // The new part copies the last one, so a list without parts has nothing to copy and is left
    // unchanged.
    if (!mCurrentList || mCurrentList->GetDockedParts().GetCount() == 0)
        return;
    const ControlRCPtr hold(this);
    LNonClientList::DockedParts dockedParts(mCurrentList->GetDockedParts());
    // Two parts become three, the third a copy of the second, and it can then be edited on its
    // own.
    const ConstRCPtr<LDockedPart> last = *dockedParts.GetAt(dockedParts.GetCount() - 1);
    dockedParts.Append(last);
    ApplyDockedParts(dockedParts);
}

void LNonClientListEditPanel::RemoveDockedPart()
{
    // Removes the docked part selected in the part combo. The remove button is disabled while only
    // one part is left.
    const std::int32_t index = mComboBoxShowDockedPart ? mComboBoxShowDockedPart->GetSelectedIndex() : -1;
    // Nothing shown is nothing to remove.
    if (!mCurrentList || index < 0 ||
        static_cast<std::uint32_t>(index) >= mCurrentList->GetDockedParts().GetCount())
        return;
    const ControlRCPtr hold(this);
    LNonClientList::DockedParts dockedParts(mCurrentList->GetDockedParts());
    ConstRCPtr<LDockedPart> removed;
    dockedParts.RemoveItem(static_cast<std::uint32_t>(index), removed);
    ApplyDockedParts(dockedParts);
}

NVRESULT LNonClientListEditPanel::OnAddRemoveClick(const NotificationDistributorRCPtr& sender,
                                                   const ConstNotificationRCPtr&)
{
    // One handler serves both buttons, and a click from any other sender is ignored.
    if (IsFrom(sender, ControlRCPtr(mButtonAddDockedPart)))
        AddDockedPart();
    else if (IsFrom(sender, ControlRCPtr(mButtonRemoveDockedPart)))
        RemoveDockedPart();
    return 1;
}

NVRESULT LNonClientListEditPanel::OnRenameComponent(const NotificationDistributorRCPtr&,
                                                    const ConstNotificationRCPtr& notification)
{
    // Registered for the null sender, so the payload alone says whether this is the rename entry
    // of this panel's menu.
    if (!GetDescriptor() || !notification || !mComboTextBoxName)
        return 0;
    const auto* param = dynamic_cast<const LMenuActivationParam*>(notification->GetPayload().Get());
    if (param == nullptr || !param->item || param->item->GetCommand() != String(kRenameCommand))
        return 0;
    const ControlRCPtr hold(this);
    // Renames a registered list through the given name getter and renamer, then refills the name
    // combo so it shows the new name.
    RenameComboBoxElement(String(kRenameKind), *mComboTextBoxName, &LNonClientList::GetNamedNames,
                          &LNonClientList::Rename, [this] { FillNames(); });
    return 0;
}
} // namespace NV
