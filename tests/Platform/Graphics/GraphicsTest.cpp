// Drawing into bitmaps: tiled linear gradients, scaled images with source-over and source-copy,
// the same results through a caller's straight block as through an owned surface, pixels that a
// drawing does not touch kept exactly, and drawing refused while pixels are locked for writing.
#include "Platform/Graphics/Graphics.h"
#include "Platform/Graphics/Brush.h"

#include "DrawingFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using namespace DrawingFixtures;
using NV::Platform::Bitmap;
using NV::Platform::BitmapLock;
using NV::Platform::CompositingMode;
using NV::Platform::Graphics;
using NV::Platform::InterpolationMode;
using NV::Platform::LinearGradientBrush;
using NV::Platform::LockMode;
using NV::Platform::PixelOffsetMode;
using NV::Platform::PointF;
using NV::Platform::RectF;
using NV::Platform::SmoothingMode;
using NV::Platform::WrapMode;

// EXPECT_EQ is used rather than ASSERT_EQ because gtest's fatal assertions only compile in
// functions returning void. A failed Create is recorded as a non-fatal failure, and the pointer is
// returned anyway.
std::unique_ptr<LinearGradientBrush> Gradient(PointF start, PointF end, NVDWORD from, NVDWORD to)
{
    std::unique_ptr<LinearGradientBrush> brush;
    EXPECT_EQ(LinearGradientBrush::Create(start, end, from, to, brush), S_OK);
    return brush;
}

TEST(PlatformGraphics, TiledGradientStartsAgainAfterItsEndPoint)
{
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(Bitmap::Create(25, 2, bitmap), S_OK);
    // Opaque red at x=0 fades to opaque blue at x=10 across a 25-pixel-wide bitmap. With Tile, the
    // 10-pixel cycle repeats two and a half times.
    const auto brush = Gradient({0, 0}, {10, 0}, 0xFFFF0000, 0xFF0000FF);
    ASSERT_EQ(brush->SetWrapMode(WrapMode::Tile), S_OK);
    ASSERT_EQ(On(*bitmap)->FillRectangle(*brush, {0, 0, 25, 2}), S_OK);

    const auto row = Row(*bitmap, 0);
    // The gradient runs along x only, so every row of the filled rectangle must be identical.
    EXPECT_EQ(Row(*bitmap, 1), row) << "bands are perpendicular to the gradient's line";
    for (std::size_t x = 0; x < row.size(); ++x)
    {
        SCOPED_TRACE(x);
        EXPECT_EQ(row[x] >> 24, 0xFFu);
        EXPECT_EQ(Channel(row[x], 16) + Channel(row[x], 0), 255) << "red fades into blue, nothing else";
        // The pixel's centre lies at x + 0.5; the colour repeats every 10 pixels.
        const double t = (static_cast<double>(x % 10) + 0.5) / 10;
        // Worked example: at x=13, x%10 is 3 and t=(3+0.5)/10=0.35. Blue is then about
        // 255*0.35≈89, within 3.
        EXPECT_NEAR(Channel(row[x], 0), 255 * t, 3);
    }
    // Columns 3 and 13 are one period apart, and columns 4 and 24 are two periods apart, so each
    // pair must match exactly.
    EXPECT_EQ(row[3], row[13]);
    EXPECT_EQ(row[4], row[24]);
}

TEST(PlatformGraphics, GradientTowardsTransparencyKeepsItsColour)
{
    std::unique_ptr<Bitmap> bitmap;
    ASSERT_EQ(Bitmap::Create(16, 1, bitmap), S_OK);
    // Only alpha changes along this gradient: the colour stays FF0000 while alpha goes from FF to
    // 00 over 16 pixels.
    const auto brush = Gradient({0, 0}, {16, 0}, 0xFFFF0000, 0x00FF0000);
    ASSERT_EQ(On(*bitmap)->FillRectangle(*brush, {0, 0, 16, 1}), S_OK);
    // Starting above 255 lets the first pixel pass the strictly-falling check, whatever its alpha.
    int previousAlpha = 256;
    for (const NVDWORD pixel : Row(*bitmap, 0))
    {
        EXPECT_LT(Channel(pixel, 24), previousAlpha);
        previousAlpha = Channel(pixel, 24);
        // The colour bits must stay FF0000 even as alpha falls. Blending in premultiplied form
        // would pull them toward black.
        EXPECT_EQ(pixel & 0x00FFFFFF, 0x00FF0000u) << std::hex << pixel << ": no dark fringe";
    }
}

TEST(PlatformGraphics, BrushesWithoutADirectionOrWithClampAreRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Three brushes without a usable direction: start equal to end, a NaN coordinate, and an
    // infinite coordinate.
    for (const auto& [start, end] : {std::pair{PointF{3, 4}, PointF{3, 4}},
                                     {PointF{nan, 0}, PointF{1, 1}},
                                     {PointF{0, 0}, PointF{inf, 1}}})
    {
        std::unique_ptr<LinearGradientBrush> brush;
        EXPECT_EQ(LinearGradientBrush::Create(start, end, 0xFF000000, 0xFFFFFFFF, brush), E_INVALIDARG);
        // A refused Create leaves the out pointer empty.
        EXPECT_FALSE(brush);
    }
    const auto brush = Gradient({0, 0}, {1, 0}, 0, 0);
    // A new brush starts in Tile mode.
    EXPECT_EQ(brush->GetWrapMode(), WrapMode::Tile);
    // Clamp and an out-of-range enum value are both refused, and the mode is left as it was.
    EXPECT_EQ(brush->SetWrapMode(WrapMode::Clamp), E_INVALIDARG);
    EXPECT_EQ(brush->SetWrapMode(static_cast<WrapMode>(9)), E_INVALIDARG);
    EXPECT_EQ(brush->GetWrapMode(), WrapMode::Tile);
    EXPECT_EQ(brush->SetWrapMode(WrapMode::TileFlipXY), S_OK);
    EXPECT_EQ(brush->GetWrapMode(), WrapMode::TileFlipXY);
}

TEST(PlatformGraphics, ScaledImageFillsItsRectangleWithoutFadedEdges)
{
    // A single opaque pixel is stretched to 5x3 at (1,1). Under every interpolation mode, pixels
    // inside [1,6)x[1,4) must equal the source exactly. Pixels outside must keep the new bitmap's
    // zero.
    const auto source = Owned(1, 1, {0xFF336699});
    for (const InterpolationMode mode : {InterpolationMode::NearestNeighbor, InterpolationMode::Bilinear,
                                         InterpolationMode::HighQualityBicubic})
    {
        SCOPED_TRACE(static_cast<int>(mode));
        std::unique_ptr<Bitmap> target;
        ASSERT_EQ(Bitmap::Create(7, 5, target), S_OK);
        const auto graphics = On(*target);
        ASSERT_EQ(graphics->SetInterpolationMode(mode), S_OK);
        ASSERT_EQ(graphics->DrawImage(*source, {1, 1, 5, 3}), S_OK);
        for (std::int32_t y = 0; y < 5; ++y)
            for (std::int32_t x = 0; x < 7; ++x)
            {
                const bool inside = x >= 1 && x < 6 && y >= 1 && y < 4;
                EXPECT_EQ(PixelOf(*target, x, y), inside ? 0xFF336699u : 0u) << x << "," << y;
            }
    }
}

TEST(PlatformGraphics, NearestNeighbourScalingRepeatsSourcePixels)
{
    // Each of the two source pixels covers four target pixels. The second pixel's half alpha must
    // arrive unchanged, because it lands on transparent zero pixels.
    const auto source = Owned(2, 1, {0xFFFF0000, 0x800000FF});
    std::unique_ptr<Bitmap> target;
    ASSERT_EQ(Bitmap::Create(8, 1, target), S_OK);
    const auto graphics = On(*target);
    // The result of SetInterpolationMode is not checked here. A refused mode would surface as
    // wrong pixels below.
    graphics->SetInterpolationMode(InterpolationMode::NearestNeighbor);
    ASSERT_EQ(graphics->DrawImage(*source, {0, 0, 8, 1}), S_OK);
    const std::vector<NVDWORD> expected{0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000,
                                        0x800000FF, 0x800000FF, 0x800000FF, 0x800000FF};
    EXPECT_EQ(Row(*target, 0), expected);
}

TEST(PlatformGraphics, SourceOverBlendsAndSourceCopyReplaces)
{
    // Half-transparent green drawn over opaque red, and over a transparent pixel.
    const auto source = Owned(1, 1, {0x8000FF00});
    // Alpha 0x80 in the source is about 0.502.
    for (const CompositingMode mode : {CompositingMode::SourceOver, CompositingMode::SourceCopy})
    {
        SCOPED_TRACE(static_cast<int>(mode));
        const auto target = Owned(2, 1, {0xFFFF0000, 0x00000000});
        const auto graphics = On(*target);
        ASSERT_EQ(graphics->SetCompositingMode(mode), S_OK);
        ASSERT_EQ(graphics->DrawImage(*source, {0, 0, 2, 1}), S_OK);
        if (mode == CompositingMode::SourceOver)
        {
            // Worked example over red: red 255*(1-0.502)≈127=0x7F, green 255*0.502≈128=0x80, and
            // alpha stays FF.
            EXPECT_TRUE(Near(PixelOf(*target, 0, 0), 0xFF7F8000, 1));
            // Over a transparent pixel, source-over leaves exactly the source's straight colour
            // and alpha.
            EXPECT_TRUE(Near(PixelOf(*target, 1, 0), 0x8000FF00, 1));
        }
        else
        {
            // SourceCopy replaces both pixels, alpha included, regardless of what was under them.
            EXPECT_TRUE(Near(PixelOf(*target, 0, 0), 0x8000FF00, 1));
            EXPECT_TRUE(Near(PixelOf(*target, 1, 0), 0x8000FF00, 1));
        }
    }
}

// The same drawings into a caller's straight block and into an owned surface give the same
// pixels, and the block holds them after every call.
TEST(PlatformGraphics, WrappedTargetMatchesAnOwnedOne)
{
    // The image mixes alphas 00, 40, 80, C0 and FF, so both targets go through every kind of
    // partial-alpha blend.
    const auto image = Owned(3, 2, {0xFF102030, 0x80FFFFFF, 0x00000000, 0xC0406080, 0xFF000000, 0x40FF00FF});
    const auto brush = Gradient({1, 0}, {9, 5}, 0xC0FF8000, 0x600080FF);
    WrappedBitmap wrapped(9, 6, 0xFF808080);
    // 54 is 9*6, so the owned surface starts with the same grey in every pixel as the wrapped
    // block.
    const auto owned = Owned(9, 6, std::vector<std::uint32_t>(54, 0xFF808080));
    for (Bitmap* target : {wrapped.bitmap.get(), owned.get()})
    {
        const auto graphics = On(*target);
        graphics->SetSmoothingMode(SmoothingMode::HighQuality);
        graphics->SetInterpolationMode(InterpolationMode::HighQualityBicubic);
        // The fractional edges (x 0.5, width 6.5) leave partly covered pixels, so smoothing and
        // bicubic sampling both contribute to the comparison.
        ASSERT_EQ(graphics->FillRectangle(*brush, {0.5f, 0, 8, 6}), S_OK);
        ASSERT_EQ(graphics->DrawImage(*image, {2, 1, 6.5f, 4}), S_OK);
    }
    for (std::int32_t y = 0; y < 6; ++y)
        for (std::int32_t x = 0; x < 9; ++x)
        {
            // The block is row-major with 9 pixels per row, so pixel (x,y) is at y*9+x.
            const std::uint32_t inBlock = wrapped.block[static_cast<std::size_t>(y * 9 + x)];
            EXPECT_TRUE(Near(inBlock, PixelOf(*owned, x, y), 1)) << x << "," << y;
        }
}

TEST(PlatformGraphics, PixelsADrawingMissesKeepTheirExactStraightValue)
{
    // Alpha 1: premultiplied, this colour would collapse to black.
    WrappedBitmap target(4, 2, 0x01FF8040);
    const auto brush = Gradient({0, 0}, {4, 0}, 0xFF000000, 0xFFFFFFFF);
    const auto graphics = On(*target.bitmap);
    // This fill covers columns 0 and 1 of both rows, which are block indices 0, 1, 4 and 5.
    ASSERT_EQ(graphics->FillRectangle(*brush, {0, 0, 2, 2}), S_OK);
    // The caller writes between drawings; the next drawing sees it and keeps it.
    target.block[7] = 0x02123456;
    const auto image = Owned(1, 1, {0xFF00FF00});
    // The 1x1 image at (0,1) covers only block index 4.
    ASSERT_EQ(graphics->DrawImage(*image, {0, 1, 1, 1}), S_OK);
    // Indices 2, 3 and 6 are never covered by either drawing, so they must keep the alpha-1 value
    // bit for bit.
    EXPECT_EQ(target.block[2], 0x01FF8040u);
    EXPECT_EQ(target.block[3], 0x01FF8040u);
    EXPECT_EQ(target.block[6], 0x01FF8040u);
    EXPECT_EQ(target.block[7], 0x02123456u);
    EXPECT_EQ(target.block[4], 0xFF00FF00u);
    // Only alpha is checked at index 0, since the gradient's colour there depends on sampling.
    EXPECT_EQ(target.block[0] >> 24, 0xFFu);
}

TEST(PlatformGraphics, WrappedImagesAreReadAsTheyAreNow)
{
    WrappedBitmap image(1, 1, 0xFF0000FF);
    std::unique_ptr<Bitmap> target;
    ASSERT_EQ(Bitmap::Create(1, 1, target), S_OK);
    const auto graphics = On(*target);
    ASSERT_EQ(graphics->DrawImage(*image.bitmap, {0, 0, 1, 1}), S_OK);
    EXPECT_EQ(PixelOf(*target, 0, 0), 0xFF0000FFu);
    // The caller changes the wrapped block directly. The next DrawImage must read the new value,
    // not one taken at the first drawing.
    image.block[0] = 0xFFFFFF00;
    ASSERT_EQ(graphics->DrawImage(*image.bitmap, {0, 0, 1, 1}), S_OK);
    EXPECT_EQ(PixelOf(*target, 0, 0), 0xFFFFFF00u);
}

TEST(PlatformGraphics, ABitmapDrawnIntoItselfReadsItsPixelsBeforeTheDrawing)
{
    // The same self-drawing runs on an owned surface and on a wrapped block holding the same three
    // pixels.
    for (const bool wrapped : {false, true})
    {
        SCOPED_TRACE(wrapped);
        WrappedBitmap block(3, 1, 0);
        block.block[0] = 0xFFFF0000;
        block.block[1] = 0xFF00FF00;
        block.block[2] = 0xFF0000FF;
        const auto owned = Owned(3, 1, block.block);
        Bitmap& bitmap = wrapped ? *block.bitmap : *owned;
        const auto graphics = On(bitmap);
        graphics->SetInterpolationMode(InterpolationMode::NearestNeighbor);
        graphics->SetCompositingMode(CompositingMode::SourceCopy);
        // Worked example: the source, 3 wide, is drawn at x=1 with width 3, so only target columns
        // 1 and 2 fall inside. Nearest neighbour gives column 1 source pixel 0 (red) and column 2
        // source pixel 1 (green), while column 0 stays red. Had column 2 been read after column 1
        // was overwritten, it would come out red.
        ASSERT_EQ(graphics->DrawImage(bitmap, {1, 0, 3, 1}), S_OK);
        EXPECT_EQ(Row(bitmap, 0), (std::vector<NVDWORD>{0xFFFF0000, 0xFFFF0000, 0xFF00FF00}));
    }
}

TEST(PlatformGraphics, DrawingWaitsForLocksThatMayWrite)
{
    std::unique_ptr<Bitmap> target;
    ASSERT_EQ(Bitmap::Create(2, 2, target), S_OK);
    const auto image = Owned(1, 1, {0xFFFFFFFF});
    const auto graphics = On(*target);
    const auto brush = Gradient({0, 0}, {2, 0}, 0xFF000000, 0xFFFFFFFF);
    {
        BitmapLock lock;
        // A ReadWrite lock on the target makes both fill and image drawing fail with E_FAIL.
        ASSERT_EQ(target->LockBits({0, 0, 1, 1}, LockMode::ReadWrite, lock), S_OK);
        EXPECT_EQ(graphics->FillRectangle(*brush, {0, 0, 2, 2}), E_FAIL);
        EXPECT_EQ(graphics->DrawImage(*image, {0, 0, 2, 2}), E_FAIL);
    }
    {
        BitmapLock lock;
        // A Write lock on the source image also refuses drawing from it.
        ASSERT_EQ(image->LockBits({0, 0, 1, 1}, LockMode::Write, lock), S_OK);
        EXPECT_EQ(graphics->DrawImage(*image, {0, 0, 2, 2}), E_FAIL);
    }
    {
        BitmapLock reading;
        // A Read lock on the target does not block drawing.
        ASSERT_EQ(target->LockBits({0, 0, 1, 1}, LockMode::Read, reading), S_OK);
        EXPECT_EQ(graphics->DrawImage(*image, {0, 0, 2, 2}), S_OK);
    }
    // Pixel (1,1) is reached only by a 2x2 drawing, and the first two blocks were refused. White
    // there therefore comes from the drawing made under the read lock.
    EXPECT_EQ(PixelOf(*target, 1, 1), 0xFFFFFFFFu);
}

TEST(PlatformGraphics, RectanglesWithoutAreaDrawNothingAndNonFiniteOnesAreRefused)
{
    // The target also serves as the image source for the zero-area DrawImage calls below.
    const auto target = Owned(2, 1, {0xFF010203, 0xFF040506});
    const auto graphics = On(*target);
    const auto brush = Gradient({0, 0}, {2, 0}, 0xFFFFFFFF, 0xFFFFFFFF);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero width, negative height and negative width all have no area: each call succeeds and
    // draws nothing.
    for (const RectF& rect : {RectF{0, 0, 0, 1}, RectF{0, 0, 2, -1}, RectF{2, 0, -2, 1}})
    {
        EXPECT_EQ(graphics->FillRectangle(*brush, rect), S_OK);
        EXPECT_EQ(graphics->DrawImage(*target, rect), S_OK);
    }
    EXPECT_EQ(graphics->FillRectangle(*brush, {nan, 0, 1, 1}), E_INVALIDARG);
    EXPECT_EQ(graphics->DrawImage(*target, {0, 0, std::numeric_limits<float>::infinity(), 1}), E_INVALIDARG);
    // The white brush would have changed both pixels, so an unchanged row shows that neither the
    // empty calls nor the refused calls drew.
    EXPECT_EQ(Row(*target, 0), (std::vector<NVDWORD>{0xFF010203, 0xFF040506}));
}

TEST(PlatformGraphics, SettingsKeepOnlyKnownValues)
{
    std::unique_ptr<Bitmap> target;
    ASSERT_EQ(Bitmap::Create(1, 1, target), S_OK);
    const auto graphics = On(*target);
    // These are the defaults before any setter runs.
    EXPECT_EQ(graphics->GetSmoothingMode(), SmoothingMode::Default);
    EXPECT_EQ(graphics->GetInterpolationMode(), InterpolationMode::Default);
    EXPECT_EQ(graphics->GetPixelOffsetMode(), PixelOffsetMode::Default);
    EXPECT_EQ(graphics->GetCompositingMode(), CompositingMode::SourceOver);

    EXPECT_EQ(graphics->SetSmoothingMode(SmoothingMode::HighQuality), S_OK);
    EXPECT_EQ(graphics->SetInterpolationMode(InterpolationMode::HighQualityBicubic), S_OK);
    EXPECT_EQ(graphics->SetPixelOffsetMode(PixelOffsetMode::HighQuality), S_OK);
    EXPECT_EQ(graphics->SetCompositingMode(CompositingMode::SourceCopy), S_OK);
    // Out-of-range values are refused. The getters below show that the last accepted values are
    // kept.
    EXPECT_EQ(graphics->SetSmoothingMode(static_cast<SmoothingMode>(5)), E_INVALIDARG);
    EXPECT_EQ(graphics->SetSmoothingMode(static_cast<SmoothingMode>(-1)), E_INVALIDARG);
    EXPECT_EQ(graphics->SetInterpolationMode(static_cast<InterpolationMode>(8)), E_INVALIDARG);
    EXPECT_EQ(graphics->SetPixelOffsetMode(static_cast<PixelOffsetMode>(5)), E_INVALIDARG);
    EXPECT_EQ(graphics->SetCompositingMode(static_cast<CompositingMode>(2)), E_INVALIDARG);
    EXPECT_EQ(graphics->GetSmoothingMode(), SmoothingMode::HighQuality);
    EXPECT_EQ(graphics->GetInterpolationMode(), InterpolationMode::HighQualityBicubic);
    EXPECT_EQ(graphics->GetPixelOffsetMode(), PixelOffsetMode::HighQuality);
    EXPECT_EQ(graphics->GetCompositingMode(), CompositingMode::SourceCopy);
}

TEST(PlatformGraphics, AGraphicsOutlivingItsTargetFailsQuietly)
{
    std::unique_ptr<Bitmap> target;
    ASSERT_EQ(Bitmap::Create(2, 2, target), S_OK);
    const auto graphics = On(*target);
    const auto brush = Gradient({0, 0}, {2, 0}, 0xFF000000, 0xFFFFFFFF);
    const auto image = Owned(1, 1, {0xFFFFFFFF});
    // The bitmap is destroyed while the Graphics made on it lives on.
    target.reset();
    EXPECT_EQ(graphics->FillRectangle(*brush, {0, 0, 2, 2}), E_FAIL);
    EXPECT_EQ(graphics->DrawImage(*image, {0, 0, 2, 2}), E_FAIL);
    // Flush also reports E_FAIL once the target is gone, rather than succeeding silently.
    EXPECT_EQ(graphics->Flush(), E_FAIL);

    std::unique_ptr<Graphics> refused;
    WrappedBitmap tooWide(1, 1, 0);
    // A row of 4 bytes per pixel, one pixel wider than kMaximumSide allows.
    std::vector<std::uint8_t> row(4 * (Bitmap::kMaximumSide + 1));
    ASSERT_EQ(Bitmap::Wrap(Bitmap::kMaximumSide + 1, 1, static_cast<std::int32_t>(row.size()), row.data(),
                           tooWide.bitmap),
              S_OK);
    // Bitmap::Wrap accepted the oversize width, but Graphics::Create refuses it and leaves its out
    // pointer empty.
    EXPECT_EQ(Graphics::Create(*tooWide.bitmap, refused), E_FAIL);
    EXPECT_FALSE(refused);
}
} // namespace
