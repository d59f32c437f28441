/*
 * Turns a set of controls into a colorizer and back. InitializeEditor binds the children, sets the
 * ranges and defaults, and subscribes two handlers. OnEnabledChange reacts to the on/off button
 * and the fill drop-down by reshaping the sections; OnChildValueChange only reports. The owner
 * loads a value with SetColorizer, inside a loading scope, and reads one back with GetColorizer.
 * UpdateEditorVisibility, driven by the button state and the fill index, decides which sections
 * are open.
 */
#include "SkinEditor/LColorizerEditPanel.h"

#include "Controls/LButton.h"
#include "Controls/LComboBox.h"
#include "Controls/LNumericUpDown.h"
#include "Notification/NotificationNames.h"
#include "SkinEditor/LColorizerColorSelectorPanel.h"
#include "Utilities/Graphics/LColorizer.h"

namespace NV
{
namespace
{
// A missing up-down reads as 0.
float ReadValue(const RCPtr<LNumericUpDown>& upDown)
{
    return upDown ? static_cast<float>(upDown->NormalizedToValue(upDown->GetValue())) : 0.0f;
}
} // namespace

LColorizerEditPanel::LColorizerEditPanel(const ControlRCPtr& parent, const String& name)
    : LEditorControl(parent, name)
{
}

LColorizerEditPanel::~LColorizerEditPanel() = default;

EditorControl::ChildTable LColorizerEditPanel::GetChildTable()
{
    static const EditorControl::LChild children[] = {
        EditorControl::Child<&LColorizerEditPanel::mPanelEditColorizer>(L"panelEditColorizer"),
        EditorControl::Child<&LColorizerEditPanel::mPanelHeader>(L"panelHeader"),
        EditorControl::Child<&LColorizerEditPanel::mButtonEnabled>(L"panelHeader/buttonEnabled"),
        EditorControl::Child<&LColorizerEditPanel::mPanelFillType>(L"panelEditColorizer/panelFillType"),
        EditorControl::Child<&LColorizerEditPanel::mComboBoxFillType>(
            L"panelEditColorizer/panelFillType/comboBoxFillType"),
        EditorControl::Child<&LColorizerEditPanel::mColorSelector>(L"panelEditColorizer/colorSelector"),
        EditorControl::Child<&LColorizerEditPanel::mGradientEditPanel>(
            L"panelEditColorizer/gradientEditPanel"),
        EditorControl::Child<&LColorizerEditPanel::mColorSelectorPanelGradientEndColor>(
            L"panelEditColorizer/gradientEditPanel/colorSelectorPanelGradientEndColor"),
        EditorControl::Child<&LColorizerEditPanel::mPanelAlphaMod>(L"panelEditColorizer/panelAlphaMod"),
        EditorControl::Child<&LColorizerEditPanel::mNumericUpDownAlphaMod>(
            L"panelEditColorizer/panelAlphaMod/numericUpDownAlphaMod"),
        EditorControl::Child<&LColorizerEditPanel::mGradientStartX>(
            L"panelEditColorizer/gradientEditPanel/xyValuesPanelGradientStart/numericUpDownX"),
        EditorControl::Child<&LColorizerEditPanel::mGradientStartY>(
            L"panelEditColorizer/gradientEditPanel/xyValuesPanelGradientStart/numericUpDownY"),
        EditorControl::Child<&LColorizerEditPanel::mGradientEndX>(
            L"panelEditColorizer/gradientEditPanel/xyValuesPanelGradientEnd/numericUpDownX"),
        EditorControl::Child<&LColorizerEditPanel::mGradientEndY>(
            L"panelEditColorizer/gradientEditPanel/xyValuesPanelGradientEnd/numericUpDownY")};
    return children;
}

NVRESULT LColorizerEditPanel::InitializeEditor()
{
    BindChildren(GetChildTable());

    // The 0 to 1 range, with a step of 0.005, gives 200 steps shown to three decimals.
    mNumericUpDownAlphaMod->SetRange(0, 1, 0);
    mNumericUpDownAlphaMod->SetDecimalPlaces(kDecimalPlaces);
    mNumericUpDownAlphaMod->SetIncrement(kAlphaModulationStep);

    for (const RCPtr<LNumericUpDown>& point :
         {mGradientStartX, mGradientStartY, mGradientEndX, mGradientEndY})
    {
        // Each gradient coordinate may run from -9999 to 9999.
        point->SetRange(-kPointLimit, kPointLimit, 0);
        point->SetDecimalPlaces(kDecimalPlaces);
    }
    // The default gradient runs from (0, 0) down to (0, 1).
    mGradientStartX->SetValue(mGradientStartX->ValueToNormalized(0));
    mGradientStartY->SetValue(mGradientStartY->ValueToNormalized(0));
    mGradientEndX->SetValue(mGradientEndX->ValueToNormalized(0));
    mGradientEndY->SetValue(mGradientEndY->ValueToNormalized(1));

    // A fill-type change goes through OnEnabledChange as well, so the gradient row opens or closes
    // with it.
    SubscribeIfPresent(&LColorizerEditPanel::OnEnabledChange, ControlRCPtr(mButtonEnabled), NID_VALUE_CHANGE);
    SubscribeIfPresent(&LColorizerEditPanel::OnEnabledChange, ControlRCPtr(mComboBoxFillType),
                       NID_SELECTION_CHANGE);
    for (const RCPtr<LNumericUpDown>& upDown :
         {mGradientStartX, mGradientStartY, mGradientEndX, mGradientEndY, mNumericUpDownAlphaMod})
        SubscribeIfPresent(&LColorizerEditPanel::OnChildValueChange, ControlRCPtr(upDown), NID_VALUE_CHANGE);
    // The colour selectors report through their own PostValueChange after syncing their editors.
    for (const RCPtr<LColorizerColorSelectorPanel>& selector :
         {mColorSelector, mColorSelectorPanelGradientEndColor})
        SubscribeIfPresent(&LColorizerEditPanel::OnChildValueChange, ControlRCPtr(selector),
                           NID_VALUE_CHANGE);

    // The editors start closed until SetColorizer or a click on the button opens them.
    UpdateEditorVisibility(false);
    return S_OK;
}

bool LColorizerEditPanel::IsEnabledOn() const
{
    return IsChecked(ControlRCPtr(mButtonEnabled));
}

std::int32_t LColorizerEditPanel::GetFillType() const
{
    // Nothing chosen is no gradient: a type of -1 would make a colorizer nothing can draw.
    const std::int32_t index = mComboBoxFillType ? mComboBoxFillType->GetSelectedIndex() : -1;
    // The index is used as the type directly; SetColorizer selects index type for gradients and 0
    // for solid, so the two map the same way.
    return index < 0 ? LColorizer::kSolid : index;
}

void LColorizerEditPanel::UpdateEditorVisibility(bool show)
{
    // If any of the three sections is missing, nothing is resized.
    if (!mColorSelector || !mPanelFillType || !mGradientEditPanel)
        return;
    if (show)
    {
        mColorSelector->GrowToMaximum(kAxis);
        mPanelFillType->GrowToMaximum(kAxis);
        // Index 0 is solid, so any index above 0 opens the gradient row.
        if (mComboBoxFillType && mComboBoxFillType->GetSelectedIndex() > 0)
            mGradientEditPanel->GrowToMaximum(kAxis);
        else
            mGradientEditPanel->ShrinkToMinimum(kAxis);
    }
    else
    {
        mColorSelector->ShrinkToMinimum(kAxis);
        mGradientEditPanel->ShrinkToMinimum(kAxis);
        mPanelFillType->ShrinkToMinimum(kAxis);
    }
}

NVRESULT LColorizerEditPanel::OnEnabledChange(const NotificationDistributorRCPtr&,
                                              const ConstNotificationRCPtr&)
{
    UpdateEditorVisibility(IsEnabledOn());
    PostValueChange();
    return 1;
}

NVRESULT LColorizerEditPanel::OnChildValueChange(const NotificationDistributorRCPtr&,
                                                 const ConstNotificationRCPtr&)
{
    PostValueChange();
    return 1;
}

NVRESULT LColorizerEditPanel::GetColorizer(ConstRCPtr<LColorizer>& colorizer, float& alphaModulation)
{
    // Cleared first, so an off button answers no colorizer and leaves alphaModulation as the
    // caller passed it.
    colorizer = nullptr;
    if (!IsEnabledOn() || !mColorSelector)
        return S_OK;
    LColor colour;
    mColorSelector->GetColor(colour);
    alphaModulation = ReadValue(mNumericUpDownAlphaMod);
    const std::int32_t type = GetFillType();
    if (type == LColorizer::kSolid)
    {
        // The gradient controls are ignored here, so the same colour always gives the same
        // registered solid colorizer, including a named colour.
        colorizer = LColorizer::FindOrCreateUnnamed(type, colour, LColor(), 0, 0, 0, 0);
        return S_OK;
    }
    LColor endColour;
    // A missing end selector leaves the end colour at LColor's default.
    if (mColorSelectorPanelGradientEndColor)
        mColorSelectorPanelGradientEndColor->GetColor(endColour);
    colorizer = LColorizer::FindOrCreateUnnamed(type, colour, endColour, ReadValue(mGradientStartX),
                                                ReadValue(mGradientStartY), ReadValue(mGradientEndX),
                                                ReadValue(mGradientEndY));
    return S_OK;
}

NVRESULT LColorizerEditPanel::SetColorizer(const ConstRCPtr<LColorizer>& colorizer, float alphaModulation)
{
    // The scope keeps the writes below from being reported.
    const CLoadingScope loading(*this);
    if (mNumericUpDownAlphaMod)
        mNumericUpDownAlphaMod->SetValue(mNumericUpDownAlphaMod->ValueToNormalized(alphaModulation));
    // Without a button, only the alpha modulation is loaded.
    if (colorizer && mButtonEnabled)
    {
        mButtonEnabled->SetChecked(true);
        const std::int32_t type = colorizer->GetType();
        // For a type other than these three, the button is switched on but no other control is
        // changed.
        if (type == LColorizer::kSolid)
        {
            // The combo box and selectors are dereferenced without checks here, so they must
            // exist.
            mComboBoxFillType->SetSelectedIndex(0);
            mColorSelector->SetColor(colorizer->GetColour());
        }
        else if (type == LColorizer::kLinearGradient || type == LColorizer::kRadialGradient)
        {
            mComboBoxFillType->SetSelectedIndex(type);
            mColorSelector->SetColor(colorizer->GetColour());
            mColorSelectorPanelGradientEndColor->SetColor(colorizer->GetEndColour());
            mGradientStartX->SetValueAndRead(colorizer->GetStartX());
            mGradientStartY->SetValueAndRead(colorizer->GetStartY());
            mGradientEndX->SetValueAndRead(colorizer->GetEndX());
            mGradientEndY->SetValueAndRead(colorizer->GetEndY());
        }
    }
    else if (mButtonEnabled)
    {
        mButtonEnabled->SetChecked(false);
    }
    // Runs after the fill index is set, so the gradient row follows the loaded type.
    UpdateEditorVisibility(IsEnabledOn());
    return S_OK;
}

NVRESULT LColorizerEditPanel::SetColorizerOptional(bool optional)
{
    if (!mButtonEnabled)
        return S_OK;
    // Switched on before it is disabled, so the user cannot leave a required colorizer off.
    if (!optional)
        mButtonEnabled->SetChecked(true);
    mButtonEnabled->SetEnabled(optional);
    return S_OK;
}

NVRESULT LColorizerEditPanel::SetCollapsed(bool collapsed)
{
    // Collapsed: the editors and header shrink. Open but off: only the header grows. Open and on:
    // the editors and header grow.
    if (!collapsed && IsEnabledOn())
    {
        UpdateEditorVisibility(true);
        if (mPanelHeader)
            mPanelHeader->GrowToMaximum(kAxis);
        return S_OK;
    }
    UpdateEditorVisibility(false);
    if (mPanelHeader)
    {
        if (collapsed)
            mPanelHeader->ShrinkToMinimum(kAxis);
        else
            mPanelHeader->GrowToMaximum(kAxis);
    }
    return S_OK;
}
} // namespace NV
