#pragma once
// CachedBitmap: a copy of an image kept in the form the drawing surfaces use, ready to be copied
// into a graphics without conversion or scaling (Graphics::DrawCachedBitmap). Later changes of
// the image do not show in it. An opaque image is kept without alpha, so that drawing it copies
// its pixels instead of blending them. Of an owned image that no graphics draws on, the copy is
// the image's own pixels until the image next changes (it takes a copy of its own then): a
// window's background is not held twice.
#include "Platform/NVResult.h"

#include <cstdint>
#include <memory>

namespace NV::Platform
{
class Bitmap;
class Graphics;
struct PixelRect;

class CachedBitmap
{
public:
    // A copy of image for drawing through graphics (or any other graphics of the layer).
    // E_FAIL while the image is locked for writing or when no copy can be made.
    static NVRESULT Create(const Bitmap& image, const Graphics& graphics, std::unique_ptr<CachedBitmap>& out);
    // A copy of the part of image (the same as drawing that part at its own size into a new
    // bitmap and copying that), without the bitmap in between. E_INVALIDARG for a part that is
    // empty or not inside the image.
    static NVRESULT Create(const Bitmap& image, const PixelRect& part, const Graphics& graphics,
                           std::unique_ptr<CachedBitmap>& out);

    CachedBitmap(const CachedBitmap&) = delete;
    CachedBitmap& operator=(const CachedBitmap&) = delete;
    ~CachedBitmap();

    std::int32_t GetWidth() const;
    std::int32_t GetHeight() const;

    struct Impl;

private:
    friend class Graphics;
    explicit CachedBitmap(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> mImpl;
};
} // namespace NV::Platform
