// Drawing, looks, fonts, conditions and values of a control: the base answers, which the code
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

std::uint32_t LControl::GetLookColor(const PointT<std::int32_t>&, std::uint32_t)
{
    return 0x00FFFFFFu;
}

LControl::String LControl::GetLookIndexName(std::uint32_t index)
{
    return String::Format(index < mLooks.size() ? L"Look Index %02u:" : L"Undefined Look Index %02u:", index);
}

NVRESULT LControl::SelectLook(std::uint32_t)
{
    return S_OK;
}

std::int32_t LControl::AddLook(const RCPtr<LLook>& look)
{
    mLooks.push_back(look);
    if (mLookWeights.size() < mLooks.size())
        mLookWeights.push_back(0.0f);
    return static_cast<std::int32_t>(mLooks.size() - 1);
}

void LControl::OnFontReset() {}

NVRESULT LControl::UpdateFont()
{
    return S_OK;
}

NVRESULT LControl::OnScaleChanged(float, float)
{
    return S_OK;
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
