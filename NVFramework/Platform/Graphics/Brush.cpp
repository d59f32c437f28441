/*
 * Builds brushes that each hold one Cairo pattern in their Impl. A solid brush is one colour, a
 * texture brush tiles a premultiplied copy of a bitmap rectangle, and a linear gradient blends two
 * colours between two points. ARGB words are split into Cairo's red, green, blue and alpha
 * fractions by the shifts 16, 8, 0 and 24. Creation fails without setting out whenever Cairo
 * reports a bad pattern status.
 */
#include "Platform/Graphics/Brush.h"

#include "Platform/Graphics/CairoSupport.h"

#include <cmath>

namespace NV::Platform
{
namespace
{
// Adds one colour stop. For 0x80FF0000, red is 1.0, green and blue are 0, and alpha is 128/255,
// about 0.502.
void AddStop(cairo_pattern_t* pattern, double offset, NVDWORD argb)
{
    const auto channel = [argb](int shift)
    {
        return static_cast<double>((argb >> shift) & 0xFF) / 255.0;
    };
    Drawing().cairo_pattern_add_color_stop_rgba(pattern, offset, channel(16), channel(8), channel(0),
                                                channel(24));
}
} // namespace

Brush::Brush(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

Brush::~Brush() = default;

SolidBrush::SolidBrush(std::unique_ptr<Impl> impl, NVDWORD argb) : Brush(std::move(impl)), mArgb(argb) {}

// The ARGB word is kept beside the pattern as given.
NVRESULT SolidBrush::Create(NVDWORD argb, std::unique_ptr<SolidBrush>& out)
{
    const auto channel = [argb](int shift)
    {
        return static_cast<double>((argb >> shift) & 0xFF) / 255.0;
    };
    auto impl = std::make_unique<Impl>();
    impl->pattern.reset(
        Drawing().cairo_pattern_create_rgba(channel(16), channel(8), channel(0), channel(24)));
    if (const cairo_status_t status = Drawing().cairo_pattern_status(impl->pattern.get());
        status != CAIRO_STATUS_SUCCESS)
        return ResultOf(status);
    out.reset(new SolidBrush(std::move(impl), argb));
    return S_OK;
}

TextureBrush::TextureBrush(std::unique_ptr<Impl> impl) : Brush(std::move(impl)) {}

NVRESULT TextureBrush::Create(const Bitmap& image, WrapMode mode, const RectF& source,
                              std::unique_ptr<TextureBrush>& out)
{
    // Tiling is the only wrap mode accepted.
    if (mode != WrapMode::Tile)
        return E_INVALIDARG;
    PixelRect rect;
    // The float source is rounded to whole pixels and must lie inside the image.
    if (!ToPixelRect(source, rect) || !image.mImpl->Contains(rect))
        return E_INVALIDARG;
    if (image.mImpl->IsWriteLocked())
        return E_FAIL;
    // A copy is taken, so later writes to the bitmap do not change the brush.
    SurfacePtr copy = image.mImpl->CopyPremultiplied(rect);
    if (!copy)
        return E_FAIL;
    auto impl = std::make_unique<Impl>();
    impl->pattern.reset(Drawing().cairo_pattern_create_for_surface(copy.get()));
    if (const cairo_status_t status = Drawing().cairo_pattern_status(impl->pattern.get());
        status != CAIRO_STATUS_SUCCESS)
        return ResultOf(status);
    // REPEAT is Cairo's form of Tile.
    Drawing().cairo_pattern_set_extend(impl->pattern.get(), CAIRO_EXTEND_REPEAT);
    impl->followsInterpolation = true;
    out.reset(new TextureBrush(std::move(impl)));
    return S_OK;
}

LinearGradientBrush::LinearGradientBrush(std::unique_ptr<Impl> impl) : Brush(std::move(impl)) {}

// Non-finite points, or two points at the same place, are refused because they give no direction
// to blend along.
NVRESULT LinearGradientBrush::Create(PointF start, PointF end, NVDWORD startArgb, NVDWORD endArgb,
                                     std::unique_ptr<LinearGradientBrush>& out)
{
    for (const float value : {start.x, start.y, end.x, end.y})
        if (!std::isfinite(value))
            return E_INVALIDARG;
    if (start.x == end.x && start.y == end.y)
        return E_INVALIDARG;
    auto impl = std::make_unique<Impl>();
    impl->pattern.reset(Drawing().cairo_pattern_create_linear(start.x, start.y, end.x, end.y));
    if (const cairo_status_t status = Drawing().cairo_pattern_status(impl->pattern.get());
        status != CAIRO_STATUS_SUCCESS)
        return ResultOf(status);
    AddStop(impl->pattern.get(), 0.0, startArgb);
    AddStop(impl->pattern.get(), 1.0, endArgb);
    // Starts in tiling, which matches the Tile mode reported until SetWrapMode changes it.
    Drawing().cairo_pattern_set_extend(impl->pattern.get(), CAIRO_EXTEND_REPEAT);
    out.reset(new LinearGradientBrush(std::move(impl)));
    return S_OK;
}

// All three flip modes map to REFLECT, Cairo's one mirrored extend. Any other mode fails and
// leaves mWrapMode unchanged.
NVRESULT LinearGradientBrush::SetWrapMode(WrapMode mode)
{
    switch (mode)
    {
    case WrapMode::Tile:
        Drawing().cairo_pattern_set_extend(mImpl->pattern.get(), CAIRO_EXTEND_REPEAT);
        break;
    case WrapMode::TileFlipX:
    case WrapMode::TileFlipY:
    case WrapMode::TileFlipXY:
        Drawing().cairo_pattern_set_extend(mImpl->pattern.get(), CAIRO_EXTEND_REFLECT);
        break;
    default:
        return E_INVALIDARG;
    }
    mWrapMode = mode;
    return S_OK;
}
} // namespace NV::Platform
