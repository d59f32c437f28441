/*
 * Serves the panel's three modes over one set of children. InitializeEditor picks position or size
 * mode by probing for the position reference box. It then binds the matching table, plus the
 * sibling choices when their panel exists, sets the boxes' ranges and subscribes every child to
 * OnChildValueChange. Each Load fills the reference box with fixed items followed by names,
 * records where the names start in mFirstNamedIndex and selects the item for the rule inside a
 * loading scope, so nothing is posted. Each Get maps the selected index back to a reference kind,
 * reads the boxes through their normalized values and rounds the absolute offset.
 */
#include "SkinEditor/LSizeOrPositionPanel.h"

#include "Controls/LListBox.h"
#include "Notification/NotificationNames.h"
#include "ObjectBase/Exception.h"

#include <cmath>

namespace NV
{
namespace
{
// The anchor is a fraction from 0 to 1, shown with four decimals and stepped by 0.05.
constexpr double kAnchorMinimum = 0.0;
constexpr double kAnchorMaximum = 1.0;
constexpr std::int32_t kAnchorDecimalPlaces = 4;
constexpr double kAnchorIncrement = 0.05;
// Absolute offsets run from -9999 to 9999 in whole steps; relative ones run to ±999.9999 with four
// decimals.
constexpr double kAbsoluteLimit = 9999.0;
constexpr double kAbsoluteIncrement = 1.0;
constexpr double kRelativeLimit = 999.9999;
constexpr std::int32_t kRelativeDecimalPlaces = 4;
constexpr double kRelativeIncrement = 0.05;

// The reference box's fixed items.
constexpr const wchar_t* kParentItem = L"PARENT";
// An item's position in the list is the reference kind read back, so each Load lists these in a
// fixed order: PARENT 0 and CLIENT 1 for a position, SELF 2 for a size.
constexpr const wchar_t* kClientItem = L"CLIENT";
constexpr const wchar_t* kSelfItem = L"SELF";
constexpr const wchar_t* kScreenItem = L"SCREEN";
constexpr const wchar_t* kActiveWindowItem = L"ACTIVE_WINDOW";
constexpr const wchar_t* kMousePositionItem = L"MOUSE_POSITION";

void SetUpBox(LNumericUpDown& box, double minimum, double maximum, std::int32_t decimalPlaces,
              double increment)
{
    box.SetRange(minimum, maximum, 0);
    // A negative count of decimal places keeps the box's own setting, as the absolute box does.
    if (decimalPlaces >= 0)
        box.SetDecimalPlaces(decimalPlaces);
    box.SetIncrement(increment);
}
} // namespace

LSizeOrPositionPanel::LSizeOrPositionPanel(const ControlRCPtr& parent, const String& name)
    : LEditorControl(parent, name)
{
}

double LSizeOrPositionPanel::RoundAbsolute(double value)
{
    // Adds or subtracts a half before truncating: 2.5 gives trunc(3.0) = 3, -2.5 gives -3, and 2.4
    // gives trunc(2.9) = 2.
    return std::trunc(value < 0.0 ? value - 0.5 : value + 0.5);
}

// --- Initialize ----------------------------------------------------------------------------------

EditorControl::ChildTable LSizeOrPositionPanel::GetChildTable(std::int32_t part)
{
    using Panel = LSizeOrPositionPanel;
    static const EditorControl::LChild position[] = {
        EditorControl::Child<&Panel::mReferenceBox>(kPositionReferenceBoxName),
        EditorControl::Child<&Panel::mDockedButton>(kDockedButtonName),
        EditorControl::Child<&Panel::mAnchorBox>(kAnchorBoxName),
        EditorControl::Child<&Panel::mAbsoluteBox>(kAbsoluteBoxPath),
        EditorControl::Child<&Panel::mRelativeBox>(kRelativeBoxPath),
        EditorControl::Child<&Panel::mSiblingTypePanel>(kSiblingTypePanelName, EditorControl::kOptional)};
    static const EditorControl::LChild size[] = {
        EditorControl::Child<&Panel::mReferenceBox>(kSizeReferenceBoxName),
        EditorControl::Child<&Panel::mAbsoluteBox>(kAbsoluteBoxPath),
        EditorControl::Child<&Panel::mRelativeBox>(kRelativeBoxPath),
        EditorControl::Child<&Panel::mSiblingTypePanel>(kSiblingTypePanelName, EditorControl::kOptional)};
    static const EditorControl::LChild siblingChoices[] = {
        EditorControl::Child<&Panel::mSiblingLayoutButton>(kSiblingLayoutButtonPath),
        EditorControl::Child<&Panel::mSiblingWidthButton>(kSiblingWidthButtonPath),
        EditorControl::Child<&Panel::mSiblingHeightButton>(kSiblingHeightButtonPath)};
    // Any part other than 0 or 1 gives the sibling choices, so mode 2 would too. InitializeEditor
    // only ever asks with 0, 1 or kSiblingChoices.
    switch (part)
    {
    case kPositionMode:
        return position;
    case kSizeMode:
        return size;
    default:
        return siblingChoices;
    }
}

NVRESULT LSizeOrPositionPanel::InitializeEditor()
{
    const Member handler = &LSizeOrPositionPanel::OnChildValueChange;
    // A position panel is told by its reference box, which a size panel names differently.
    mMode = FindChildOnPathOrNone<LComboBox>(kPositionReferenceBoxName) ? kPositionMode : kSizeMode;
    BindChildren(GetChildTable(mMode));
    // Only a position panel has the docked button and the anchor box to set up and subscribe.
    if (mMode == kPositionMode)
    {
        SetUpBox(*mAnchorBox, kAnchorMinimum, kAnchorMaximum, kAnchorDecimalPlaces, kAnchorIncrement);
        SubscribeIfPresent(handler, ControlRCPtr(mDockedButton), NID_VALUE_CHANGE);
        SubscribeIfPresent(handler, ControlRCPtr(mAnchorBox), NID_VALUE_CHANGE);
    }

    // The absolute box keeps the decimal places its skin gives it.
    SetUpBox(*mAbsoluteBox, -kAbsoluteLimit, kAbsoluteLimit, -1, kAbsoluteIncrement);
    SetUpBox(*mRelativeBox, -kRelativeLimit, kRelativeLimit, kRelativeDecimalPlaces, kRelativeIncrement);

    if (mSiblingTypePanel)
    {
        // Bound only when the optional sibling panel exists. The layout button starts checked so
        // that one of the three is on.
        BindChildren(GetChildTable(kSiblingChoices));
        mSiblingLayoutButton->SetChecked(true);
        for (const RCPtr<LButton>* button :
             {&mSiblingLayoutButton, &mSiblingWidthButton, &mSiblingHeightButton})
            SubscribeIfPresent(handler, ControlRCPtr(*button), NID_VALUE_CHANGE);
    }

    SubscribeIfPresent(handler, ControlRCPtr(mAbsoluteBox), NID_VALUE_CHANGE);
    SubscribeIfPresent(handler, ControlRCPtr(mRelativeBox), NID_VALUE_CHANGE);
    SubscribeIfPresent(handler, ControlRCPtr(mReferenceBox), NID_SELECTION_CHANGE);
    // Set only after every binding and set-up step; until then each load, read and change is
    // refused.
    mBound = true;
    return S_OK;
}

// --- Children ------------------------------------------------------------------------------------

void LSizeOrPositionPanel::ShowValue(LNumericUpDown& box, double value)
{
    // The box holds a normalized value; ShowValue converts the model value into it, and ReadValue
    // converts it back.
    box.SetValue(box.ValueToNormalized(value));
}

double LSizeOrPositionPanel::ReadValue(const LNumericUpDown& box)
{
    return box.NormalizedToValue(box.GetValue());
}

void LSizeOrPositionPanel::FillReferenceBox(std::initializer_list<const wchar_t*> fixedItems,
                                            const Names& names)
{
    const auto fixedCount = static_cast<std::uint32_t>(fixedItems.size());
    // The count comes first, then the texts by index. The fixed items {PARENT, CLIENT} with the
    // names {a, b} give 4 items, with a at 2 and b at 3.
    mReferenceBox->SetItemCount(fixedCount + names.GetCount());
    std::uint32_t index = 0;
    for (const wchar_t* item : fixedItems)
        mReferenceBox->SetItemText(index++, String(item));
    for (std::uint32_t i = 0; i < names.GetCount(); ++i)
        mReferenceBox->SetItemText(index++, *names.GetAt(i));
}

void LSizeOrPositionPanel::SelectReferenceName(const String& name)
{
    const RCPtr<LListBox>& list = mReferenceBox->GetListBox();
    std::int32_t index = list ? list->FindItemByText(name, true) : -1;
    // A missing list box also leads to adding; the index AddItemText returns becomes the
    // selection.
    if (index < 0 && !name.IsEmpty())
        index = mReferenceBox->AddItemText(name);
    // An empty name that is not found selects item 0.
    mReferenceBox->SetSelectedIndex(index < 0 ? 0 : index);
}

void LSizeOrPositionPanel::ShowSiblingTypePanel(bool show)
{
    if (!mSiblingTypePanel)
        return;
    if (show)
        mSiblingTypePanel->GrowToMaximum(1);
    else
        mSiblingTypePanel->ShrinkToMinimum(1);
}

std::int32_t LSizeOrPositionPanel::SelectedReference() const
{
    // Gives -1 without a box, and the reads turn that into kind 0.
    return mReferenceBox ? mReferenceBox->GetSelectedIndex() : -1;
}

// --- Loading -------------------------------------------------------------------------------------

NVRESULT LSizeOrPositionPanel::LoadPositionSettings(const PositionPlacement& rule, const Names& siblingNames,
                                                    bool topLevel)
{
    if (mMode != kPositionMode || !mBound)
        return E_FAIL;
    // The loading scope makes OnChildValueChange ignore the box changes these steps cause.
    CLoadingScope loading(*this);
    ShowValue(*mAbsoluteBox, rule.absOffset);
    ShowValue(*mRelativeBox, rule.relOffset);
    const auto kind = static_cast<std::int32_t>(rule.kind);
    if (!topLevel)
    {
        FillReferenceBox({kParentItem, kClientItem}, siblingNames);
        // Names start after the two fixed items. Kinds 0 and 1 select those items directly; any
        // other kind selects by name.
        mFirstNamedIndex = 2;
        if (kind == 0 || kind == 1)
            mReferenceBox->SetSelectedIndex(kind);
        else
            SelectReferenceName(rule.referenceName);
        mDockedButton->SetChecked(rule.docked);
        mDockedButton->SetEnabled(true);
    }
    else
    {
        // A top-level control lists no siblings, and its kind is the index: 0 screen, 1 active
        // window, 2 mouse. Docking is cleared and disabled.
        FillReferenceBox({kScreenItem, kActiveWindowItem, kMousePositionItem}, Names());
        mFirstNamedIndex = 3;
        mReferenceBox->SetSelectedIndex(kind);
        mDockedButton->SetChecked(false);
        mDockedButton->SetEnabled(false);
    }
    ShowValue(*mAnchorBox, rule.anchor);
    return S_OK;
}

NVRESULT LSizeOrPositionPanel::LoadSizeSettings(const PlacementReference& rule, const Names& siblingNames,
                                                bool topLevel)
{
    if (mMode == kPositionMode || !mBound)
        return E_FAIL;
    CLoadingScope loading(*this);
    // Resets the mode that an earlier minimum or maximum load may have switched.
    mMode = kSizeMode;
    ShowValue(*mAbsoluteBox, rule.absOffset);
    ShowValue(*mRelativeBox, rule.relOffset);
    if (topLevel)
        FillReferenceBox({kScreenItem, kActiveWindowItem, kSelfItem}, Names());
    else
        FillReferenceBox({kParentItem, kClientItem, kSelfItem}, siblingNames);
    // Both lists have three fixed items, so names start at index 3.
    mFirstNamedIndex = 3;
    const auto kind = static_cast<std::int32_t>(rule.kind);
    // Kind 2 (SELF) selects index 2 and closes the sibling panel; a top-level rule always selects
    // by kind.
    if (topLevel || kind < 3)
    {
        ShowSiblingTypePanel(false);
        mReferenceBox->SetSelectedIndex(kind);
        return S_OK;
    }
    SelectReferenceName(rule.referenceName);
    ShowSiblingTypePanel(true);
    // Without the sibling panel the rule reads back as the sibling's extent along the axis.
    const RCPtr<LButton>& button = rule.kind == ReferenceKind::SiblingWidth    ? mSiblingWidthButton
                                   : rule.kind == ReferenceKind::SiblingHeight ? mSiblingHeightButton
                                                                               : mSiblingLayoutButton;
    if (button)
        button->SetChecked(true);
    return S_OK;
}

NVRESULT LSizeOrPositionPanel::LoadMinMaxSizeSettings(const SizeLimit& rule, const Names&)
{
    if (mMode == kPositionMode || !mBound)
        return E_FAIL;
    CLoadingScope loading(*this);
    mMode = kMinMaxSizeMode;
    ShowValue(*mAbsoluteBox, rule.absOffset);
    ShowValue(*mRelativeBox, rule.relOffset);
    // SELF is index 0 and the children item index 1, so names start at 1. Choosing the children
    // item therefore reads back as a reference whose name is that item's text.
    FillReferenceBox({kSelfItem, kChildrenReferenceName}, Names());
    mFirstNamedIndex = 1;
    if (rule.useReference)
        SelectReferenceName(rule.referenceName);
    else
        mReferenceBox->SetSelectedIndex(0);
    return S_OK;
}

// --- Reading -------------------------------------------------------------------------------------

NVRESULT LSizeOrPositionPanel::GetPositionSettings(PositionPlacement& rule)
{
    if (mMode != kPositionMode || !mBound)
        return E_FAIL;
    // Nothing selected reads as the first reference, never as a kind that does not exist.
    const std::int32_t index = SelectedReference();
    // The index -1 gives kind 0, 1 gives 1, and any named item (index 4, say) gives 2.
    rule.kind = static_cast<ReferenceKind>(index < 0 ? 0 : index < 2 ? index : 2);
    rule.referenceName = index < 2 ? String() : mReferenceBox->GetText();
    rule.relOffset = static_cast<float>(ReadValue(*mRelativeBox));
    rule.absOffset = RoundAbsolute(ReadValue(*mAbsoluteBox));
    rule.anchor = static_cast<float>(ReadValue(*mAnchorBox));
    rule.docked = IsChecked(ControlRCPtr(mDockedButton));
    return S_OK;
}

NVRESULT LSizeOrPositionPanel::GetSizeSettings(PlacementReference& rule)
{
    if (mMode != kSizeMode || !mBound)
        return E_FAIL;
    const std::int32_t index = SelectedReference();
    // Any named item clamps to 3. A checked width button then makes it 4 and a checked height
    // button 5; the layout button leaves it 3.
    std::int32_t kind = index < 0 ? 0 : index < 3 ? index : 3;
    rule.referenceName = String();
    if (kind == 3)
    {
        rule.referenceName = mReferenceBox->GetText();
        if (IsChecked(ControlRCPtr(mSiblingWidthButton)))
            kind = 4;
        else if (IsChecked(ControlRCPtr(mSiblingHeightButton)))
            kind = 5;
    }
    rule.kind = static_cast<ReferenceKind>(kind);
    rule.relOffset = static_cast<float>(ReadValue(*mRelativeBox));
    rule.absOffset = RoundAbsolute(ReadValue(*mAbsoluteBox));
    return S_OK;
}

NVRESULT LSizeOrPositionPanel::GetMinMaxSizeSettings(SizeLimit& rule)
{
    if (mMode != kMinMaxSizeMode || !mBound)
        return E_FAIL;
    // Any item from mFirstNamedIndex on counts as a reference; item 0 is the fixed size.
    rule.useReference = SelectedReference() >= mFirstNamedIndex;
    rule.referenceName = rule.useReference ? mReferenceBox->GetText() : String();
    rule.relOffset = static_cast<float>(ReadValue(*mRelativeBox));
    rule.absOffset = RoundAbsolute(ReadValue(*mAbsoluteBox));
    return S_OK;
}

// --- Changes -------------------------------------------------------------------------------------

NVRESULT LSizeOrPositionPanel::OnChildValueChange(const NotificationDistributorRCPtr& sender,
                                                  const ConstNotificationRCPtr&)
{
    // Changes made while loading or before binding are not the user's and post nothing.
    if (IsLoading() || !mBound)
        return 1;
    if (mMode == kSizeMode)
    {
        // The three buttons are one choice: the one switched off says nothing, so that a change of
        // choice reports once.
        for (const RCPtr<LButton>* button :
             {&mSiblingLayoutButton, &mSiblingWidthButton, &mSiblingHeightButton})
        {
            // The sender is compared as a notification distributor. The button switched off
            // returns without posting, so a move from one choice to another posts once, from the
            // button switched on.
            if (*button && static_cast<const LNotificationDistributor*>(button->Get()) == sender.Get() &&
                !IsChecked(ControlRCPtr(*button)))
                return 1;
        }
        // The sibling choices open only while a named item (index 3 or more) is selected; a
        // position panel skips this.
        ShowSiblingTypePanel(SelectedReference() >= 3);
    }
    // One post for each user change; the layout page then reads the rule back.
    PostValueChange();
    return 1;
}
} // namespace NV
