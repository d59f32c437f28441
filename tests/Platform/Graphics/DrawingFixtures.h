#pragma once
// Helpers shared by the drawing layer's tests: bitmaps of both kinds (owned surfaces and
// wrapped caller blocks) filled with known pixels, pixel probes, and coverage maps that show
// which pixels a drawing touched as rows of characters.
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/Brush.h"
#include "Platform/Graphics/Graphics.h"
#include "Platform/Graphics/Pen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace DrawingFixtures
{
using NV::Platform::Bitmap;
using NV::Platform::BitmapLock;
using NV::Platform::Graphics;
using NV::Platform::LockMode;

inline int Channel(std::uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

// Every channel within tolerance.
inline ::testing::AssertionResult Near(std::uint32_t actual, std::uint32_t expected, int tolerance)
{
    for (const int shift : {0, 8, 16, 24})
        if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not within "
                                                 << std::dec << tolerance << " of 0x" << std::hex << expected;
    return ::testing::AssertionSuccess();
}

inline NVDWORD PixelOf(const Bitmap& bitmap, std::int32_t x, std::int32_t y)
{
    NVDWORD argb = 0xDEADBEEF;
    EXPECT_EQ(bitmap.GetPixel(x, y, argb), S_OK);
    return argb;
}

inline std::vector<NVDWORD> Row(const Bitmap& bitmap, std::int32_t y)
{
    std::vector<NVDWORD> row;
    for (std::int32_t x = 0; x < bitmap.GetWidth(); ++x)
        row.push_back(PixelOf(bitmap, x, y));
    return row;
}

// One character per pixel, a row per string: '.' for a pixel that still holds background,
// '#' for one that is fully opaque and differs from it, '+' for anything between.
inline std::vector<std::string> Coverage(const Bitmap& bitmap, NVDWORD background = 0)
{
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < bitmap.GetHeight(); ++y)
    {
        std::string row;
        for (std::int32_t x = 0; x < bitmap.GetWidth(); ++x)
        {
            const NVDWORD pixel = PixelOf(bitmap, x, y);
            row += pixel == background ? '.' : (pixel >> 24) == 0xFF && background == 0 ? '#' : '+';
        }
        rows.push_back(row);
    }
    return rows;
}

// A wrapped bitmap over its own straight block, every pixel set to fill.
struct WrappedBitmap
{
    WrappedBitmap(std::int32_t width, std::int32_t height, std::uint32_t fill)
        : block(static_cast<std::size_t>(width * height), fill)
    {
        EXPECT_EQ(Bitmap::Wrap(width, height, 4 * width, block.data(), bitmap), S_OK);
    }
    std::vector<std::uint32_t> block; // bytes B, G, R, A on this little-endian machine
    std::unique_ptr<Bitmap> bitmap;
};

inline std::unique_ptr<Bitmap> Owned(std::int32_t width, std::int32_t height,
                                     const std::vector<std::uint32_t>& pixels)
{
    std::unique_ptr<Bitmap> bitmap;
    EXPECT_EQ(Bitmap::Create(width, height, bitmap), S_OK);
    BitmapLock lock;
    EXPECT_EQ(bitmap->LockBits({0, 0, width, height}, LockMode::Write, lock), S_OK);
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(lock.GetData().scan0 + y * lock.GetData().stride, pixels.data() + y * width, 4 * width);
    return bitmap;
}

// A transparent target of each kind, owned then wrapped, for tests that must hold for both.
struct Targets
{
    Targets(std::int32_t width, std::int32_t height)
        : owned(
              Owned(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0))),
          wrapped(width, height, 0)
    {
    }
    std::vector<Bitmap*> All() { return {owned.get(), wrapped.bitmap.get()}; }
    std::unique_ptr<Bitmap> owned;
    WrappedBitmap wrapped;
};

inline const char* KindOf(const Bitmap& bitmap)
{
    return bitmap.IsWrapped() ? "wrapped" : "owned";
}

inline std::unique_ptr<Graphics> On(Bitmap& bitmap)
{
    std::unique_ptr<Graphics> graphics;
    EXPECT_EQ(Graphics::Create(bitmap, graphics), S_OK);
    return graphics;
}

inline std::unique_ptr<NV::Platform::SolidBrush> Solid(NVDWORD argb)
{
    std::unique_ptr<NV::Platform::SolidBrush> brush;
    EXPECT_EQ(NV::Platform::SolidBrush::Create(argb, brush), S_OK);
    return brush;
}

inline std::unique_ptr<NV::Platform::Pen> PenOf(NVDWORD argb, float width)
{
    std::unique_ptr<NV::Platform::Pen> pen;
    EXPECT_EQ(NV::Platform::Pen::Create(argb, width, NV::Platform::Unit::World, pen), S_OK);
    return pen;
}
} // namespace DrawingFixtures
