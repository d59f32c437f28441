#include "Platform/Graphics/Graphics.h"

#include "Platform/Graphics/Brush.h"
#include "Platform/Graphics/CairoSupport.h"
#include "Platform/Graphics/FontSupport.h"
#include "Platform/Graphics/GraphicsPath.h"
#include "Platform/Graphics/Pen.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace NV::Platform
{
struct Graphics::Impl
{
    // The target and its state; null once the target has gone.
    const Bitmap* target = nullptr;
    Bitmap::Impl* targetState = nullptr;
    // The premultiplied working surface of a wrapped target.
    SurfacePtr shadow;
    ContextPtr context;
    SmoothingMode smoothing = SmoothingMode::Default;
    InterpolationMode interpolation = InterpolationMode::Default;
    PixelOffsetMode pixelOffset = PixelOffsetMode::Default;
    CompositingMode compositing = CompositingMode::SourceOver;
    TextRenderingHint textHint = TextRenderingHint::SystemDefault;
    Matrix transform;
    // The clip's corners in target pixels, when there is one.
    bool clipped = false;
    std::array<PointF, 4> clip;
};

namespace
{
constexpr float kResolution = 96;
// The glyph sizes, in target pixels, that text is drawn at.
constexpr double kLargestGlyph = 65000;
constexpr double kSmallestGlyph = 1.0 / 64;

bool IsFinite(const RectF& rect)
{
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

bool IsFinite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

bool IsFinite(const GraphicsPath& path)
{
    for (const GraphicsPath::Figure& figure : path.GetFigures())
        for (const PointF& point : figure.points)
            if (!IsFinite(point.x, point.y))
                return false;
    return true;
}

bool Antialiased(SmoothingMode mode)
{
    return mode == SmoothingMode::HighQuality || mode == SmoothingMode::AntiAlias;
}

cairo_matrix_t CairoMatrixOf(const Matrix& matrix)
{
    cairo_matrix_t result;
    Drawing().cairo_matrix_init(&result, matrix.M11(), matrix.M12(), matrix.M21(), matrix.M22(), matrix.Dx(),
                                matrix.Dy());
    return result;
}

void SetSourceColor(cairo_t* context, NVDWORD argb)
{
    const auto channel = [argb](int shift)
    {
        return static_cast<double>((argb >> shift) & 0xFF) / 255.0;
    };
    Drawing().cairo_set_source_rgba(context, channel(16), channel(8), channel(0), channel(24));
}

void AddPath(cairo_t* context, const GraphicsPath& path)
{
    for (const GraphicsPath::Figure& figure : path.GetFigures())
    {
        if (figure.points.empty())
            continue;
        Drawing().cairo_move_to(context, figure.points[0].x, figure.points[0].y);
        for (std::size_t i = 1; i < figure.points.size(); ++i)
            Drawing().cairo_line_to(context, figure.points[i].x, figure.points[i].y);
        if (figure.closed)
            Drawing().cairo_close_path(context);
    }
}

cairo_filter_t FilterOf(InterpolationMode mode)
{
    switch (mode)
    {
    case InterpolationMode::NearestNeighbor:
        return CAIRO_FILTER_NEAREST;
    case InterpolationMode::HighQualityBilinear:
        return CAIRO_FILTER_GOOD;
    case InterpolationMode::HighQuality:
    case InterpolationMode::Bicubic:
    case InterpolationMode::HighQualityBicubic:
        return CAIRO_FILTER_BEST;
    default:
        return CAIRO_FILTER_BILINEAR;
    }
}

// A private copy of an owned surface, for drawing a bitmap into itself.
SurfacePtr CopyOf(cairo_surface_t* surface)
{
    SurfacePtr copy(Drawing().cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                         Drawing().cairo_image_surface_get_width(surface),
                                                         Drawing().cairo_image_surface_get_height(surface)));
    if (Drawing().cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    ContextPtr context(Drawing().cairo_create(copy.get()));
    Drawing().cairo_set_operator(context.get(), CAIRO_OPERATOR_SOURCE);
    Drawing().cairo_set_source_surface(context.get(), surface, 0, 0);
    Drawing().cairo_paint(context.get());
    if (Drawing().cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return copy;
}

template <class E>
bool IsWithin(E value, E first, E last)
{
    return static_cast<std::int32_t>(value) >= static_cast<std::int32_t>(first) &&
           static_cast<std::int32_t>(value) <= static_cast<std::int32_t>(last);
}

// Runs paint on the target's context with the graphics' settings, clipped, under the world
// transform; a wrapped target's block is
// read before and written back after.
template <class Paint>
NVRESULT Draw(Graphics::Impl& impl, Paint&& paint)
{
    if (!impl.targetState)
        return E_FAIL;
    Bitmap::Impl& target = *impl.targetState;
    if (target.IsWriteLocked())
        return E_FAIL;
    if (impl.shadow)
        target.LoadShadow(impl.shadow.get());
    target.Settle();
    cairo_t* context = impl.context.get();
    Drawing().cairo_save(context);
    Drawing().cairo_set_operator(context, impl.compositing == CompositingMode::SourceCopy
                                              ? CAIRO_OPERATOR_SOURCE
                                              : CAIRO_OPERATOR_OVER);
    Drawing().cairo_set_antialias(context,
                                  Antialiased(impl.smoothing) ? CAIRO_ANTIALIAS_GOOD : CAIRO_ANTIALIAS_NONE);
    if (impl.clipped)
    {
        Drawing().cairo_move_to(context, impl.clip[0].x, impl.clip[0].y);
        for (std::size_t i = 1; i < impl.clip.size(); ++i)
            Drawing().cairo_line_to(context, impl.clip[i].x, impl.clip[i].y);
        Drawing().cairo_close_path(context);
        Drawing().cairo_clip(context);
    }
    const cairo_matrix_t world = CairoMatrixOf(impl.transform);
    Drawing().cairo_set_matrix(context, &world);
    paint(context);
    Drawing().cairo_restore(context);
    const cairo_status_t status = Drawing().cairo_status(context);
    if (impl.shadow)
        target.StoreShadow(impl.shadow.get());
    if (status != CAIRO_STATUS_SUCCESS)
    {
        // A Cairo context stays broken after its first error (a glyph too large for the
        // rasteriser, say). Every setting is applied anew at each drawing, so a fresh context
        // on the same surface lets the next drawing succeed.
        ContextPtr fresh(Drawing().cairo_create(impl.shadow ? impl.shadow.get() : target.surface.get()));
        if (Drawing().cairo_status(fresh.get()) == CAIRO_STATUS_SUCCESS)
            impl.context = std::move(fresh);
    }
    return ResultOf(status);
}

// Strokes with pen the path that build adds.
template <class Build>
NVRESULT Stroke(Graphics::Impl& impl, const Pen& pen, Build&& build)
{
    return Draw(impl,
                [&](cairo_t* context)
                {
                    if (!Antialiased(impl.smoothing))
                    {
                        // A whole coordinate names the pixel to its right and below: the line's
                        // centre runs through the pixels' centres, so a thin line covers whole
                        // pixels instead of straddling two.
                        cairo_matrix_t shifted;
                        Drawing().cairo_get_matrix(context, &shifted);
                        shifted.x0 += 0.5;
                        shifted.y0 += 0.5;
                        Drawing().cairo_set_matrix(context, &shifted);
                    }
                    build(context);
                    double width = pen.GetWidth();
                    if (width == 0 || pen.GetUnit() == Unit::Pixel)
                    {
                        // The path is already in target pixels; the width is too.
                        Drawing().cairo_identity_matrix(context);
                        width = std::max(width, 1.0);
                    }
                    Drawing().cairo_set_line_width(context, width);
                    SetSourceColor(context, pen.GetColor());
                    Drawing().cairo_stroke(context);
                });
}

void SetTextOptions(cairo_t* context, TextRenderingHint hint)
{
    cairo_font_options_t* options = Drawing().cairo_font_options_create();
    const bool bilevel =
        hint == TextRenderingHint::SingleBitPerPixel || hint == TextRenderingHint::SingleBitPerPixelGridFit;
    const bool gridFit = hint == TextRenderingHint::SingleBitPerPixelGridFit ||
                         hint == TextRenderingHint::AntiAliasGridFit ||
                         hint == TextRenderingHint::ClearTypeGridFit;
    Drawing().cairo_font_options_set_antialias(options,
                                               bilevel ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
    Drawing().cairo_font_options_set_hint_style(options,
                                                gridFit ? CAIRO_HINT_STYLE_FULL : CAIRO_HINT_STYLE_NONE);
    // Glyphs go where the layout puts them; hinting may shape them, never move them.
    Drawing().cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    Drawing().cairo_set_font_options(context, options);
    Drawing().cairo_font_options_destroy(options);
}

bool HasSize(const RectF& layout)
{
    return layout.width > 0 && layout.height > 0;
}

// Whether the rectangle (target pixels) covers every pixel of the target, and the clip the
// whole target.
bool CoversWholly(const Graphics::Impl& impl, double left, double top, double width, double height)
{
    if (left > 0 || top > 0 || left + width < impl.targetState->width ||
        top + height < impl.targetState->height)
        return false;
    if (!impl.clipped)
        return true;
    // A clip set under a turning transform is no upright rectangle: not taken as covering.
    const std::array<PointF, 4>& c = impl.clip;
    const bool upright = c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x;
    return upright && std::min(c[0].x, c[2].x) <= 0 && std::min(c[0].y, c[2].y) <= 0 &&
           std::max(c[0].x, c[2].x) >= impl.targetState->width &&
           std::max(c[0].y, c[2].y) >= impl.targetState->height;
}

// Whether an image without alpha placed at (left, top) in target pixels covers every pixel of
// the target within the clip, and the clip the whole target.
bool CoversOpaquely(const Graphics::Impl& impl, cairo_surface_t* image, double left, double top)
{
    return Drawing().cairo_image_surface_get_format(image) == CAIRO_FORMAT_RGB24 &&
           CoversWholly(impl, left, top, Drawing().cairo_image_surface_get_width(image),
                        Drawing().cairo_image_surface_get_height(image));
}

// The pixman format of a Cairo image surface's pixels, for the two 32-bit forms; 0 for others.
pixman_format_code_t PixmanFormatOf(cairo_surface_t* surface)
{
    switch (Drawing().cairo_image_surface_get_format(surface))
    {
    case CAIRO_FORMAT_ARGB32:
        return PIXMAN_a8r8g8b8;
    case CAIRO_FORMAT_RGB24:
        return PIXMAN_x8r8g8b8;
    default:
        return static_cast<pixman_format_code_t>(0);
    }
}

// Composites region (in the image's pixels) of the image placed at (left, top), within the
// target's rectangle (x, y, width, height): the destination's clip is that part of the region.
void CompositeRegion(pixman_op_t op, pixman_region32_t& region, pixman_image_t* source,
                     pixman_image_t* destination, std::int32_t left, std::int32_t top, std::int32_t x,
                     std::int32_t y, std::int32_t width, std::int32_t height)
{
    pixman_region32_t part;
    Drawing().pixman_region32_init_rect(&part, x - left, y - top, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height));
    if (Drawing().pixman_region32_intersect(&part, &part, &region) &&
        Drawing().pixman_region32_not_empty(&part))
    {
        Drawing().pixman_region32_translate(&part, left, top);
        if (Drawing().pixman_image_set_clip_region32(destination, &part))
            Drawing().pixman_image_composite32(op, source, nullptr, destination, x - left, y - top, 0, 0, x,
                                               y, width, height);
    }
    Drawing().pixman_region32_fini(&part);
}

// Composites the image placed at (left, top) in target pixels straight through pixman, as Cairo
// would for an image drawn 1:1 at whole pixels, under the clip and the compositing setting;
// within, when given, limits it to that part of the image. The view is the image's own for
// pixman, and blending, when given, how its pixels blend (BlendRegions). False, with nothing
// drawn, when the target, the image's format or the clip needs Cairo.
bool CompositeAtWholePixels(Graphics::Impl& impl, cairo_surface_t* image, PixmanView& view,
                            BlendRegions* blending, double left, double top,
                            const PixelRect* within = nullptr)
{
    if (impl.shadow || !impl.targetState || !impl.targetState->surface)
        return false;
    cairo_surface_t* target = impl.targetState->surface.get();
    const pixman_format_code_t from = PixmanFormatOf(image);
    const pixman_format_code_t to = PixmanFormatOf(target);
    if (from == 0 || to == 0)
        return false;
    constexpr double kLimit = 1 << 30;
    if (!(std::fabs(left) < kLimit && std::fabs(top) < kLimit))
        return false;
    double x0 = std::max(left, 0.0);
    double y0 = std::max(top, 0.0);
    double x1 = std::min(left + Drawing().cairo_image_surface_get_width(image),
                         static_cast<double>(Drawing().cairo_image_surface_get_width(target)));
    double y1 = std::min(top + Drawing().cairo_image_surface_get_height(image),
                         static_cast<double>(Drawing().cairo_image_surface_get_height(target)));
    if (within)
    {
        x0 = std::max(x0, left + within->x);
        y0 = std::max(y0, top + within->y);
        x1 = std::min(x1, left + within->x + within->width);
        y1 = std::min(y1, top + within->y + within->height);
    }
    if (impl.clipped)
    {
        const std::array<PointF, 4>& c = impl.clip;
        const bool upright = c[0].y == c[1].y && c[1].x == c[2].x && c[2].y == c[3].y && c[3].x == c[0].x;
        const auto whole = [](float v)
        {
            return std::floor(v) == v;
        };
        if (!upright || !whole(c[0].x) || !whole(c[0].y) || !whole(c[2].x) || !whole(c[2].y))
            return false;
        x0 = std::max(x0, static_cast<double>(std::min(c[0].x, c[2].x)));
        y0 = std::max(y0, static_cast<double>(std::min(c[0].y, c[2].y)));
        x1 = std::min(x1, static_cast<double>(std::max(c[0].x, c[2].x)));
        y1 = std::min(y1, static_cast<double>(std::max(c[0].y, c[2].y)));
    }
    if (x1 <= x0 || y1 <= y0)
        return true;
    pixman_image_t* source = view.Of(image, from);
    pixman_image_t* destination = impl.targetState->pixmanTarget.Of(target, to);
    if (!source || !destination)
        return false;
    Drawing().cairo_surface_flush(image);
    Drawing().cairo_surface_flush(target);
    const auto x = static_cast<std::int32_t>(x0);
    const auto y = static_cast<std::int32_t>(y0);
    const auto width = static_cast<std::int32_t>(x1 - x0);
    const auto height = static_cast<std::int32_t>(y1 - y0);
    const auto imageLeft = static_cast<std::int32_t>(left);
    const auto imageTop = static_cast<std::int32_t>(top);
    const pixman_op_t op = impl.compositing == CompositingMode::SourceCopy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    if (op == PIXMAN_OP_OVER && blending && to == PIXMAN_a8r8g8b8)
    {
        // The blend, pixel for pixel: the opaque pixels copied, the empty ones left out.
        CompositeRegion(PIXMAN_OP_SRC, blending->copied, source, destination, imageLeft, imageTop, x, y,
                        width, height);
        CompositeRegion(PIXMAN_OP_OVER, blending->blended, source, destination, imageLeft, imageTop, x, y,
                        width, height);
        Drawing().pixman_image_set_clip_region32(destination, nullptr);
    }
    else
    {
        Drawing().pixman_image_composite32(op, source, nullptr, destination, x - imageLeft, y - imageTop, 0,
                                           0, x, y, width, height);
    }
    Drawing().cairo_surface_mark_dirty_rectangle(target, x, y, width, height);
    return true;
}

// DrawImage's way for a part of an image drawn 1:1 at whole pixels; false, with nothing drawn,
// when the drawing needs the general way.
bool DrawnAtWholePixels(Graphics::Impl& impl, const Bitmap& image, const Bitmap::Impl& imageState,
                        const RectF& destination, const RectF& source)
{
    // Only an owned image other than the target, unscaled, whose pixels land on whole pixels
    // under a translation: there pixman composites them as Cairo's fill would, without the copy
    // of the part and the path, clip and pattern of a fill.
    const Matrix& m = impl.transform;
    const auto whole = [](double v)
    {
        return std::floor(v) == v;
    };
    if (image.IsWrapped() || &image == impl.target || !impl.targetState || impl.shadow || m.M11() != 1 ||
        m.M12() != 0 || m.M21() != 0 || m.M22() != 1 || source.width != destination.width ||
        source.height != destination.height || !whole(source.x) || !whole(source.y) || !whole(source.width) ||
        !whole(source.height))
        return false;
    const double left = static_cast<double>(destination.x) + m.Dx() - source.x;
    const double top = static_cast<double>(destination.y) + m.Dy() - source.y;
    if (!whole(left) || !whole(top))
        return false;
    Bitmap::Impl& target = *impl.targetState;
    if (target.IsWriteLocked())
        return false;
    const PixelRect part{static_cast<std::int32_t>(source.x), static_cast<std::int32_t>(source.y),
                         static_cast<std::int32_t>(source.width), static_cast<std::int32_t>(source.height)};
    if (target.clearPending && impl.compositing == CompositingMode::SourceCopy &&
        CoversWholly(impl, left + part.x, top + part.y, part.width, part.height))
    {
        // Every pixel of the target is replaced: clearing it first would change nothing.
        target.clearPending = false;
    }
    target.Settle();
    return CompositeAtWholePixels(impl, imageState.surface.get(), imageState.pixmanTarget, nullptr, left, top,
                                  &part);
}

void SetBrush(cairo_t* context, const Brush::Impl& brush, InterpolationMode interpolation)
{
    if (brush.followsInterpolation)
        Drawing().cairo_pattern_set_filter(brush.pattern.get(), FilterOf(interpolation));
    Drawing().cairo_set_source(context, brush.pattern.get());
}
} // namespace

Graphics::Graphics(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

NVRESULT Graphics::Create(Bitmap& target, std::unique_ptr<Graphics>& out)
{
    auto impl = std::make_unique<Impl>();
    impl->target = &target;
    impl->targetState = target.mImpl.get();
    // The pixels it draws are its own, not those a cached bitmap was made of.
    if (FAILED(target.mImpl->OwnPixels()))
        return E_FAIL;
    cairo_surface_t* surface = target.mImpl->surface.get();
    if (target.IsWrapped())
    {
        if (target.GetWidth() > Bitmap::kMaximumSide || target.GetHeight() > Bitmap::kMaximumSide)
            return E_FAIL;
        impl->shadow.reset(
            Drawing().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, target.GetWidth(), target.GetHeight()));
        if (Drawing().cairo_surface_status(impl->shadow.get()) != CAIRO_STATUS_SUCCESS)
            return E_FAIL;
        surface = impl->shadow.get();
    }
    impl->context.reset(Drawing().cairo_create(surface));
    if (const cairo_status_t status = Drawing().cairo_status(impl->context.get());
        status != CAIRO_STATUS_SUCCESS)
        return ResultOf(status);
    auto* graphics = new Graphics(std::move(impl));
    out.reset(graphics);
    target.mImpl->graphics.push_back(graphics);
    return S_OK;
}

Graphics::~Graphics()
{
    if (!mImpl->target)
        return;
    Flush();
    std::erase(mImpl->targetState->graphics, this);
}

void Graphics::Detach()
{
    mImpl->target = nullptr;
    mImpl->targetState = nullptr;
    mImpl->context.reset();
    mImpl->shadow.reset();
}

NVRESULT Graphics::SetSmoothingMode(SmoothingMode mode)
{
    if (!IsWithin(mode, SmoothingMode::Default, SmoothingMode::AntiAlias))
        return E_INVALIDARG;
    mImpl->smoothing = mode;
    return S_OK;
}

NVRESULT Graphics::SetInterpolationMode(InterpolationMode mode)
{
    if (!IsWithin(mode, InterpolationMode::Default, InterpolationMode::HighQualityBicubic))
        return E_INVALIDARG;
    mImpl->interpolation = mode;
    return S_OK;
}

NVRESULT Graphics::SetPixelOffsetMode(PixelOffsetMode mode)
{
    if (!IsWithin(mode, PixelOffsetMode::Default, PixelOffsetMode::Half))
        return E_INVALIDARG;
    mImpl->pixelOffset = mode;
    return S_OK;
}

NVRESULT Graphics::SetCompositingMode(CompositingMode mode)
{
    if (!IsWithin(mode, CompositingMode::SourceOver, CompositingMode::SourceCopy))
        return E_INVALIDARG;
    mImpl->compositing = mode;
    return S_OK;
}

SmoothingMode Graphics::GetSmoothingMode() const
{
    return mImpl->smoothing;
}

InterpolationMode Graphics::GetInterpolationMode() const
{
    return mImpl->interpolation;
}

PixelOffsetMode Graphics::GetPixelOffsetMode() const
{
    return mImpl->pixelOffset;
}

CompositingMode Graphics::GetCompositingMode() const
{
    return mImpl->compositing;
}

NVRESULT Graphics::FillRectangle(const Brush& brush, const RectF& rect)
{
    if (!IsFinite(rect))
        return E_INVALIDARG;
    if (!mImpl->target)
        return E_FAIL;
    if (rect.width <= 0 || rect.height <= 0)
        return S_OK;
    return Draw(*mImpl,
                [&](cairo_t* context)
                {
                    SetBrush(context, *brush.mImpl, mImpl->interpolation);
                    Drawing().cairo_rectangle(context, rect.x, rect.y, rect.width, rect.height);
                    Drawing().cairo_fill(context);
                });
}

NVRESULT Graphics::SetTextRenderingHint(TextRenderingHint hint)
{
    if (!IsWithin(hint, TextRenderingHint::SystemDefault, TextRenderingHint::ClearTypeGridFit))
        return E_INVALIDARG;
    mImpl->textHint = hint;
    return S_OK;
}

TextRenderingHint Graphics::GetTextRenderingHint() const
{
    return mImpl->textHint;
}

float Graphics::GetDpiX() const
{
    return kResolution;
}

float Graphics::GetDpiY() const
{
    return kResolution;
}

NVRESULT Graphics::ResetTransform()
{
    mImpl->transform = Matrix();
    return S_OK;
}

NVRESULT Graphics::TranslateTransform(float dx, float dy, MatrixOrder order)
{
    if (!IsFinite(dx, dy) || (order != MatrixOrder::Prepend && order != MatrixOrder::Append))
        return E_INVALIDARG;
    Matrix moved = mImpl->transform;
    moved.Translate(dx, dy, order);
    return SetTransform(moved);
}

NVRESULT Graphics::SetTransform(const Matrix& matrix)
{
    if (!matrix.IsInvertible())
        return E_INVALIDARG;
    mImpl->transform = matrix;
    return S_OK;
}

Matrix Graphics::GetTransform() const
{
    return mImpl->transform;
}

NVRESULT Graphics::SetClip(const RectF& rect)
{
    if (!IsFinite(rect))
        return E_INVALIDARG;
    const float width = std::max(rect.width, 0.0f);
    const float height = std::max(rect.height, 0.0f);
    const Matrix& m = mImpl->transform;
    mImpl->clip = {m.TransformPoint({rect.x, rect.y}), m.TransformPoint({rect.x + width, rect.y}),
                   m.TransformPoint({rect.x + width, rect.y + height}),
                   m.TransformPoint({rect.x, rect.y + height})};
    mImpl->clipped = true;
    return S_OK;
}

NVRESULT Graphics::ResetClip()
{
    mImpl->clipped = false;
    return S_OK;
}

NVRESULT Graphics::DrawRectangle(const Pen& pen, const RectF& rect)
{
    if (!IsFinite(rect))
        return E_INVALIDARG;
    if (!mImpl->target)
        return E_FAIL;
    if (rect.width < 0 || rect.height < 0)
        return S_OK;
    return Stroke(*mImpl, pen,
                  [&](cairo_t* context)
                  { Drawing().cairo_rectangle(context, rect.x, rect.y, rect.width, rect.height); });
}

NVRESULT Graphics::DrawLine(const Pen& pen, float x1, float y1, float x2, float y2)
{
    if (!IsFinite(x1, y1) || !IsFinite(x2, y2))
        return E_INVALIDARG;
    if (!mImpl->target)
        return E_FAIL;
    return Stroke(*mImpl, pen,
                  [&](cairo_t* context)
                  {
                      Drawing().cairo_move_to(context, x1, y1);
                      Drawing().cairo_line_to(context, x2, y2);
                  });
}

NVRESULT Graphics::DrawPath(const Pen& pen, const GraphicsPath& path)
{
    if (!IsFinite(path))
        return E_INVALIDARG;
    if (!mImpl->target)
        return E_FAIL;
    if (path.GetFigures().empty())
        return S_OK;
    return Stroke(*mImpl, pen, [&](cairo_t* context) { AddPath(context, path); });
}

NVRESULT Graphics::FillPath(const Brush& brush, const GraphicsPath& path)
{
    if (!IsFinite(path))
        return E_INVALIDARG;
    if (!mImpl->target)
        return E_FAIL;
    if (path.GetFigures().empty())
        return S_OK;
    return Draw(*mImpl,
                [&](cairo_t* context)
                {
                    AddPath(context, path);
                    Drawing().cairo_set_fill_rule(context, CAIRO_FILL_RULE_EVEN_ODD);
                    SetBrush(context, *brush.mImpl, mImpl->interpolation);
                    Drawing().cairo_fill(context);
                });
}

NVRESULT Graphics::DrawImage(const Bitmap& image, const RectF& destination)
{
    return DrawImage(image, destination,
                     {0, 0, static_cast<float>(image.GetWidth()), static_cast<float>(image.GetHeight())},
                     Unit::Pixel);
}

NVRESULT Graphics::DrawImage(const Bitmap& image, float x, float y)
{
    return DrawImage(image,
                     {x, y, static_cast<float>(image.GetWidth()), static_cast<float>(image.GetHeight())});
}

NVRESULT Graphics::DrawImage(const Bitmap& image, const RectF& destination, const RectF& source,
                             Unit sourceUnit)
{
    if (!IsFinite(destination) || !IsFinite(source) || sourceUnit != Unit::Pixel)
        return E_INVALIDARG;
    const double imageWidth = image.GetWidth();
    const double imageHeight = image.GetHeight();
    if (source.width <= 0 || source.height <= 0 || source.x < 0 || source.y < 0 ||
        static_cast<double>(source.x) + source.width > imageWidth ||
        static_cast<double>(source.y) + source.height > imageHeight)
        return E_INVALIDARG;
    if (!mImpl->target || image.mImpl->IsWriteLocked())
        return E_FAIL;
    if (destination.width <= 0 || destination.height <= 0)
        return S_OK;
    image.mImpl->Settle();
    if (DrawnAtWholePixels(*mImpl, image, *image.mImpl, destination, source))
        return S_OK;

    const bool whole =
        source.x == 0 && source.y == 0 && source.width == imageWidth && source.height == imageHeight;
    // The pixels the source rectangle touches, at the least.
    PixelRect part{0, 0, image.GetWidth(), image.GetHeight()};
    SurfacePtr copy;
    cairo_surface_t* surface = image.mImpl->surface.get();
    if (!whole)
    {
        const auto left = static_cast<std::int32_t>(std::floor(source.x));
        const auto top = static_cast<std::int32_t>(std::floor(source.y));
        part = {left, top,
                static_cast<std::int32_t>(std::ceil(static_cast<double>(source.x) + source.width)) - left,
                static_cast<std::int32_t>(std::ceil(static_cast<double>(source.y) + source.height)) - top};
        // A part of its own, so that filters see only the part's pixels beyond its edges.
        copy = image.mImpl->CopyPremultiplied(part);
        surface = copy.get();
    }
    else if (image.IsWrapped())
    {
        copy = image.mImpl->MakePremultipliedCopy();
        surface = copy.get();
    }
    else if (&image == mImpl->target)
    {
        copy = CopyOf(surface);
        surface = copy.get();
    }
    else
    {
        Drawing().cairo_surface_flush(surface);
    }
    if (!surface)
        return E_FAIL;

    PatternPtr pattern(Drawing().cairo_pattern_create_for_surface(surface));
    // From the destination's space to the pixels of the part.
    cairo_matrix_t matrix;
    Drawing().cairo_matrix_init_translate(&matrix, source.x - part.x, source.y - part.y);
    Drawing().cairo_matrix_scale(&matrix, source.width / static_cast<double>(destination.width),
                                 source.height / static_cast<double>(destination.height));
    Drawing().cairo_matrix_translate(&matrix, -static_cast<double>(destination.x),
                                     -static_cast<double>(destination.y));
    Drawing().cairo_pattern_set_matrix(pattern.get(), &matrix);
    Drawing().cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    Drawing().cairo_pattern_set_filter(pattern.get(), FilterOf(mImpl->interpolation));
    return Draw(*mImpl,
                [&](cairo_t* context)
                {
                    Drawing().cairo_set_source(context, pattern.get());
                    Drawing().cairo_rectangle(context, destination.x, destination.y, destination.width,
                                              destination.height);
                    Drawing().cairo_fill(context);
                });
}

NVRESULT Graphics::DrawCachedBitmap(const CachedBitmap& cached, std::int32_t x, std::int32_t y)
{
    if (!mImpl->target)
        return E_FAIL;
    const double left = std::nearbyint(static_cast<double>(x) + mImpl->transform.Dx());
    const double top = std::nearbyint(static_cast<double>(y) + mImpl->transform.Dy());
    if (mImpl->targetState && mImpl->targetState->clearPending &&
        CoversOpaquely(*mImpl, cached.mImpl->surface.get(), left, top))
    {
        // Every pixel of the target is drawn over with an opaque one: clearing it first would
        // change nothing that shows.
        mImpl->targetState->clearPending = false;
    }
    if (mImpl->targetState && !mImpl->shadow)
    {
        if (mImpl->targetState->IsWriteLocked())
            return E_FAIL;
        mImpl->targetState->Settle();
        if (CompositeAtWholePixels(*mImpl, cached.mImpl->surface.get(), cached.mImpl->pixmanSource,
                                   cached.mImpl->blending.get(), left, top))
            return S_OK;
    }
    return Draw(*mImpl,
                [&](cairo_t* context)
                {
                    Drawing().cairo_identity_matrix(context);
                    Drawing().cairo_set_source_surface(context, cached.mImpl->surface.get(), left, top);
                    Drawing().cairo_pattern_set_filter(Drawing().cairo_get_source(context),
                                                       CAIRO_FILTER_NEAREST);
                    Drawing().cairo_rectangle(context, left, top, cached.GetWidth(), cached.GetHeight());
                    Drawing().cairo_fill(context);
                });
}

NVRESULT Graphics::DrawString(std::wstring_view text, const Font& font, const RectF& layout,
                              const Brush& brush)
{
    if (!IsFinite(layout))
        return E_INVALIDARG;
    if (!mImpl->target)
        return E_FAIL;
    if (text.empty())
        return S_OK;
    const Font::Impl& f = *font.mImpl;
    const double pixelSize = f.PixelSize(kResolution);
    // The glyphs' size on the target, along each axis. The rasteriser refuses glyphs above
    // 65535 pixels, and its failure would leak inside the library: such text is refused here;
    // glyphs below 1/64 pixel show nothing.
    const Matrix& m = mImpl->transform;
    const double across = pixelSize * std::hypot(static_cast<double>(m.M11()), m.M12());
    const double down = pixelSize * std::hypot(static_cast<double>(m.M21()), m.M22());
    if (across > kLargestGlyph || down > kLargestGlyph)
        return E_FAIL;
    if (across < kSmallestGlyph || down < kSmallestGlyph)
        return S_OK;
    // A long line through a clip that shows only part of it (a text box scrolled along a long
    // text) lays out and draws only the glyphs near the clip: a glyph reaches at most about its
    // size to either side of its pen. Underlined or struck-out text is laid out whole, since its
    // rules run under every character.
    const bool decorated = (f.style & (kFontStyleUnderline | kFontStyleStrikeout)) != 0;
    const bool upright = m.M12() == 0 && m.M21() == 0 && m.M11() > 0;
    TextLayout laidOut;
    if (!decorated && upright && mImpl->clipped)
    {
        float low = mImpl->clip[0].x;
        float high = low;
        for (const PointF& corner : mImpl->clip)
        {
            low = std::min(low, corner.x);
            high = std::max(high, corner.x);
        }
        const double margin = 2.0 * pixelSize;
        laidOut = LayOutVisibleText(*f.face, pixelSize, text, layout.x, layout.y,
                                    (low - m.Dx()) / m.M11() - margin, (high - m.Dx()) / m.M11() + margin);
    }
    else
    {
        laidOut = LayOutText(*f.face, pixelSize, text, layout.x, layout.y);
    }
    return Draw(*mImpl,
                [&](cairo_t* context)
                {
                    if (HasSize(layout))
                    {
                        Drawing().cairo_rectangle(context, layout.x, layout.y, layout.width, layout.height);
                        Drawing().cairo_clip(context);
                    }
                    SetBrush(context, *brush.mImpl, mImpl->interpolation);
                    Drawing().cairo_set_font_face(context, f.face->CairoFace());
                    Drawing().cairo_set_font_size(context, pixelSize);
                    SetTextOptions(context, mImpl->textHint);
                    Drawing().cairo_show_glyphs(context, laidOut.glyphs.data(),
                                                static_cast<int>(laidOut.glyphs.size()));

                    // Underline and strikeout run under the line's characters, spaces included.
                    const double scale = pixelSize / f.face->em;
                    for (const TextLayout::Line& line : laidOut.lines)
                    {
                        if (!decorated || line.first == line.end)
                            continue;
                        const double left = laidOut.characters[line.first].left;
                        const double right = laidOut.characters[line.end - 1].right;
                        if ((f.style & kFontStyleUnderline) != 0)
                            Drawing().cairo_rectangle(context, left,
                                                      line.baseline - f.face->underlinePosition * scale,
                                                      right - left, f.face->underlineThickness * scale);
                        if ((f.style & kFontStyleStrikeout) != 0)
                            Drawing().cairo_rectangle(context, left,
                                                      line.baseline - f.face->strikeoutPosition * scale,
                                                      right - left, f.face->strikeoutThickness * scale);
                    }
                    Drawing().cairo_fill(context);
                });
}

NVRESULT Graphics::MeasureCharacterRanges(std::wstring_view text, const Font& font, const RectF& layout,
                                          std::int32_t formatFlags, CharacterRange range, RectF& bounds)
{
    if (!IsFinite(layout) || range.first < 0 || range.length < 0 ||
        static_cast<std::size_t>(range.first) + static_cast<std::size_t>(range.length) > text.size())
        return E_INVALIDARG;
    bounds = {};
    if (range.length == 0)
        return S_OK;
    const Font::Impl& f = *font.mImpl;
    const bool trailingSpaces = (formatFlags & kStringFormatFlagsMeasureTrailingSpaces) != 0;
    const std::size_t first = static_cast<std::size_t>(range.first);
    const std::size_t last = first + static_cast<std::size_t>(range.length);
    // One pass over the text with the pen as LayOutText moves it, keeping of each line only what
    // the bounds need: a long text is measured without a glyph record for every character.
    const double pixelSize = f.PixelSize(kResolution);
    const double scale = pixelSize / f.face->em;
    const double start = static_cast<double>(layout.x) + pixelSize / 6;
    const double lineHeight = f.face->spacing * scale;
    bool found = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    double lineTop = layout.y;
    std::size_t lineFirst = 0;
    double pen = start;
    // Of the current line: the left edge of the range's first character in it, the right edge of
    // the range's last character in it, and the same for the last character that is no space.
    double rangeLeft = 0;
    bool rangeStarted = false;
    double rangeRight = 0;
    std::size_t rangeEnd = 0; // one past the range's last character seen in the line
    double solidRight = 0;
    std::size_t solidEnd = 0; // one past the line's last character that is no space
    const auto closeLine = [&]()
    {
        const std::size_t end = trailingSpaces ? rangeEnd : std::min(rangeEnd, solidEnd);
        if (!rangeStarted || end <= std::max(first, lineFirst))
            return;
        const double lineLeft = rangeLeft;
        const double lineRight = end == rangeEnd ? rangeRight : solidRight;
        const double lineBottom = lineTop + lineHeight;
        if (!found)
        {
            left = lineLeft, top = lineTop, right = lineRight, bottom = lineBottom;
            found = true;
        }
        left = std::min(left, lineLeft);
        right = std::max(right, lineRight);
        bottom = std::max(bottom, lineBottom);
    };
    for (std::size_t i = 0; i < text.size() && i < last; ++i)
    {
        const auto c = static_cast<char32_t>(text[i]);
        if (c == U'\n')
        {
            closeLine();
            lineTop += lineHeight;
            lineFirst = i + 1;
            pen = start;
            rangeStarted = false;
            rangeEnd = solidEnd = lineFirst;
            continue;
        }
        double advance = 0;
        if (c != U'\r')
        {
            unsigned int glyph = 0;
            f.face->GlyphOf(c, glyph, advance);
            advance *= scale;
        }
        const bool space = c == U' ' || c == U'\t' || c == U'\r' || c == U'\u00A0' || c == U'\u3000';
        if (i >= first)
        {
            if (!rangeStarted)
            {
                rangeStarted = true;
                rangeLeft = pen;
            }
            rangeRight = pen + advance;
            rangeEnd = i + 1;
        }
        if (!space)
        {
            solidRight = pen + advance;
            solidEnd = i + 1;
        }
        pen += advance;
    }
    // The characters after the range decide whether its spaces end its line.
    if (!trailingSpaces)
    {
        for (std::size_t i = last; i < text.size() && text[i] != L'\n'; ++i)
        {
            const auto c = static_cast<char32_t>(text[i]);
            if (!(c == U' ' || c == U'\t' || c == U'\r' || c == U'\u00A0' || c == U'\u3000'))
            {
                solidEnd = rangeEnd;
                solidRight = rangeRight;
                break;
            }
        }
    }
    closeLine();
    if (!found)
        return S_OK;
    if (HasSize(layout))
    {
        left = std::max(left, static_cast<double>(layout.x));
        top = std::max(top, static_cast<double>(layout.y));
        right = std::min(right, static_cast<double>(layout.x) + layout.width);
        bottom = std::min(bottom, static_cast<double>(layout.y) + layout.height);
        if (right <= left || bottom <= top)
            return S_OK;
    }
    bounds = {static_cast<float>(left), static_cast<float>(top), static_cast<float>(right - left),
              static_cast<float>(bottom - top)};
    return S_OK;
}

NVRESULT Graphics::MeasureCharacterEdges(std::wstring_view text, const Font& font, double scale,
                                         std::vector<float>& edges)
{
    const Font::Impl& f = *font.mImpl;
    CharacterEdges(*f.face, f.PixelSize(kResolution), text, scale, edges);
    return S_OK;
}

NVRESULT Graphics::UpdateCharacterEdges(std::wstring_view text, const Font& font, double scale,
                                        std::size_t first, std::size_t removed, std::size_t inserted,
                                        std::vector<float>& edges,
                                        std::vector<std::pair<std::size_t, double>>& restarts)
{
    const Font::Impl& f = *font.mImpl;
    Platform::UpdateCharacterEdges(*f.face, f.PixelSize(kResolution), text, scale, first, removed, inserted,
                                   edges, restarts);
    return S_OK;
}

NVRESULT Graphics::Flush()
{
    if (!mImpl->target)
        return E_FAIL;
    // A wrapped target is already written back after every drawing.
    if (!mImpl->shadow)
        Drawing().cairo_surface_flush(mImpl->targetState->surface.get());
    return S_OK;
}
} // namespace NV::Platform
