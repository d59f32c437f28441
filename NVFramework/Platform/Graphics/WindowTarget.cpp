/*
 * Turns a rectangle of a bitmap, clipped to it, into opaque words over white and hands them to the
 * window. They are either written in place between BeginShow and EndShow, or passed as a copy to
 * Show. MemoryWindowTarget provides both paths over its own pixel array and logs each rectangle it
 * is given.
 */
#include "Platform/Graphics/WindowTarget.h"

#include "Platform/Graphics/CairoSupport.h"

#include <algorithm>
#include <new>

namespace NV::Platform
{
namespace
{
// A premultiplied pixel over opaque white. Most of a window is opaque, which shows as it is.
std::uint32_t OverWhite(std::uint32_t premultiplied)
{
    // An alpha byte of 0xFF means the pixel is already opaque, so it is returned as it is.
    if (premultiplied >= 0xFF000000u)
        return premultiplied;
    const std::uint32_t cover = 255 - (premultiplied >> 24);
    std::uint32_t result = 0xFF000000;
    for (const int shift : {0, 8, 16})
        result |= (((premultiplied >> shift) & 0xFF) + cover) << shift;
    return result;
}
} // namespace

WindowTarget::~WindowTarget() = default;

NVRESULT WindowTarget::Present(const Bitmap& image, const PixelRect& rect)
{
    const Bitmap::Impl& impl = *image.mImpl;
    if (impl.IsWriteLocked())
        return E_FAIL;
    // The clip to the image is done in 64-bit arithmetic, so x + width cannot overflow. For rect
    // (-2, 0, 5, 3) on a 10 by 10 image, the part is (0, 0, 3, 3).
    const std::int64_t left = std::max<std::int64_t>(rect.x, 0);
    const std::int64_t top = std::max<std::int64_t>(rect.y, 0);
    const std::int64_t right =
        std::min<std::int64_t>(static_cast<std::int64_t>(rect.x) + rect.width, impl.width);
    const std::int64_t bottom =
        std::min<std::int64_t>(static_cast<std::int64_t>(rect.y) + rect.height, impl.height);
    if (right <= left || bottom <= top)
        return S_OK;
    const PixelRect part{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                         static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top)};

    // Straight into the window's memory where it has some for the rectangle, else into a copy.
    std::int32_t stride = 0;
    std::uint32_t* pixels = BeginShow(part, stride);
    const bool inPlace = pixels != nullptr;
    std::vector<std::uint32_t> copy;
    if (!inPlace)
    {
        copy.resize(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height));
        pixels = copy.data();
        // The copy is packed, so its stride is the rectangle's width.
        stride = part.width;
    }
    if (image.IsWrapped())
    {
        for (std::int32_t y = 0; y < part.height; ++y)
        {
            // A wrapped bitmap holds straight pixels in the caller's block, so each pixel is
            // premultiplied before it is blended over white.
            const std::uint8_t* from = impl.StraightRow(part.y + y) + 4 * static_cast<std::ptrdiff_t>(part.x);
            std::uint32_t* to = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            for (std::int32_t x = 0; x < part.width; ++x)
                to[x] = OverWhite(Premultiply(ReadStraight(from + 4 * x)));
        }
    }
    else
    {
        impl.Settle();
        // Cairo needs a flush before its surface memory is read directly, so that pending drawing
        // lands in the words read below.
        Drawing().cairo_surface_flush(impl.surface.get());
        const unsigned char* data = Drawing().cairo_image_surface_get_data(impl.surface.get());
        const int dataStride = Drawing().cairo_image_surface_get_stride(impl.surface.get());
        for (std::int32_t y = 0; y < part.height; ++y)
        {
            const unsigned char* from = data + static_cast<std::ptrdiff_t>(part.y + y) * dataStride +
                                        4 * static_cast<std::ptrdiff_t>(part.x);
            std::uint32_t* to = pixels + static_cast<std::ptrdiff_t>(y) * stride;
            for (std::int32_t x = 0; x < part.width; ++x)
                to[x] = OverWhite(ReadWord(from + 4 * x));
        }
    }
    return inPlace ? EndShow(part) : Show(part, pixels, stride);
}

std::uint32_t* WindowTarget::BeginShow(const PixelRect& /*rect*/, std::int32_t& /*stride*/)
{
    return nullptr;
}

NVRESULT WindowTarget::EndShow(const PixelRect& /*rect*/)
{
    return E_NOTIMPL;
}

MemoryWindowTarget::MemoryWindowTarget(std::int32_t width, std::int32_t height)
    : mWidth(std::max(width, 1)), mHeight(std::max(height, 1)),
      mPixels(static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight), 0xFF000000)
{
}

NVDWORD MemoryWindowTarget::GetPixel(std::int32_t x, std::int32_t y) const
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return 0;
    return mPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) +
                   static_cast<std::size_t>(x)];
}

std::uint32_t* MemoryWindowTarget::BeginShow(const PixelRect& rect, std::int32_t& stride)
{
    // In-place writing needs the rectangle to fit the window. A rectangle reaching past it falls
    // back to Show, which drops the outside part.
    if (rect.x + rect.width > mWidth || rect.y + rect.height > mHeight)
        return nullptr;
    stride = mWidth;
    return mPixels.data() + static_cast<std::ptrdiff_t>(rect.y) * mWidth + rect.x;
}

NVRESULT MemoryWindowTarget::EndShow(const PixelRect& rect)
{
    mLog.push_back(rect);
    return S_OK;
}

NVRESULT MemoryWindowTarget::Show(const PixelRect& rect, const std::uint32_t* pixels, std::int32_t stride)
{
    mLog.push_back(rect);
    // Only the part inside the window is written, but the log still records the whole rectangle as
    // it was handed over.
    const std::int32_t right = std::min(rect.x + rect.width, mWidth);
    const std::int32_t bottom = std::min(rect.y + rect.height, mHeight);
    for (std::int32_t y = rect.y; y < bottom; ++y)
        for (std::int32_t x = rect.x; x < right; ++x)
            mPixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(mWidth) +
                    static_cast<std::size_t>(x)] =
                pixels[static_cast<std::ptrdiff_t>(y - rect.y) * stride + (x - rect.x)];
    return S_OK;
}
} // namespace NV::Platform
