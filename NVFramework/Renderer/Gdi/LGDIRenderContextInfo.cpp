#include "Renderer/Gdi/LGDIRenderContextInfo.h"

#include "Platform/Graphics/WindowTarget.h"

#include <utility>

namespace NV
{
LGDIRenderContextInfo::LGDIRenderContextInfo(const RectT<std::int32_t>& viewport, WindowHandle window,
                                             bool offscreen)
    : LRenderContextInfo(viewport, window, offscreen),
      frontSurface(
          MakeRC<LGDIRendererOffscreenSurface>(SizeT<std::int32_t>{viewport.width, viewport.height}, window)),
      backSurface(
          MakeRC<LGDIRendererOffscreenSurface>(SizeT<std::int32_t>{viewport.width, viewport.height}, window))
{
    // The first pass draws the whole viewport into the front surface: its memory is taken now,
    // where the context is made (for a window made while the program waits, off the path to its
    // first picture), instead of page by page during that pass.
    if (Platform::Bitmap* bitmap = frontSurface->GetBitmap())
        bitmap->MapPixelsNow();
}

SizeT<std::int32_t> LGDIRenderContextInfo::GetMaxSurfaceSize() const
{
    return {kMaxSurfaceSide, kMaxSurfaceSide};
}

void LGDIRenderContextInfo::PrepareSurfaces()
{
    const SizeT<std::int32_t> size = frontSurface->GetSize();
    if (size.width == viewport.width && size.height == viewport.height)
    {
        const RectRegionNode* head = dirtyRegion.GetHead();
        const bool wholeViewportDirty =
            dirtyRegion.GetRectCount() == 1 && head->left == viewport.x && head->top == viewport.y &&
            head->right - head->left == viewport.width && head->bottom - head->top == viewport.height;
        if (!wholeViewportDirty)
            return;
    }
    frontSurface->Recreate({viewport.width, viewport.height});
    backSurface->Recreate({viewport.width, viewport.height});
}

void LGDIRenderContextInfo::Present()
{
    if (Platform::Graphics* graphics = frontSurface->GetGraphics())
        graphics->Flush();
    if (offscreen || !deviceContext || !frontSurface->GetBitmap())
        return;
    auto* target = reinterpret_cast<Platform::WindowTarget*>(deviceContext);
    for (const RectRegionNode* node = dirtyRegion.GetHead(); node; node = node->next)
    {
        target->Present(*frontSurface->GetBitmap(),
                        {node->left, node->top, node->right - node->left, node->bottom - node->top});
    }
}

void LGDIRenderContextInfo::SwapSurfaces()
{
    std::swap(frontSurface, backSurface);
}
} // namespace NV
