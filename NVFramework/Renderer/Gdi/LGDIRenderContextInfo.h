#pragma once
// LGDIRenderContextInfo: the render context of the GDI+ renderer. It draws into the front one
// of two offscreen surfaces of the viewport's size; at the end of a pass a window's context
// shows the front surface's dirty rectangles in the window, and an offscreen context (a
// control's cached surface) keeps its image for other contexts to copy from. The back surface
// lets a scroll keep the old image while the new one is drawn.
//
// A window's device context is the address of the window's Platform::WindowTarget, which the
// window host hands out.
#include "ObjectBase/RCPtr.h"
#include "Renderer/Gdi/LGDIRendererOffscreenSurface.h"
#include "Renderer/LRenderContextInfo.h"

namespace NV
{
class LGDIRenderContextInfo : public LRenderContextInfo
{
public:
    static constexpr std::int32_t kMaxSurfaceSide = 4096;

    LGDIRenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window, bool offscreen);

    // 4096 x 4096.
    SizeT<std::int32_t> GetMaxSurfaceSize() const override;

    // At the start of a pass: makes both surfaces anew, transparent, when the front one's size
    // is not the viewport's, or when the one dirty rectangle is the whole viewport (a full
    // repaint starts from clean surfaces).
    void PrepareSurfaces();
    // At the end of a pass: completes the drawing and, unless the context is offscreen, shows
    // each dirty rectangle of the front surface in the window, in the region's order. The
    // region is left to its owner.
    void Present();
    void SwapSurfaces();

    RCPtr<LGDIRendererOffscreenSurface> frontSurface;
    RCPtr<LGDIRendererOffscreenSurface> backSurface;
};
} // namespace NV
