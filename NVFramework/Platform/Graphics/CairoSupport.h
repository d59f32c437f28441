#pragma once
// Inside the drawing layer only: Cairo handles as owning pointers, the conversions between the
// framework's straight pixels and Cairo's premultiplied ones, and the state that bitmaps share
// with the graphics and locks made on them.
//
// Both forms are 32-bit words 0xAARRGGBB. Straight pixels sit in the framework's memory as the
// bytes blue, green, red, alpha and are read byte by byte, so a caller's block needs no
// alignment; Cairo's image data is word-aligned by Cairo.
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Brush.h"
#include "Platform/Graphics/CachedBitmap.h"
#include "Platform/Graphics/DrawingLibraries.h"
#include "Platform/Graphics/DrawingTypes.h"
#include "Platform/NVResult.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace NV::Platform
{
struct SurfaceDeleter
{
    void operator()(cairo_surface_t* surface) const { Drawing().cairo_surface_destroy(surface); }
};
struct ContextDeleter
{
    void operator()(cairo_t* context) const { Drawing().cairo_destroy(context); }
};
struct PatternDeleter
{
    void operator()(cairo_pattern_t* pattern) const { Drawing().cairo_pattern_destroy(pattern); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// The framework's result for a failed Cairo status.
NVRESULT ResultOf(cairo_status_t status);

// c x a / 255 rounded, for every colour channel (Cairo's own rounding).
std::uint32_t Premultiply(std::uint32_t argb);
// c x 255 / a rounded; transparent pixels become 0. Premultiply(Unpremultiply(p)) == p for every
// valid premultiplied p, so reading and storing back an unchanged pixel keeps it.
std::uint32_t Unpremultiply(std::uint32_t argb);

inline std::uint32_t ReadStraight(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}
inline void WriteStraight(std::uint8_t* bytes, std::uint32_t argb)
{
    bytes[0] = static_cast<std::uint8_t>(argb);
    bytes[1] = static_cast<std::uint8_t>(argb >> 8);
    bytes[2] = static_cast<std::uint8_t>(argb >> 16);
    bytes[3] = static_cast<std::uint8_t>(argb >> 24);
}
inline std::uint32_t ReadWord(const unsigned char* data)
{
    std::uint32_t word;
    std::memcpy(&word, data, 4);
    return word;
}
inline void WriteWord(unsigned char* data, std::uint32_t word)
{
    std::memcpy(data, &word, 4);
}

// The whole-pixel rectangle whose corners lie nearest to rect's. False when rect is not finite,
// is beyond 32-bit pixel coordinates or rounds to less than one pixel either way.
bool ToPixelRect(const RectF& rect, PixelRect& out);

// A pixman image over the pixels of a Cairo image surface of one of the two 32-bit forms, made
// once and kept while the surface's pixels stay where they are: a pixman image is only their
// description (place, size, row length and form), so one made for equal pixels serves alike.
class PixmanView
{
public:
    PixmanView() = default;
    PixmanView(const PixmanView&) = delete;
    PixmanView& operator=(const PixmanView&) = delete;
    ~PixmanView() { Release(); }

    // Null when pixman cannot make one. Its clip is the caller's to reset after use.
    pixman_image_t* Of(cairo_surface_t* surface, pixman_format_code_t format)
    {
        void* data = Drawing().cairo_image_surface_get_data(surface);
        const int width = Drawing().cairo_image_surface_get_width(surface);
        const int height = Drawing().cairo_image_surface_get_height(surface);
        const int stride = Drawing().cairo_image_surface_get_stride(surface);
        if (mImage && mData == data && mWidth == width && mHeight == height && mStride == stride &&
            mFormat == format)
            return mImage;
        Release();
        mImage = Drawing().pixman_image_create_bits(format, width, height, static_cast<std::uint32_t*>(data),
                                                    stride);
        mData = data;
        mWidth = width;
        mHeight = height;
        mStride = stride;
        mFormat = format;
        return mImage;
    }

private:
    void Release()
    {
        if (mImage)
            Drawing().pixman_image_unref(mImage);
        mImage = nullptr;
    }

    pixman_image_t* mImage = nullptr;
    void* mData = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mStride = 0;
    pixman_format_code_t mFormat{};
};

struct Bitmap::Impl
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Owned: the premultiplied ARGB32 surface that holds the pixels.
    SurfacePtr surface;
    // Owned: every pixel is to be made transparent before the surface is next read or drawn on
    // (Bitmap::Clear). A drawing that covers every pixel with opaque ones skips that work.
    mutable bool clearPending = false;
    // Owned: cached bitmaps made of it look at the surface's pixels as well, so the bitmap takes
    // a copy of its own before it next changes them (OwnPixels).
    mutable bool pixelsShared = false;
    // Wrapped: the caller's straight pixels.
    std::uint8_t* pixels = nullptr;
    std::int32_t stride = 0;
    // Everything made on this bitmap that must not outlive it.
    std::vector<BitmapLock*> locks;
    std::vector<Graphics*> graphics;
    // The owned surface as a compositing target or source of pixman (Graphics).
    mutable PixmanView pixmanTarget;

    bool IsWriteLocked() const;
    // Carries out a pending clear of an owned surface; every reader and drawing of the owned
    // pixels calls it first.
    void Settle() const;
    bool Contains(const PixelRect& rect) const;
    std::uint8_t* StraightRow(std::int32_t y) const
    {
        return pixels + static_cast<std::ptrdiff_t>(y) * stride;
    }
    // A new premultiplied surface holding a wrapped bitmap's pixels; null when Cairo cannot make
    // one of this size.
    SurfacePtr MakePremultipliedCopy() const;
    // A new premultiplied surface holding the pixels of rect (inside the bitmap, not empty) of
    // either kind of bitmap; null when Cairo cannot make one. RGB24 only for an opaque rect.
    SurfacePtr CopyPremultiplied(const PixelRect& rect, cairo_format_t format = CAIRO_FORMAT_ARGB32) const;
    // Whether every pixel of rect (inside the bitmap) is opaque.
    bool IsOpaque(const PixelRect& rect) const;
    // An owned bitmap's rect (inside it, not empty) as a surface of format (RGB24 only for an
    // opaque rect) over the bitmap's own pixels, which keeps them alive after the bitmap has
    // gone; null when Cairo cannot make one. The caller marks the pixels shared.
    SurfacePtr ViewOf(const PixelRect& rect, cairo_format_t format) const;
    // Gives an owned bitmap whose pixels are shared a copy of its own, so that its changes reach
    // no cached bitmap; every writer of the owned pixels calls it first. E_OUTOFMEMORY when no
    // copy can be made.
    NVRESULT OwnPixels();
    // Copies a wrapped bitmap's straight pixels into shadow, a premultiplied surface of its size.
    void LoadShadow(cairo_surface_t* shadow) const;
    // Stores back into a wrapped bitmap the pixels of shadow that differ from the block's own
    // premultiplied value. Pixels that a drawing did not touch keep their exact straight value,
    // which a plain round trip through premultiplied form would lose at low alpha.
    void StoreShadow(cairo_surface_t* shadow) const;
};

// The pixels of a premultiplied image sorted for blending it over a target: an opaque pixel
// blended puts itself on the target, exactly as a copy would, and a pixel whose every channel
// is zero leaves the target as it was, so only the rest need the arithmetic of a blend. The
// regions are in the image's pixels; a pixel of neither is left out.
struct BlendRegions
{
    pixman_region32_t copied;
    pixman_region32_t blended;

    BlendRegions()
    {
        Drawing().pixman_region32_init(&copied);
        Drawing().pixman_region32_init(&blended);
    }
    BlendRegions(const BlendRegions&) = delete;
    BlendRegions& operator=(const BlendRegions&) = delete;
    ~BlendRegions()
    {
        Drawing().pixman_region32_fini(&copied);
        Drawing().pixman_region32_fini(&blended);
    }

    // The regions of an ARGB32 surface; null where they would not pay: when too few pixels are
    // spared the blend for the boxes that the regions take (each box is a compositing step of
    // its own), or when there is no memory for them.
    static std::unique_ptr<BlendRegions> Of(cairo_surface_t* surface);
};

struct CachedBitmap::Impl
{
    SurfacePtr surface;
    // Of an ARGB32 surface worth splitting: how its pixels blend (BlendRegions).
    std::unique_ptr<BlendRegions> blending;
    // The surface as a compositing source of pixman (Graphics).
    mutable PixmanView pixmanSource;
};

struct Brush::Impl
{
    PatternPtr pattern;
    // Image brushes sample under the graphics' interpolation setting.
    bool followsInterpolation = false;
};
} // namespace NV::Platform
