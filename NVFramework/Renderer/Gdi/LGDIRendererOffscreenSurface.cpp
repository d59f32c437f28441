/*
 * Keeps one offscreen bitmap and the graphics drawing into it. The constructor goes through
 * Recreate, and after every Recreate the two are either both present or both absent.
 */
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
    // Released first so that no graphics is left pointing into a bitmap that is about to be
    // cleared or replaced.
    mGraphics.reset();
    // For example, a 0 x 300 request makes a 1 x 300 bitmap.
    const std::int32_t width = std::max(size.width, 1);
    const std::int32_t height = std::max(size.height, 1);
    if (mBitmap && mBitmap->GetWidth() == width && mBitmap->GetHeight() == height &&
        SUCCEEDED(mBitmap->Clear()))
    {
        std::unique_ptr<Platform::Graphics> graphics;
        if (SUCCEEDED(Platform::Graphics::Create(*mBitmap, graphics)))
        {
            mGraphics = std::move(graphics);
            return;
        }
    }
    // Reached when there is no bitmap yet, the size differs, the clear fails, or no graphics could
    // be made for the kept bitmap; the old bitmap is then discarded.
    mBitmap.reset();
    // The window's pixels need no format of their own: every bitmap of the layer is 32-bit
    // ARGB, which the window target converts when it is shown.
    std::unique_ptr<Platform::Bitmap> bitmap;
    if (FAILED(Platform::Bitmap::Create(width, height, bitmap)))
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
