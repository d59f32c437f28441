// Drawing, conditions and values of a control: the base answers, which the code
// of those subjects replaces.
#include "ControlBase/LControl.h"

#include "ControlBase/LLayoutDescriptor.h"
#include "ControlBase/LLook.h"
#include "Renderer/LRenderer.h"

namespace NV
{
NVRESULT LControl::Draw(const RCPtr<LRenderer>&, const RectRegion&, ControlArray&, bool)
{
    return S_OK;
}

NVRESULT LControl::DrawHookA(const RCPtr<LRenderer>&)
{
    return S_OK;
}

NVRESULT LControl::DrawHookB(const RCPtr<LRenderer>&)
{
    return S_OK;
}

bool LControl::IsFullyTransparent(const PointT<std::int32_t>&)
{
    return true;
}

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
} // namespace NV
