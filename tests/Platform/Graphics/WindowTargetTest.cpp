// Presenting to a window: only the rectangles given reach it, cut to the image, each pixel
// composited over opaque white; the memory target logs the rectangles in order.
#include "Platform/Graphics/WindowTarget.h"

#include "DrawingFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace DrawingFixtures;
using NV::Platform::MemoryWindowTarget;
using NV::Platform::PixelRect;

// 4 x 3: opaque red, transparent, half-transparent red, half-transparent black in turn.
std::vector<std::uint32_t> Picture()
{
    std::vector<std::uint32_t> pixels;
    const std::uint32_t kinds[] = {0xFFFF0000, 0x00123456, 0x80FF0000, 0x80000000};
    for (int i = 0; i < 12; ++i)
        pixels.push_back(kinds[i % 4]);
    return pixels;
}

std::vector<std::pair<int, int>> Corners(const std::vector<PixelRect>& log)
{
    std::vector<std::pair<int, int>> corners;
    for (const PixelRect& rect : log)
    {
        corners.emplace_back(rect.x, rect.y);
        corners.emplace_back(rect.x + rect.width, rect.y + rect.height);
    }
    return corners;
}

TEST(PlatformWindowTarget, OnlyTheGivenRectanglesArriveOverWhite)
{
    const auto owned = Owned(4, 3, Picture());
    WrappedBitmap wrapped(4, 3, 0);
    const std::vector<std::uint32_t> picture = Picture();
    std::copy(picture.begin(), picture.end(), wrapped.block.begin());
    for (const Bitmap* image : {owned.get(), wrapped.bitmap.get()})
    {
        SCOPED_TRACE(KindOf(*image));
        MemoryWindowTarget window(5, 3);
        ASSERT_EQ(window.Present(*image, {0, 0, 4, 1}), S_OK);
        ASSERT_EQ(window.Present(*image, {2, 2, 9, 9}), S_OK) << "cut to the image";
        EXPECT_EQ(Corners(window.GetLog()),
                  (std::vector<std::pair<int, int>>{{0, 0}, {4, 1}, {2, 2}, {4, 3}}));

        const std::uint32_t red = 0xFFFF0000;
        const std::uint32_t white = 0xFFFFFFFF;
        const std::uint32_t pink = 0xFFFF7F7F;
        const std::uint32_t grey = 0xFF7F7F7F;
        const std::uint32_t unshown = 0xFF000000;
        const std::vector<std::vector<std::uint32_t>> expected{
            {red, white, pink, grey, unshown},
            {unshown, unshown, unshown, unshown, unshown},
            {unshown, unshown, pink, grey, unshown},
        };
        for (std::int32_t y = 0; y < 3; ++y)
            for (std::int32_t x = 0; x < 5; ++x)
                EXPECT_TRUE(Near(window.GetPixel(x, y), expected[y][x], 1)) << x << "," << y;

        // A window smaller than the rectangle (one resized meanwhile) keeps what lies inside it,
        // as one whose own memory the rectangle is written to does.
        MemoryWindowTarget narrow(3, 2);
        ASSERT_EQ(narrow.Present(*image, {0, 0, 4, 3}), S_OK);
        EXPECT_EQ(Corners(narrow.GetLog()), (std::vector<std::pair<int, int>>{{0, 0}, {4, 3}}));
        for (std::int32_t y = 0; y < 2; ++y)
            for (std::int32_t x = 0; x < 3; ++x)
                EXPECT_TRUE(Near(narrow.GetPixel(x, y), window.GetPixel(x, 0), 1)) << x << "," << y;
    }
}

TEST(PlatformWindowTarget, NothingArrivesForEmptyRectanglesOrWhileTheImageIsWritten)
{
    const auto image = Owned(4, 3, Picture());
    MemoryWindowTarget window(4, 3);
    for (const PixelRect& rect : {PixelRect{0, 0, 0, 3}, PixelRect{4, 0, 2, 2}, PixelRect{-5, -5, 5, 5},
                                  PixelRect{0, 0, -1, -1}, PixelRect{2147483647, 0, 2147483647, 1}})
        EXPECT_EQ(window.Present(*image, rect), S_OK);
    {
        BitmapLock lock;
        ASSERT_EQ(image->LockBits({0, 0, 1, 1}, LockMode::Write, lock), S_OK);
        EXPECT_EQ(window.Present(*image, {0, 0, 4, 3}), E_FAIL);
    }
    EXPECT_TRUE(window.GetLog().empty());
    EXPECT_EQ(window.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(window.GetPixel(4, 0), 0u) << "outside the window";
    EXPECT_EQ(MemoryWindowTarget(0, -3).GetWidth(), 1);
}
} // namespace
