#include "Platform/Graphics/Graphics.h"

#include "Platform/Graphics/Brush.h"
#include "Platform/Graphics/CairoSupport.h"

#include <algorithm>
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
};

namespace
{
bool IsFinite(const RectF& rect)
{
    return std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) &&
           std::isfinite(rect.height);
}

cairo_antialias_t AntialiasOf(SmoothingMode mode)
{
    return mode == SmoothingMode::HighQuality || mode == SmoothingMode::AntiAlias ? CAIRO_ANTIALIAS_GOOD
                                                                                  : CAIRO_ANTIALIAS_NONE;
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
    SurfacePtr copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(surface),
                                               cairo_image_surface_get_height(surface)));
    if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    ContextPtr context(cairo_create(copy.get()));
    cairo_set_operator(context.get(), CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(context.get(), surface, 0, 0);
    cairo_paint(context.get());
    if (cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    return copy;
}

template <class E>
bool IsWithin(E value, E first, E last)
{
    return static_cast<std::int32_t>(value) >= static_cast<std::int32_t>(first) &&
           static_cast<std::int32_t>(value) <= static_cast<std::int32_t>(last);
}

// Runs paint on the target's context with the graphics' settings; a wrapped target's block is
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
    cairo_t* context = impl.context.get();
    cairo_save(context);
    cairo_set_operator(context, impl.compositing == CompositingMode::SourceCopy ? CAIRO_OPERATOR_SOURCE
                                                                                : CAIRO_OPERATOR_OVER);
    cairo_set_antialias(context, AntialiasOf(impl.smoothing));
    paint(context);
    cairo_restore(context);
    const cairo_status_t status = cairo_status(context);
    if (impl.shadow)
        target.StoreShadow(impl.shadow.get());
    return ResultOf(status);
}
} // namespace

Graphics::Graphics(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

NVRESULT Graphics::Create(Bitmap& target, std::unique_ptr<Graphics>& out)
{
    auto impl = std::make_unique<Impl>();
    impl->target = &target;
    impl->targetState = target.mImpl.get();
    cairo_surface_t* surface = target.mImpl->surface.get();
    if (target.IsWrapped())
    {
        if (target.GetWidth() > Bitmap::kMaximumSide || target.GetHeight() > Bitmap::kMaximumSide)
            return E_FAIL;
        impl->shadow.reset(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, target.GetWidth(), target.GetHeight()));
        if (cairo_surface_status(impl->shadow.get()) != CAIRO_STATUS_SUCCESS)
            return E_FAIL;
        surface = impl->shadow.get();
    }
    impl->context.reset(cairo_create(surface));
    if (const cairo_status_t status = cairo_status(impl->context.get()); status != CAIRO_STATUS_SUCCESS)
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
                    cairo_set_source(context, brush.mImpl->pattern.get());
                    cairo_rectangle(context, rect.x, rect.y, rect.width, rect.height);
                    cairo_fill(context);
                });
}

NVRESULT Graphics::DrawImage(const Bitmap& image, const RectF& destination)
{
    if (!IsFinite(destination))
        return E_INVALIDARG;
    if (!mImpl->target || image.mImpl->IsWriteLocked())
        return E_FAIL;
    if (destination.width <= 0 || destination.height <= 0)
        return S_OK;

    SurfacePtr copy;
    cairo_surface_t* source = image.mImpl->surface.get();
    if (image.IsWrapped())
    {
        copy = image.mImpl->MakePremultipliedCopy();
        source = copy.get();
    }
    else if (&image == mImpl->target)
    {
        copy = CopyOf(source);
        source = copy.get();
    }
    else
    {
        cairo_surface_flush(source);
    }
    if (!source)
        return E_FAIL;

    PatternPtr pattern(cairo_pattern_create_for_surface(source));
    // From the destination's space to the image's pixels.
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, image.GetWidth() / static_cast<double>(destination.width),
                            image.GetHeight() / static_cast<double>(destination.height));
    cairo_matrix_translate(&matrix, -static_cast<double>(destination.x), -static_cast<double>(destination.y));
    cairo_pattern_set_matrix(pattern.get(), &matrix);
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern.get(), FilterOf(mImpl->interpolation));
    return Draw(*mImpl,
                [&](cairo_t* context)
                {
                    cairo_set_source(context, pattern.get());
                    cairo_rectangle(context, destination.x, destination.y, destination.width,
                                    destination.height);
                    cairo_fill(context);
                });
}

NVRESULT Graphics::Flush()
{
    if (!mImpl->target)
        return E_FAIL;
    // A wrapped target is already written back after every drawing.
    if (!mImpl->shadow)
        cairo_surface_flush(mImpl->targetState->surface.get());
    return S_OK;
}
} // namespace NV::Platform
