#include "Controls/LMultiStateButton.h"

#include "ControlBase/EventParams.h"
#include "SkinModel/LControlDescriptor.h"
#include "SkinModel/LCreateParamTable.h"

#include <algorithm>
#include <cmath>

namespace NV
{
LMultiStateButton::LMultiStateButton(const ControlRCPtr& parent, const String& name) : LButton(parent, name)
{
}

NVRESULT LMultiStateButton::Initialize()
{
    const NVRESULT base = LButton::Initialize();
    if (base < 0)
        return base;
    const RCPtr<LCreateParamTable> params = mDescriptor ? mDescriptor->GetCreateParams() : nullptr;
    String text;
    if (GetValueText(params, String(L"NUMBER_OF_STATES"), text))
    {
        // Fewer than one state would make the range run backwards: one state it is.
        const std::int32_t states = std::max(text.ToInt(), 1);
        SetRange(0.0, static_cast<double>(states - 1), 0);
    }
    return base;
}

std::uint32_t LMultiStateButton::GetState() const
{
    const double state = std::round(NormalizedToValue(GetValue()));
    return state > 0.0 ? static_cast<std::uint32_t>(state) : 0;
}

std::uint32_t LMultiStateButton::GetStateCount() const
{
    const double last = GetRangeMaximum();
    return last > 0.0 ? static_cast<std::uint32_t>(last) + 1 : 1;
}

void LMultiStateButton::OnValueChanged()
{
    UpdateLook();
}

void LMultiStateButton::LeftClicked(const RCPtr<LMouseButtonParam>& button)
{
    LControl::LeftClicked(button);
    AdvanceState();
}

void LMultiStateButton::AdvanceState()
{
    if (!IsAutoValueSet())
        return;
    const std::uint32_t state = GetState();
    const std::uint32_t last = GetStateCount() - 1;
    const double next = state < last ? static_cast<double>(state + 1) / static_cast<double>(last) : 0.0;
    SetValue(next);
}

NVRESULT LMultiStateButton::SetRadio(bool radio)
{
    return radio ? E_FAIL : S_OK;
}

NVRESULT LMultiStateButton::UpdateLook()
{
    const std::uint32_t base = kLooksPerState * GetState();
    if (mPassive)
    {
        // Display only, as the plain button's passive looks: the state's normal look.
        SelectLook(base);
        return S_OK;
    }
    // The pressed look of a simulated click stays until the click completes.
    if (IsSimulatedClickPending() && !mShowingSimulatedPress)
        return S_OK;
    if (!IsEnabledInHierarchy(true))
    {
        SelectLook(base + 6);
        return S_OK;
    }
    SelectLook(base + ConditionLookOffset(mShowingSimulatedPress));
    return S_OK;
}

NVRESULT LMultiStateButton::SimulateClick()
{
    const ControlRCPtr hold(this);
    // The button completes a click still showing, takes the focus and starts the time.
    const NVRESULT result = LButton::SimulateClick();
    mShowingSimulatedPress = true;
    UpdateLook();
    mShowingSimulatedPress = false;
    Invalidate({0.0, 0.0, mWidth, mHeight}, true);
    return result;
}
} // namespace NV
