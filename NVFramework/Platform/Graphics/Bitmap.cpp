/*
 * Keeps the layer's 32-bit images in one of two stores and converts between them at every
 * boundary. An owned bitmap holds premultiplied words in a Cairo ARGB32 surface, and a wrapped one
 * holds the caller's straight bytes. GetPixel, LockBits and Unlock, CopyPremultiplied, and
 * LoadShadow with StoreShadow pass pixels through Premultiply or Unpremultiply. Clear on an owned
 * bitmap only sets clearPending, so every reader of owned pixels calls Settle first. Every writer
 * calls OwnPixels first, so cached bitmaps that view the old surface keep their pixels. Locks
 * register by address in Impl::locks, and the bitmap's destructor detaches them and its graphics.
 */
#include "Platform/Graphics/Bitmap.h"

#include "Platform/Graphics/CairoSupport.h"
#include "Platform/Graphics/Graphics.h"
#include "Platform/MemoryPages.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace NV::Platform
{
namespace
{
// The bytes of a PNG image being decoded; reads never pass their end.
struct PngSource
{
    const unsigned char* data;
    std::size_t size;
    // Bytes already handed to Cairo; ReadPngBytes keeps it at most size, so size - position never
    // wraps.
    std::size_t position;
};

// Cairo's read callback hands out exactly length bytes or fails, never part of them. With size
// 100, position 90 and length 16, 16 > 10 gives a read error, which DecodePng turns into E_FAIL.
cairo_status_t ReadPngBytes(void* closure, unsigned char* out, unsigned int length)
{
    auto* source = static_cast<PngSource*>(closure);
    if (length > source->size - source->position)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
    return CAIRO_STATUS_SUCCESS;
}

// Destroy callback for kPixelOwner user data; it drops the one reference the data holds.
void DestroySurface(void* surface)
{
    Drawing().cairo_surface_destroy(static_cast<cairo_surface_t*>(surface));
}

// Where an ARGB32 surface made over another surface's pixels keeps that surface.
const cairo_user_data_key_t kPixelOwner{};

// An ARGB32 surface holding the decoded image. Cairo answers opaque images as RGB24, whose
// unused byte is not an alpha: once that byte is 0xFF in every pixel, the image's own words are
// its opaque ARGB32 form, so an ARGB32 surface is made over them instead of a second picture of
// the same size (a background as big as the window is megabytes of memory touched at start).
// Other formats are painted into a new surface.
NVRESULT ToArgb32(SurfacePtr& surface)
{
    const cairo_format_t format = Drawing().cairo_image_surface_get_format(surface.get());
    if (format == CAIRO_FORMAT_ARGB32)
        return S_OK;
    const int width = Drawing().cairo_image_surface_get_width(surface.get());
    const int height = Drawing().cairo_image_surface_get_height(surface.get());
    if (format == CAIRO_FORMAT_RGB24)
    {
        // Cairo may still hold drawing in flight, and the loop below writes the bytes directly.
        Drawing().cairo_surface_flush(surface.get());
        unsigned char* data = Drawing().cairo_image_surface_get_data(surface.get());
        const int stride = Drawing().cairo_image_surface_get_stride(surface.get());
        // A word 0x00336699 becomes 0xFF336699, which is the same colour as a premultiplied ARGB32
        // word with full alpha.
        for (int y = 0; y < height; ++y)
        {
            unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < width; ++x)
                WriteWord(row + 4 * x, ReadWord(row + 4 * x) | 0xFF000000u);
        }
        // Reuses the decoded pixels and stride, since both formats take four bytes a pixel.
        SurfacePtr over(
            Drawing().cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride));
        if (const cairo_status_t status = Drawing().cairo_surface_status(over.get());
            status != CAIRO_STATUS_SUCCESS)
            return ResultOf(status);
        // If attaching fails, surface still owns the decoded pixels and the SurfacePtrs free both,
        // so nothing leaks.
        if (const cairo_status_t status = Drawing().cairo_surface_set_user_data(
                over.get(), &kPixelOwner, surface.get(), DestroySurface);
            status != CAIRO_STATUS_SUCCESS)
            return ResultOf(status);
        // The new surface owns the decoded one now, and frees it when it goes.
        static_cast<void>(surface.release());
        surface = std::move(over);
        return S_OK;
    }
    // SOURCE makes each pixel replace the new surface's own instead of blending over it.
    SurfacePtr converted(Drawing().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (const cairo_status_t status = Drawing().cairo_surface_status(converted.get());
        status != CAIRO_STATUS_SUCCESS)
        return ResultOf(status);
    ContextPtr context(Drawing().cairo_create(converted.get()));
    Drawing().cairo_set_operator(context.get(), CAIRO_OPERATOR_SOURCE);
    Drawing().cairo_set_source_surface(context.get(), surface.get(), 0, 0);
    Drawing().cairo_paint(context.get());
    if (const cairo_status_t status = Drawing().cairo_status(context.get()); status != CAIRO_STATUS_SUCCESS)
        return ResultOf(status);
    // The context is dropped before the old surface goes, so it holds neither surface afterwards.
    context.reset();
    surface = std::move(converted);
    return S_OK;
}

// Cairo's write callback appends each chunk to the vector. A failed allocation is reported as a
// status because an exception must not cross Cairo's C code.
cairo_status_t WritePngBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
    try
    {
        out->insert(out->end(), data, data + length);
    }
    catch (const std::bad_alloc&)
    {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

// Rounds each edge, not the size, so the pixel rectangle covers what the float one covers. For x
// 0.4 and width 2.3, left is 0 and right is nearbyint(2.7) = 3, giving width 3. The rectangle is
// refused for non-finite edges, edges beyond int32, or a side under one pixel.
bool ToPixelRect(const RectF& rect, PixelRect& out)
{
    const double left = std::nearbyint(static_cast<double>(rect.x));
    const double top = std::nearbyint(static_cast<double>(rect.y));
    const double right = std::nearbyint(static_cast<double>(rect.x) + rect.width);
    const double bottom = std::nearbyint(static_cast<double>(rect.y) + rect.height);
    constexpr double kLimit = 2147483647.0;
    for (const double value : {left, top, right, bottom})
        if (!std::isfinite(value) || std::fabs(value) > kLimit)
            return false;
    // Each edge may fit while their difference does not: -2e9 to 2e9 is 4e9 wide.
    if (right - left < 1 || bottom - top < 1 || right - left > kLimit || bottom - top > kLimit)
        return false;
    out = {static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
           static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};
    return true;
}

namespace
{
// Sums in 64 bits, because x 2147483000 plus width 1000 would overflow int32.
bool InsideBitmap(const PixelRect& rect, std::int32_t width, std::int32_t height)
{
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0)
        return false;
    return static_cast<std::int64_t>(rect.x) + rect.width <= width &&
           static_cast<std::int64_t>(rect.y) + rect.height <= height;
}

// Tests the Write bit, so ReadWrite (3) counts as writing too.
bool MayWrite(LockMode mode)
{
    return (static_cast<std::uint32_t>(mode) & static_cast<std::uint32_t>(LockMode::Write)) != 0;
}
} // namespace

// Invalid sizes and strides become E_INVALIDARG, and every other failing status becomes E_FAIL.
NVRESULT ResultOf(cairo_status_t status)
{
    switch (status)
    {
    case CAIRO_STATUS_SUCCESS:
        return S_OK;
    case CAIRO_STATUS_NO_MEMORY:
        return E_OUTOFMEMORY;
    case CAIRO_STATUS_INVALID_SIZE:
    case CAIRO_STATUS_INVALID_STRIDE:
        return E_INVALIDARG;
    default:
        return E_FAIL;
    }
}

// Scales each colour channel by alpha/255, rounded, with t = c*a + 128 and (t + (t >> 8)) >> 8.
// For c 255 and a 128, t is 32768 and (32768 + 128) >> 8 gives 128. Zero alpha gives 0 whatever
// the colour.
std::uint32_t Premultiply(std::uint32_t argb)
{
    const std::uint32_t a = argb >> 24;
    if (a == 255)
        return argb;
    if (a == 0)
        return 0;
    std::uint32_t result = a << 24;
    for (const int shift : {0, 8, 16})
    {
        const std::uint32_t t = ((argb >> shift) & 0xFF) * a + 0x80;
        result |= ((t + (t >> 8)) >> 8) << shift;
    }
    return result;
}

// Computes c*255/a, rounded. For a 128 and c 64, (16320 + 64) / 128 gives 128. Low alphas lose
// colour: a straight 0x01123456 premultiplies to 0x01000000 and comes back as 0x01000000.
std::uint32_t Unpremultiply(std::uint32_t argb)
{
    const std::uint32_t a = argb >> 24;
    if (a == 255)
        return argb;
    if (a == 0)
        return 0;
    std::uint32_t result = a << 24;
    for (const int shift : {0, 8, 16})
    {
        // Filters that overshoot can leave a channel above its alpha; such a value saturates.
        const std::uint32_t c = std::min<std::uint32_t>((((argb >> shift) & 0xFF) * 255 + a / 2) / a, 255);
        result |= c << shift;
    }
    return result;
}

// Read locks never count; one lock with the Write bit does.
bool Bitmap::Impl::IsWriteLocked() const
{
    return std::any_of(locks.begin(), locks.end(),
                       [](const BitmapLock* lock) { return MayWrite(lock->mMode); });
}

// Runs the deferred Clear once. It zeroes stride * height bytes, padding included. The flush
// before and mark_dirty after keep Cairo's view of the memory consistent with the direct write.
void Bitmap::Impl::Settle() const
{
    if (!clearPending)
        return;
    clearPending = false;
    cairo_surface_t* owned = surface.get();
    Drawing().cairo_surface_flush(owned);
    std::memset(Drawing().cairo_image_surface_get_data(owned), 0,
                static_cast<std::size_t>(Drawing().cairo_image_surface_get_stride(owned)) *
                    static_cast<std::size_t>(height));
    Drawing().cairo_surface_mark_dirty(owned);
}

bool Bitmap::Impl::Contains(const PixelRect& rect) const
{
    return InsideBitmap(rect, width, height);
}

// Expects rect already checked against the bitmap; Bitmap::IsOpaque does that.
bool Bitmap::Impl::IsOpaque(const PixelRect& rect) const
{
    // A pending clear leaves every pixel transparent.
    if (!pixels && clearPending)
        return false;
    const unsigned char* from = nullptr;
    int fromStride = 0;
    if (!pixels)
    {
        // Flushed so pending drawing lands before the bytes are read.
        Drawing().cairo_surface_flush(surface.get());
        from = Drawing().cairo_image_surface_get_data(surface.get());
        fromStride = Drawing().cairo_image_surface_get_stride(surface.get());
    }
    for (std::int32_t y = 0; y < rect.height; ++y)
    {
        // A straight pixel's alpha is its fourth byte, a premultiplied word's its top byte.
        const unsigned char* row =
            (pixels ? StraightRow(rect.y + y) : from + static_cast<std::ptrdiff_t>(rect.y + y) * fromStride) +
            4 * static_cast<std::ptrdiff_t>(rect.x);
        for (std::int32_t x = 0; x < rect.width; ++x)
        {
            if ((pixels ? row[4 * x + 3] : ReadWord(row + 4 * x) >> 24) != 0xFF)
                return false;
        }
    }
    return true;
}

// Makes a surface over rect that shares the owned surface's memory: it starts at y * stride + 4 *
// x and keeps the full stride. The view holds its own reference to the surface, so it stays valid
// after OwnPixels or ToArgb32 replaces the bitmap's surface. Settle runs first so the view sees a
// pending clear. Returns null on any failure.
SurfacePtr Bitmap::Impl::ViewOf(const PixelRect& rect, cairo_format_t format) const
{
    Settle();
    Drawing().cairo_surface_flush(surface.get());
    const int viewStride = Drawing().cairo_image_surface_get_stride(surface.get());
    unsigned char* first = Drawing().cairo_image_surface_get_data(surface.get()) +
                           static_cast<std::ptrdiff_t>(rect.y) * viewStride +
                           4 * static_cast<std::ptrdiff_t>(rect.x);
    SurfacePtr view(
        Drawing().cairo_image_surface_create_for_data(first, format, rect.width, rect.height, viewStride));
    if (Drawing().cairo_surface_status(view.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_surface_t* owner = Drawing().cairo_surface_reference(surface.get());
    if (Drawing().cairo_surface_set_user_data(view.get(), &kPixelOwner, owner, DestroySurface) !=
        CAIRO_STATUS_SUCCESS)
    {
        Drawing().cairo_surface_destroy(owner);
        return nullptr;
    }
    return view;
}

// Copy-on-write: only when a cached bitmap shares the pixels does the bitmap copy them into a
// fresh surface and switch to it. The old surface lives on while views reference it. A pending
// clear stays pending and applies to the copy.
NVRESULT Bitmap::Impl::OwnPixels()
{
    if (!pixelsShared)
        return S_OK;
    SurfacePtr copy(Drawing().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (const cairo_status_t status = Drawing().cairo_surface_status(copy.get());
        status != CAIRO_STATUS_SUCCESS)
        return ResultOf(status);
    Drawing().cairo_surface_flush(surface.get());
    Drawing().cairo_surface_flush(copy.get());
    const unsigned char* from = Drawing().cairo_image_surface_get_data(surface.get());
    const int fromStride = Drawing().cairo_image_surface_get_stride(surface.get());
    unsigned char* to = Drawing().cairo_image_surface_get_data(copy.get());
    const int toStride = Drawing().cairo_image_surface_get_stride(copy.get());
    // Copies 4 * width bytes a row, so the two surfaces' strides may differ.
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toStride,
                    from + static_cast<std::ptrdiff_t>(y) * fromStride, 4 * static_cast<std::size_t>(width));
    Drawing().cairo_surface_mark_dirty(copy.get());
    surface = std::move(copy);
    pixelsShared = false;
    return S_OK;
}

// Builds an independent surface of rect, so later changes to the bitmap leave it alone. Wrapped
// pixels are premultiplied one by one. Owned rows are already premultiplied and are copied as they
// stand, after Settle.
SurfacePtr Bitmap::Impl::CopyPremultiplied(const PixelRect& rect, cairo_format_t format) const
{
    SurfacePtr copy(Drawing().cairo_image_surface_create(format, rect.width, rect.height));
    if (Drawing().cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    unsigned char* to = Drawing().cairo_image_surface_get_data(copy.get());
    const int toStride = Drawing().cairo_image_surface_get_stride(copy.get());
    const unsigned char* from = nullptr;
    int fromStride = 0;
    if (!pixels)
    {
        Settle();
        Drawing().cairo_surface_flush(surface.get());
        from = Drawing().cairo_image_surface_get_data(surface.get());
        fromStride = Drawing().cairo_image_surface_get_stride(surface.get());
    }
    for (std::int32_t y = 0; y < rect.height; ++y)
    {
        unsigned char* row = to + static_cast<std::ptrdiff_t>(y) * toStride;
        if (pixels)
        {
            const std::uint8_t* straight = StraightRow(rect.y + y) + 4 * static_cast<std::ptrdiff_t>(rect.x);
            for (std::int32_t x = 0; x < rect.width; ++x)
                WriteWord(row + 4 * x, Premultiply(ReadStraight(straight + 4 * x)));
        }
        else
        {
            std::memcpy(row,
                        from + static_cast<std::ptrdiff_t>(rect.y + y) * fromStride +
                            4 * static_cast<std::ptrdiff_t>(rect.x),
                        4 * static_cast<std::size_t>(rect.width));
        }
    }
    Drawing().cairo_surface_mark_dirty(copy.get());
    return copy;
}

// Wrap accepts any size, so sides above kMaximumSide are refused here; returns null on that or on
// a failed surface.
SurfacePtr Bitmap::Impl::MakePremultipliedCopy() const
{
    if (width > kMaximumSide || height > kMaximumSide)
        return nullptr;
    SurfacePtr copy(Drawing().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (Drawing().cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    LoadShadow(copy.get());
    return copy;
}

// shadow must be at least width by height; it receives the wrapped pixels premultiplied.
void Bitmap::Impl::LoadShadow(cairo_surface_t* shadow) const
{
    Drawing().cairo_surface_flush(shadow);
    unsigned char* data = Drawing().cairo_image_surface_get_data(shadow);
    const int shadowStride = Drawing().cairo_image_surface_get_stride(shadow);
    for (std::int32_t y = 0; y < height; ++y)
    {
        const std::uint8_t* from = StraightRow(y);
        unsigned char* to = data + static_cast<std::ptrdiff_t>(y) * shadowStride;
        for (std::int32_t x = 0; x < width; ++x)
            WriteWord(to + 4 * x, Premultiply(ReadStraight(from + 4 * x)));
    }
    Drawing().cairo_surface_mark_dirty(shadow);
}

// Writes back only pixels whose premultiplied word changed. An untouched straight 0x01123456 would
// otherwise round-trip to 0x01000000.
void Bitmap::Impl::StoreShadow(cairo_surface_t* shadow) const
{
    Drawing().cairo_surface_flush(shadow);
    const unsigned char* data = Drawing().cairo_image_surface_get_data(shadow);
    const int shadowStride = Drawing().cairo_image_surface_get_stride(shadow);
    for (std::int32_t y = 0; y < height; ++y)
    {
        std::uint8_t* to = StraightRow(y);
        const unsigned char* from = data + static_cast<std::ptrdiff_t>(y) * shadowStride;
        for (std::int32_t x = 0; x < width; ++x)
        {
            const std::uint32_t drawn = ReadWord(from + 4 * x);
            if (drawn != Premultiply(ReadStraight(to + 4 * x)))
                WriteStraight(to + 4 * x, Unpremultiply(drawn));
        }
    }
}

Bitmap::Bitmap(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

// Detached locks see a null mBitmap, so their Unlock returns S_FALSE and writes nothing back.
Bitmap::~Bitmap()
{
    for (BitmapLock* lock : mImpl->locks)
    {
        lock->mBitmap = nullptr;
        lock->mData = BitmapData();
        lock->mCopy.clear();
    }
    for (Graphics* graphics : mImpl->graphics)
        graphics->Detach();
}

NVRESULT Bitmap::DecodePng(const void* data, std::size_t size, std::unique_ptr<Bitmap>& out)
{
    if (!data || size == 0)
        return E_INVALIDARG;
    // ReadPngBytes advances position inside this object, which lives for the whole decode.
    PngSource source{static_cast<const unsigned char*>(data), size, 0};
    SurfacePtr surface(Drawing().cairo_image_surface_create_from_png_stream(ReadPngBytes, &source));
    // Cairo reports damaged data as a lack of memory, so no failure of decoding says more.
    if (Drawing().cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return E_FAIL;
    // Cairo keeps the encoded bytes beside the pixels for printing back ends; nothing here
    // prints, so they would only double the memory.
    Drawing().cairo_surface_set_mime_data(surface.get(), CAIRO_MIME_TYPE_PNG, nullptr, 0, nullptr, nullptr);
    // Every owned bitmap is ARGB32 from here on, which the pixel loops of this layer assume.
    if (const NVRESULT result = ToArgb32(surface); FAILED(result))
        return result;
    auto impl = std::make_unique<Impl>();
    impl->width = Drawing().cairo_image_surface_get_width(surface.get());
    impl->height = Drawing().cairo_image_surface_get_height(surface.get());
    if (impl->width <= 0 || impl->height <= 0)
        return E_FAIL;
    impl->surface = std::move(surface);
    out.reset(new Bitmap(std::move(impl)));
    return S_OK;
}

NVRESULT Bitmap::EncodePng(std::vector<std::uint8_t>& out) const
{
    // Read locks do not block encoding; only a lock that may write does.
    if (mImpl->IsWriteLocked())
        return E_FAIL;
    // A wrapped bitmap's straight pixels are copied into a surface first; an owned one's
    // surface is written as it stands (Cairo takes the premultiplication off again).
    SurfacePtr copy;
    cairo_surface_t* surface = mImpl->surface.get();
    if (mImpl->pixels)
    {
        copy = mImpl->MakePremultipliedCopy();
        surface = copy.get();
    }
    else
    {
        mImpl->Settle();
    }
    // Null when the wrapped bitmap is too large or its copy could not be made.
    if (!surface)
        return E_FAIL;
    Drawing().cairo_surface_flush(surface);
    // Encoded into a local vector so out is replaced only on success.
    std::vector<std::uint8_t> bytes;
    if (Drawing().cairo_surface_write_to_png_stream(surface, WritePngBytes, &bytes) != CAIRO_STATUS_SUCCESS)
        return E_FAIL;
    out = std::move(bytes);
    return S_OK;
}

NVRESULT Bitmap::Create(std::int32_t width, std::int32_t height, std::unique_ptr<Bitmap>& out)
{
    if (width <= 0 || height <= 0 || width > kMaximumSide || height > kMaximumSide)
        return E_INVALIDARG;
    SurfacePtr surface(Drawing().cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (const cairo_status_t status = Drawing().cairo_surface_status(surface.get());
        status != CAIRO_STATUS_SUCCESS)
        return ResultOf(status);
    auto impl = std::make_unique<Impl>();
    impl->width = width;
    impl->height = height;
    impl->surface = std::move(surface);
    out.reset(new Bitmap(std::move(impl)));
    return S_OK;
}

// The stride check is done in 64 bits so 4 * width cannot overflow. A negative stride always fails
// it.
NVRESULT Bitmap::Wrap(std::int32_t width, std::int32_t height, std::int32_t stride, void* pixels,
                      std::unique_ptr<Bitmap>& out)
{
    if (!pixels || width <= 0 || height <= 0 || stride < 4 * static_cast<std::int64_t>(width))
        return E_INVALIDARG;
    auto impl = std::make_unique<Impl>();
    impl->width = width;
    impl->height = height;
    impl->pixels = static_cast<std::uint8_t*>(pixels);
    impl->stride = stride;
    out.reset(new Bitmap(std::move(impl)));
    return S_OK;
}

std::int32_t Bitmap::GetWidth() const
{
    return mImpl->width;
}

std::int32_t Bitmap::GetHeight() const
{
    return mImpl->height;
}

bool Bitmap::IsWrapped() const
{
    return mImpl->pixels != nullptr;
}

// Any lock, even a read lock, blocks clearing. A wrapped bitmap is cleared at once, 4 * width
// bytes a row, so the caller's bytes between rows are kept.
NVRESULT Bitmap::Clear()
{
    if (!mImpl->locks.empty())
        return E_FAIL;
    if (IsWrapped())
    {
        for (std::int32_t y = 0; y < mImpl->height; ++y)
            std::memset(mImpl->StraightRow(y), 0, 4 * static_cast<std::size_t>(mImpl->width));
        return S_OK;
    }
    // Copied first so cached bitmaps viewing the old pixels keep them uncleared.
    if (const NVRESULT result = mImpl->OwnPixels(); FAILED(result))
        return result;
    mImpl->clearPending = true;
    return S_OK;
}

// Touches stride * height bytes and leaves a pending clear pending.
void Bitmap::MapPixelsNow()
{
    if (IsWrapped())
        return;
    cairo_surface_t* surface = mImpl->surface.get();
    MapPagesNow(Drawing().cairo_image_surface_get_data(surface),
                static_cast<std::size_t>(Drawing().cairo_image_surface_get_stride(surface)) *
                    static_cast<std::size_t>(mImpl->height));
}

NVRESULT Bitmap::GetPixel(std::int32_t x, std::int32_t y, NVDWORD& argb) const
{
    if (x < 0 || y < 0 || x >= mImpl->width || y >= mImpl->height)
        return E_INVALIDARG;
    if (mImpl->IsWriteLocked())
        return E_FAIL;
    if (IsWrapped())
    {
        argb = ReadStraight(mImpl->StraightRow(y) + 4 * x);
        return S_OK;
    }
    // A pending clear must land before the pixel is read, or the old value would come back.
    mImpl->Settle();
    cairo_surface_t* surface = mImpl->surface.get();
    Drawing().cairo_surface_flush(surface);
    const unsigned char* row =
        Drawing().cairo_image_surface_get_data(surface) +
        static_cast<std::ptrdiff_t>(y) * Drawing().cairo_image_surface_get_stride(surface);
    // A premultiplied channel 64 under alpha 128 reads back as straight 128.
    argb = Unpremultiply(ReadWord(row + 4 * x));
    return S_OK;
}

bool Bitmap::IsOpaque(const PixelRect& rect) const
{
    if (rect.width <= 0 || rect.height <= 0 || !mImpl->Contains(rect) || mImpl->IsWriteLocked())
        return false;
    return mImpl->IsOpaque(rect);
}

NVRESULT Bitmap::LockBits(const PixelRect& rect, LockMode mode, BitmapLock& lock)
{
    if (lock.IsLocked())
        return E_INVALIDARG;
    if (mode != LockMode::Read && mode != LockMode::Write && mode != LockMode::ReadWrite)
        return E_INVALIDARG;
    if (!InsideBitmap(rect, mImpl->width, mImpl->height))
        return E_INVALIDARG;
    // An existing write lock blocks every new lock, and a new lock that may write needs no other
    // lock at all.
    if (mImpl->IsWriteLocked() || (MayWrite(mode) && !mImpl->locks.empty()))
        return E_FAIL;

    BitmapData data;
    data.width = rect.width;
    data.height = rect.height;
    data.pixelFormat = kPixelFormat32bppARGB;
    // No copy: the lock uses the caller's block and stride directly, so writes show at once in any
    // mode.
    if (IsWrapped())
    {
        data.stride = mImpl->stride;
        data.scan0 = mImpl->StraightRow(rect.y) + 4 * static_cast<std::ptrdiff_t>(rect.x);
    }
    else
    {
        if (MayWrite(mode))
        {
            // A write lock will store into the surface on Unlock, so cached bitmaps must lose
            // their view of it first.
            if (const NVRESULT result = mImpl->OwnPixels(); FAILED(result))
                return result;
        }
        // The copy is packed, with no padding between rows.
        data.stride = 4 * rect.width;
        try
        {
            lock.mCopy.assign(static_cast<std::size_t>(data.stride) * static_cast<std::size_t>(rect.height),
                              0);
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
        mImpl->Settle();
        cairo_surface_t* surface = mImpl->surface.get();
        Drawing().cairo_surface_flush(surface);
        const unsigned char* pixels = Drawing().cairo_image_surface_get_data(surface);
        const int stride = Drawing().cairo_image_surface_get_stride(surface);
        for (std::int32_t y = 0; y < rect.height; ++y)
        {
            const unsigned char* from = pixels + static_cast<std::ptrdiff_t>(rect.y + y) * stride +
                                        4 * static_cast<std::ptrdiff_t>(rect.x);
            std::uint8_t* to = lock.mCopy.data() + static_cast<std::ptrdiff_t>(y) * data.stride;
            for (std::int32_t x = 0; x < rect.width; ++x)
                WriteStraight(to + 4 * x, Unpremultiply(ReadWord(from + 4 * x)));
        }
        data.scan0 = lock.mCopy.data();
    }
    // Registered by address, which is why BitmapLock cannot be copied.
    mImpl->locks.push_back(&lock);
    lock.mBitmap = this;
    lock.mRect = rect;
    lock.mMode = mode;
    lock.mData = data;
    return S_OK;
}

BitmapLock::~BitmapLock()
{
    Unlock();
}

NVRESULT BitmapLock::Unlock()
{
    // Also the case after the bitmap's destructor has detached this lock.
    if (!mBitmap)
        return S_FALSE;
    Bitmap::Impl& impl = *mBitmap->mImpl;
    // Wrapped pixels were written in place, and read locks discard their copy.
    if (MayWrite(mMode) && !mBitmap->IsWrapped())
    {
        cairo_surface_t* surface = impl.surface.get();
        Drawing().cairo_surface_flush(surface);
        unsigned char* pixels = Drawing().cairo_image_surface_get_data(surface);
        const int stride = Drawing().cairo_image_surface_get_stride(surface);
        for (std::int32_t y = 0; y < mRect.height; ++y)
        {
            const std::uint8_t* from = mCopy.data() + static_cast<std::ptrdiff_t>(y) * mData.stride;
            unsigned char* to = pixels + static_cast<std::ptrdiff_t>(mRect.y + y) * stride +
                                4 * static_cast<std::ptrdiff_t>(mRect.x);
            for (std::int32_t x = 0; x < mRect.width; ++x)
                WriteWord(to + 4 * x, Premultiply(ReadStraight(from + 4 * x)));
        }
        // Only the locked rectangle is marked, so Cairo keeps what it knows of the rest.
        Drawing().cairo_surface_mark_dirty_rectangle(surface, mRect.x, mRect.y, mRect.width, mRect.height);
    }
    std::erase(impl.locks, this);
    mBitmap = nullptr;
    mData = BitmapData();
    mCopy.clear();
    // Frees the copy's memory rather than only emptying it.
    mCopy.shrink_to_fit();
    return S_OK;
}
} // namespace NV::Platform
