#include "Platform/Graphics/CachedBitmap.h"

#include "Platform/Graphics/CairoSupport.h"

namespace NV::Platform
{
CachedBitmap::CachedBitmap(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

CachedBitmap::~CachedBitmap() = default;

NVRESULT CachedBitmap::Create(const Bitmap& image, const Graphics& graphics,
                              std::unique_ptr<CachedBitmap>& out)
{
    return Create(image, {0, 0, image.GetWidth(), image.GetHeight()}, graphics, out);
}

NVRESULT CachedBitmap::Create(const Bitmap& image, const PixelRect& part, const Graphics& /*graphics*/,
                              std::unique_ptr<CachedBitmap>& out)
{
    if (!image.mImpl->Contains(part))
        return E_INVALIDARG;
    if (image.mImpl->IsWriteLocked())
        return E_FAIL;
    // An image whose every pixel is opaque is kept in the form without alpha: drawing it over a
    // surface copies its pixels instead of blending them, and puts on the target exactly what
    // the opaque ARGB32 form would.
    const Bitmap::Impl& source = *image.mImpl;
    const cairo_format_t format = source.IsOpaque(part) ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    // An owned image that no graphics draws on is not copied: the cached bitmap looks at its
    // pixels, and the image takes a copy of its own before it next changes them. A wrapped
    // image's block is the caller's to change at any time, so it is copied.
    SurfacePtr surface;
    if (!image.IsWrapped() && source.graphics.empty())
    {
        surface = source.ViewOf(part, format);
        source.pixelsShared = source.pixelsShared || surface != nullptr;
    }
    if (!surface)
        surface = source.CopyPremultiplied(part, format);
    if (!surface)
        return E_FAIL;
    auto impl = std::make_unique<Impl>();
    impl->surface = std::move(surface);
    out.reset(new CachedBitmap(std::move(impl)));
    return S_OK;
}

std::int32_t CachedBitmap::GetWidth() const
{
    return cairo_image_surface_get_width(mImpl->surface.get());
}

std::int32_t CachedBitmap::GetHeight() const
{
    return cairo_image_surface_get_height(mImpl->surface.get());
}
} // namespace NV::Platform
