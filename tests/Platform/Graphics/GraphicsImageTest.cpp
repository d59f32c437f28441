// Images drawn from sprite sheets: a texture brush repeats one sprite and never its neighbours,
// parts of an image scale without bleeding, 1:1 nearest-neighbour drawing copies pixels
// exactly, and cached bitmaps follow only the translation of the transform.
#include "Platform/Graphics/Brush.h"
#include "Platform/Graphics/CachedBitmap.h"
#include "Platform/Graphics/Graphics.h"

#include "DrawingFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace DrawingFixtures;
using NV::Platform::CachedBitmap;
using NV::Platform::InterpolationMode;
using NV::Platform::Matrix;
using NV::Platform::RectF;
using NV::Platform::TextureBrush;
using NV::Platform::Unit;
using NV::Platform::WrapMode;

using Map = std::vector<std::string>;

// A sheet of two 10 x 10 sprites side by side. Every pixel of the left one has no red and a
// value of its own (green = x, blue = y, alpha 255 or 128); the right one is all red.
constexpr std::uint32_t kNeighbour = 0xFFFF0000;

std::uint32_t SpritePixel(std::int32_t x, std::int32_t y)
{
    const std::uint32_t alpha = (x + y) % 3 == 0 ? 0x80 : 0xFF;
    return alpha << 24 | static_cast<std::uint32_t>(x * 20) << 8 | static_cast<std::uint32_t>(y * 20);
}

std::vector<std::uint32_t> SheetPixels()
{
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < 10; ++y)
        for (std::int32_t x = 0; x < 20; ++x)
            pixels.push_back(x < 10 ? SpritePixel(x, y) : kNeighbour);
    return pixels;
}

// The sheet as an owned bitmap and as a caller's block.
struct Sheets
{
    std::unique_ptr<Bitmap> owned = Owned(20, 10, SheetPixels());
    WrappedBitmap wrapped{20, 10, 0};
    Sheets()
    {
        // Into the block in place: the bitmap wraps its storage.
        const std::vector<std::uint32_t> pixels = SheetPixels();
        std::copy(pixels.begin(), pixels.end(), wrapped.block.begin());
    }
    std::vector<const Bitmap*> All() const { return {owned.get(), wrapped.bitmap.get()}; }
};

TEST(PlatformGraphicsImages, TextureBrushRepeatsOneSpriteOfASheet)
{
    const Sheets sheets;
    for (const Bitmap* sheet : sheets.All())
    {
        std::unique_ptr<TextureBrush> brush;
        ASSERT_EQ(TextureBrush::Create(*sheet, WrapMode::Tile, {0, 0, 10, 10}, brush), S_OK);
        Targets targets(30, 30);
        for (Bitmap* target : targets.All())
        {
            SCOPED_TRACE(std::string(KindOf(*sheet)) + " sheet, " + KindOf(*target) + " target");
            ASSERT_EQ(On(*target)->FillRectangle(*brush, {0, 0, 30, 30}), S_OK);
            for (std::int32_t y = 0; y < 30; ++y)
                for (std::int32_t x = 0; x < 30; ++x)
                    ASSERT_TRUE(Near(PixelOf(*target, x, y), SpritePixel(x % 10, y % 10), 1))
                        << x << "," << y;
        }
    }
}

TEST(PlatformGraphicsImages, FilteredSpritesNeverBlendInTheirNeighbours)
{
    const Sheets sheets;
    std::unique_ptr<TextureBrush> brush;
    ASSERT_EQ(TextureBrush::Create(*sheets.owned, WrapMode::Tile, {0, 0, 10, 10}, brush), S_OK);
    Targets targets(30, 30);
    for (Bitmap* target : targets.All())
    {
        SCOPED_TRACE(KindOf(*target));
        const auto graphics = On(*target);
        ASSERT_EQ(graphics->SetInterpolationMode(InterpolationMode::HighQualityBicubic), S_OK);
        // Half-pixel steps and a scale make every sample a blend.
        ASSERT_EQ(graphics->TranslateTransform(0.5f, 0.5f), S_OK);
        ASSERT_EQ(graphics->FillRectangle(*brush, {0, 0, 15, 15}), S_OK);
        ASSERT_EQ(graphics->DrawImage(*sheets.owned, {15, 0, 14.5f, 29}, {0, 0, 10, 10}, Unit::Pixel), S_OK);
        for (std::int32_t y = 0; y < 30; ++y)
            for (std::int32_t x = 0; x < 30; ++x)
                ASSERT_EQ(Channel(PixelOf(*target, x, y), 16), 0) << x << "," << y;
        EXPECT_NE(PixelOf(*target, 20, 20), 0u) << "the part was drawn";
    }
}

// Exactly as the layer holds them: a translucent pixel keeps the precision its alpha leaves,
// which the owned sheet shows.
TEST(PlatformGraphicsImages, NearestNeighbourAtOneToOneCopiesPixelsExactly)
{
    const Sheets sheets;
    for (const Bitmap* sheet : sheets.All())
    {
        Targets targets(12, 12);
        for (Bitmap* target : targets.All())
        {
            SCOPED_TRACE(std::string(KindOf(*sheet)) + " sheet, " + KindOf(*target) + " target");
            const auto graphics = On(*target);
            ASSERT_EQ(graphics->SetInterpolationMode(InterpolationMode::NearestNeighbor), S_OK);
            ASSERT_EQ(graphics->DrawImage(*sheet, {1, 2, 10, 10}, {0, 0, 10, 10}, Unit::Pixel), S_OK);
            ASSERT_EQ(graphics->DrawImage(*sheet, -9, -9), S_OK);
            for (std::int32_t y = 0; y < 12; ++y)
                for (std::int32_t x = 0; x < 12; ++x)
                {
                    std::uint32_t expected = 0;
                    if (x >= 1 && x < 11 && y >= 2)
                        expected = PixelOf(*sheets.owned, x - 1, y - 2);
                    else if (y == 0 && x <= 10)
                        expected = PixelOf(*sheets.owned, x + 9, 9);
                    ASSERT_EQ(PixelOf(*target, x, y), expected) << x << "," << y;
                }
        }
    }
}

TEST(PlatformGraphicsImages, CachedBitmapFollowsOnlyTheTranslationAndTheClip)
{
    const auto image = Owned(2, 2, {0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF});
    Targets targets(8, 5);
    for (Bitmap* target : targets.All())
    {
        SCOPED_TRACE(KindOf(*target));
        const auto graphics = On(*target);
        std::unique_ptr<CachedBitmap> cached;
        ASSERT_EQ(CachedBitmap::Create(*image, *graphics, cached), S_OK);
        EXPECT_EQ(cached->GetWidth(), 2);
        ASSERT_EQ(graphics->SetTransform(Matrix(3, 0, 0, 3, 2, 1)), S_OK);
        ASSERT_EQ(graphics->DrawCachedBitmap(*cached, 1, 1), S_OK);
        EXPECT_EQ(Coverage(*target), (Map{"........", "........", "...##...", "...##...", "........"}));

        ASSERT_EQ(graphics->ResetTransform(), S_OK);
        ASSERT_EQ(graphics->SetClip({6, 0, 2, 2}), S_OK);
        ASSERT_EQ(graphics->DrawCachedBitmap(*cached, 5, 1), S_OK);
        EXPECT_EQ(Coverage(*target), (Map{"........", "......#.", "...##...", "...##...", "........"}));
    }
}

TEST(PlatformGraphicsImages, BadSourcesAreRefused)
{
    const Sheets sheets;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const RectF& source : {RectF{-1, 0, 10, 10}, RectF{15, 0, 10, 10}, RectF{0, 5, 10, 6},
                                RectF{0, 0, 0, 10}, RectF{0, 0, nan, 1}, RectF{0, 0, 0.2f, 0.2f}})
    {
        SCOPED_TRACE(testing::Message()
                     << source.x << "," << source.y << " " << source.width << "x" << source.height);
        std::unique_ptr<TextureBrush> brush;
        EXPECT_EQ(TextureBrush::Create(*sheets.owned, WrapMode::Tile, source, brush), E_INVALIDARG);
        EXPECT_FALSE(brush);
    }
    std::unique_ptr<TextureBrush> brush;
    EXPECT_EQ(TextureBrush::Create(*sheets.owned, WrapMode::TileFlipXY, {0, 0, 1, 1}, brush), E_INVALIDARG);

    Targets targets(2, 2);
    const auto graphics = On(*targets.owned);
    EXPECT_EQ(graphics->DrawImage(*sheets.owned, {0, 0, 2, 2}, {0, 0, 1, 1}, Unit::Point), E_INVALIDARG);
    EXPECT_EQ(graphics->DrawImage(*sheets.owned, {0, 0, 2, 2}, {19, 0, 2, 1}, Unit::Pixel), E_INVALIDARG);
    EXPECT_EQ(graphics->DrawImage(*sheets.owned, {0, 0, 2, 2}, {0, 0, 0, 1}, Unit::Pixel), E_INVALIDARG);
    {
        BitmapLock lock;
        ASSERT_EQ(sheets.owned->LockBits({0, 0, 1, 1}, NV::Platform::LockMode::Write, lock), S_OK);
        EXPECT_EQ(TextureBrush::Create(*sheets.owned, WrapMode::Tile, {0, 0, 1, 1}, brush), E_FAIL);
        std::unique_ptr<CachedBitmap> cached;
        EXPECT_EQ(CachedBitmap::Create(*sheets.owned, *graphics, cached), E_FAIL);
    }
    EXPECT_EQ(Coverage(*targets.owned), Map(2, ".."));
}
} // namespace
