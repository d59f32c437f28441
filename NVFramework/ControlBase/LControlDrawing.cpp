// Drawing of a control: the base answers, which the drawing code replaces.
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
} // namespace NV
