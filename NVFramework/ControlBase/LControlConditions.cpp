// Conditions and values of a control: the base answers, which the conditions code replaces.
#include "ControlBase/LControl.h"

#include "ControlBase/LLayoutDescriptor.h"

#include <algorithm>
#include <cmath>

namespace NV
{
double LControl::SetValue(double value)
{
    // Listeners hear every change of the normalised value, with the value it maps to.
    const double clamped = std::clamp(value, 0.0, 1.0);
    if (clamped == mValue)
        return mValue;
    mValue = clamped;
    OnValueChanged();
    const double mapped = mScaleType == 1 && mRangeMin > 0.0 && mRangeMax > 0.0
                              ? mRangeMin * std::pow(mRangeMax / mRangeMin, mValue)
                              : mRangeMin + (mRangeMax - mRangeMin) * mValue;
    PostNotificationNamed(L"NID_VALUE_CHANGE", LValueParam::Create(mValue, mapped));
    return mValue;
}

NVRESULT LControl::SetRange(double minimum, double maximum, std::int32_t scaleType)
{
    mRangeMin = minimum;
    mRangeMax = maximum;
    mScaleType = scaleType;
    return S_OK;
}

void LControl::OnConditionsChanged(const RCPtr<LConditionsParam>&) {}

bool LControl::SetVisible(bool visible)
{
    if (!mLayout || mLayout->visible == visible)
        return false;
    mLayout->visible = visible;
    return true;
}

void LControl::SetEnabled(bool) {}

void LControl::UpdateConditions() {}
} // namespace NV
