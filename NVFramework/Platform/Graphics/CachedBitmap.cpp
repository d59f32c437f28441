#include "Platform/Graphics/CachedBitmap.h"

#include "Platform/Graphics/CairoSupport.h"

#include <cstring>

namespace NV::Platform
{
namespace
{
// A copy of an ARGB32 surface whose every pixel is opaque in the form without alpha, or null
// when a pixel is not opaque. Drawing it over a surface copies its pixels instead of blending
// them, and puts on the target exactly what the opaque ARGB32 form would.
SurfacePtr OpaqueFormOf(cairo_surface_t* surface)
{
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < height; ++y)
    {
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x)
        {
            if ((ReadWord(row + 4 * x) >> 24) != 0xFF)
                return nullptr;
        }
    }
    SurfacePtr opaque(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    if (cairo_surface_status(opaque.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    unsigned char* to = cairo_image_surface_get_data(opaque.get());
    const int toStride = cairo_image_surface_get_stride(opaque.get());
    for (int y = 0; y < height; ++y)
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toStride, data + static_cast<std::ptrdiff_t>(y) * stride,
                    4 * static_cast<std::size_t>(width));
    cairo_surface_mark_dirty(opaque.get());
    return opaque;
}
} // namespace

CachedBitmap::CachedBitmap(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

CachedBitmap::~CachedBitmap() = default;

NVRESULT CachedBitmap::Create(const Bitmap& image, const Graphics& /*graphics*/,
                              std::unique_ptr<CachedBitmap>& out)
{
    if (image.mImpl->IsWriteLocked())
        return E_FAIL;
    SurfacePtr copy = image.mImpl->CopyPremultiplied({0, 0, image.GetWidth(), image.GetHeight()});
    if (!copy)
        return E_FAIL;
    auto impl = std::make_unique<Impl>();
    if (SurfacePtr opaque = OpaqueFormOf(copy.get()))
        copy = std::move(opaque);
    impl->surface = std::move(copy);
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
