// Conditions and values of a control: the base answers, which the conditions code replaces.
#include "ControlBase/LControl.h"

#include "ControlBase/LLayoutDescriptor.h"

namespace NV
{
double LControl::SetValue(double value)
{
    mValue = value;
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
