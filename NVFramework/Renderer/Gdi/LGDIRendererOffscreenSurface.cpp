#include "Renderer/Gdi/LGDIRendererOffscreenSurface.h"

#include <algorithm>

namespace NV
{
LGDIRendererOffscreenSurface::LGDIRendererOffscreenSurface(const SizeT<std::int32_t>& size,
                                                           WindowHandle window)
    : mWindow(window)
{
    Recreate(size);
}

LGDIRendererOffscreenSurface::~LGDIRendererOffscreenSurface()
{
    mGraphics.reset();
    mBitmap.reset();
}

void LGDIRendererOffscreenSurface::Recreate(const SizeT<std::int32_t>& size)
{
    mGraphics.reset();
    mBitmap.reset();
    // The window's pixels need no format of their own: every bitmap of the layer is 32-bit
    // ARGB, which the window target converts when it is shown.
    std::unique_ptr<Platform::Bitmap> bitmap;
    if (FAILED(Platform::Bitmap::Create(std::max(size.width, 1), std::max(size.height, 1), bitmap)))
        return;
    std::unique_ptr<Platform::Graphics> graphics;
    if (FAILED(Platform::Graphics::Create(*bitmap, graphics)))
        return;
    mBitmap = std::move(bitmap);
    mGraphics = std::move(graphics);
}

SizeT<std::int32_t> LGDIRendererOffscreenSurface::GetSize() const
{
    if (!mBitmap)
        return {0, 0};
    return {mBitmap->GetWidth(), mBitmap->GetHeight()};
}
} // namespace NV
