#include "Platform/Graphics/CachedBitmap.h"

#include "Platform/Graphics/CairoSupport.h"

namespace NV::Platform
{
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
