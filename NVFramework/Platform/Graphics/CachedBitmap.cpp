#include "Platform/Graphics/CachedBitmap.h"

#include "Platform/Graphics/CairoSupport.h"

#include <vector>

namespace NV::Platform
{
namespace
{
// Runs of opaque or empty pixels shorter than this are blended with their neighbours: each run
// kept apart is a box of its own, which costs more than blending a few pixels.
constexpr std::int32_t kShortestSparedRun = 16;
// The splitting pays when it spares at least this many pixels the blend for each box.
constexpr std::int64_t kSparedPixelsPerBox = 64;
// Rows of more runs than this in all are blended whole, without sorting so many into regions.
constexpr std::size_t kMostRuns = 65536;

enum class PixelKind
{
    Empty,
    Opaque,
    Blended
};

PixelKind KindOf(std::uint32_t premultiplied)
{
    if (premultiplied == 0)
        return PixelKind::Empty;
    return premultiplied >> 24 == 0xFF ? PixelKind::Opaque : PixelKind::Blended;
}

struct Run
{
    PixelKind kind;
    std::int32_t begin;
    std::int32_t end;
};

bool RegionOf(pixman_region32_t& region, std::vector<pixman_box32_t>& boxes)
{
    Drawing().pixman_region32_fini(&region);
    return Drawing().pixman_region32_init_rects(&region, boxes.data(), static_cast<int>(boxes.size())) != 0;
}
} // namespace

std::unique_ptr<BlendRegions> BlendRegions::Of(cairo_surface_t* surface)
{
    Drawing().cairo_surface_flush(surface);
    const unsigned char* data = Drawing().cairo_image_surface_get_data(surface);
    const int width = Drawing().cairo_image_surface_get_width(surface);
    const int height = Drawing().cairo_image_surface_get_height(surface);
    const int stride = Drawing().cairo_image_surface_get_stride(surface);
    if (!data || Drawing().cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return nullptr;

    std::vector<pixman_box32_t> copied;
    std::vector<pixman_box32_t> blended;
    std::vector<Run> runs;
    std::int64_t spared = 0;
    for (std::int32_t y = 0; y < height; ++y)
    {
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        runs.clear();
        for (std::int32_t x = 0; x < width;)
        {
            const PixelKind kind = KindOf(ReadWord(row + 4 * static_cast<std::ptrdiff_t>(x)));
            std::int32_t end = x + 1;
            while (end < width && KindOf(ReadWord(row + 4 * static_cast<std::ptrdiff_t>(end))) == kind)
                ++end;
            // A short run is blended, and joins a blended run before it.
            const PixelKind as = end - x < kShortestSparedRun ? PixelKind::Blended : kind;
            if (!runs.empty() && runs.back().kind == as)
                runs.back().end = end;
            else
                runs.push_back({as, x, end});
            x = end;
        }
        if (copied.size() + blended.size() + runs.size() > kMostRuns)
            return nullptr;
        for (const Run& run : runs)
        {
            const pixman_box32_t box{run.begin, y, run.end, y + 1};
            if (run.kind == PixelKind::Opaque)
                copied.push_back(box);
            else if (run.kind == PixelKind::Blended)
                blended.push_back(box);
            if (run.kind != PixelKind::Blended)
                spared += run.end - run.begin;
        }
    }
    if (spared == 0)
        return nullptr;
    auto regions = std::make_unique<BlendRegions>();
    // Runs of the same columns in the rows below one another become one box.
    if (!RegionOf(regions->copied, copied) || !RegionOf(regions->blended, blended))
        return nullptr;
    const std::int64_t boxes = Drawing().pixman_region32_n_rects(&regions->copied) +
                               Drawing().pixman_region32_n_rects(&regions->blended);
    return spared >= kSparedPixelsPerBox * boxes ? std::move(regions) : nullptr;
}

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
    if (format == CAIRO_FORMAT_ARGB32)
        impl->blending = BlendRegions::Of(surface.get());
    impl->surface = std::move(surface);
    out.reset(new CachedBitmap(std::move(impl)));
    return S_OK;
}

std::int32_t CachedBitmap::GetWidth() const
{
    return Drawing().cairo_image_surface_get_width(mImpl->surface.get());
}

std::int32_t CachedBitmap::GetHeight() const
{
    return Drawing().cairo_image_surface_get_height(mImpl->surface.get());
}
} // namespace NV::Platform
