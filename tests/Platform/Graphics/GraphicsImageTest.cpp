// Images drawn from sprite sheets: a texture brush repeats one sprite and never its neighbours,
// parts of an image scale without bleeding, 1:1 nearest-neighbour drawing copies pixels
// exactly, and cached bitmaps follow only the translation of the transform and keep the image as
// it was when they were made.
#include "Platform/Graphics/Brush.h"
#include "Platform/Graphics/CachedBitmap.h"
#include "Platform/Graphics/Graphics.h"
#include "Platform/Graphics/WindowTarget.h"

#include "DrawingFixtures.h"
#include "PngBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace DrawingFixtures;
using NV::Platform::CachedBitmap;
using NV::Platform::CompositingMode;
using NV::Platform::InterpolationMode;
using NV::Platform::Matrix;
using NV::Platform::PixelRect;
using NV::Platform::RectF;
using NV::Platform::TextureBrush;
using NV::Platform::Unit;
using NV::Platform::WrapMode;

using Map = std::vector<std::string>;

// Reads one pixel straight from a lock's buffer. Rows start stride bytes apart from scan0 and each
// pixel takes 4 bytes, so (3, 2) with a stride of 16 sits 2 * 16 + 12 = 44 bytes in. memcpy into
// an integer turns the bytes B, G, R, A into one ARGB value on this little-endian machine,
// whatever the buffer's alignment.
std::uint32_t ReadStraightAt(const BitmapLock& lock, std::int32_t x, std::int32_t y)
{
    std::uint32_t argb = 0;
    std::memcpy(&argb, lock.GetData().scan0 + y * lock.GetData().stride + 4 * x, 4);
    return argb;
}

// A sheet of two 10 x 10 sprites side by side. Every pixel of the left one has no red and a
// value of its own (green = x, blue = y, alpha 255 or 128); the right one is all red.
constexpr std::uint32_t kNeighbour = 0xFFFF0000;

// Alpha drops to 0x80 on every third diagonal, where (x + y) % 3 == 0. Green is x * 20 and blue is
// y * 20, both at most 180 for coordinates 0 to 9, so no channel spills into the next. Example:
// (1, 2) gives 0x80 << 24 | 20 << 8 | 40 = 0x80001428.
std::uint32_t SpritePixel(std::int32_t x, std::int32_t y)
{
    const std::uint32_t alpha = (x + y) % 3 == 0 ? 0x80 : 0xFF;
    return alpha << 24 | static_cast<std::uint32_t>(x * 20) << 8 | static_cast<std::uint32_t>(y * 20);
}

// Row-major, 20 pixels a row, the layout Owned copies in row by row. Columns 0 to 9 are the sprite
// and columns 10 to 19 are the red neighbour.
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
    // Fields initialise in declaration order: the owned sheet first, then a wrapped bitmap over a
    // zero-filled block that the constructor body overwrites.
    std::unique_ptr<Bitmap> owned = Owned(20, 10, SheetPixels());
    WrappedBitmap wrapped{20, 10, 0};
    Sheets()
    {
        // Into the block in place: the bitmap wraps its storage.
        const std::vector<std::uint32_t> pixels = SheetPixels();
        std::copy(pixels.begin(), pixels.end(), wrapped.block.begin());
    }
    // Owned first, then wrapped, so every loop over the sheets checks both kinds of source.
    std::vector<const Bitmap*> All() const { return {owned.get(), wrapped.bitmap.get()}; }
};

// A tile brush cut to the left sprite must repeat with a period of 10 from the target's origin:
// target (x, y) shows sprite pixel (x % 10, y % 10), so (23, 7) shows (3, 7). Any red from columns
// 10 to 19 would fail the match. The tolerance allows a difference of one step per channel.
TEST(PlatformGraphicsImages, TextureBrushRepeatsOneSpriteOfASheet)
{
    const Sheets sheets;
    for (const Bitmap* sheet : sheets.All())
    {
        std::unique_ptr<TextureBrush> brush;
        // The source rectangle is exactly the left sprite, so the red half of the sheet lies just
        // outside the brush's part.
        ASSERT_EQ(TextureBrush::Create(*sheet, WrapMode::Tile, {0, 0, 10, 10}, brush), S_OK);
        // Fresh targets for each sheet, so one sheet's fill never shows under the other's.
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

// The left sprite has no red and the targets start transparent. A red channel anywhere can
// therefore only come from the bicubic filter sampling the red sprite beside it.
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
        // A tile fill of 15 x 15, then the sprite stretched from 10 x 10 to 14.5 x 29 at x = 15,
        // both shifted half a pixel. Together they reach almost every column of the target, so
        // most sampled pixels are blends.
        ASSERT_EQ(graphics->FillRectangle(*brush, {0, 0, 15, 15}), S_OK);
        ASSERT_EQ(graphics->DrawImage(*sheets.owned, {15, 0, 14.5f, 29}, {0, 0, 10, 10}, Unit::Pixel), S_OK);
        for (std::int32_t y = 0; y < 30; ++y)
            for (std::int32_t x = 0; x < 30; ++x)
                ASSERT_EQ(Channel(PixelOf(*target, x, y), 16), 0) << x << "," << y;
        // (20, 20) lies inside the stretched part's destination, 15.5 to 30 across and 0.5 to 29.5
        // down. A non-zero pixel there shows that the zero-red check above did not pass merely
        // because nothing was drawn.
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
            // Nearest neighbour at 1:1 leaves nothing to blend, so the target must equal the
            // source exactly, not within a tolerance.
            ASSERT_EQ(graphics->SetInterpolationMode(InterpolationMode::NearestNeighbor), S_OK);
            ASSERT_EQ(graphics->DrawImage(*sheet, {1, 2, 10, 10}, {0, 0, 10, 10}, Unit::Pixel), S_OK);
            // Drawn at (-9, -9), only sheet row 9 lands on the target, on row 0, and sheet column
            // x + 9 lands on column x. Column 0 gets the sprite's corner (9, 9), columns 1 to 10
            // get the red neighbour, and column 11 gets nothing because the sheet ends at 20. This
            // draw never meets the part drawn at (1, 2), which starts on row 2.
            ASSERT_EQ(graphics->DrawImage(*sheet, -9, -9), S_OK);
            for (std::int32_t y = 0; y < 12; ++y)
                for (std::int32_t x = 0; x < 12; ++x)
                {
                    // Expected values come from the owned sheet whichever sheet was drawn, so the
                    // wrapped sheet must put down the same stored values. Pixels that neither draw
                    // reaches stay transparent 0.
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
        // The transform scales by 3 and moves by (2, 1). A cached bitmap keeps only the move, so
        // drawing it at (1, 1) puts its 2 x 2 pixels, unscaled, at columns 3 and 4 of rows 2 and
        // 3.
        ASSERT_EQ(graphics->SetTransform(Matrix(3, 0, 0, 3, 2, 1)), S_OK);
        ASSERT_EQ(graphics->DrawCachedBitmap(*cached, 1, 1), S_OK);
        EXPECT_EQ(Coverage(*target), (Map{"........", "........", "...##...", "...##...", "........"}));

        ASSERT_EQ(graphics->ResetTransform(), S_OK);
        // With the transform reset, the copy drawn at (5, 1) covers columns 5 and 6 of rows 1 and
        // 2. The clip keeps columns 6 and 7 of rows 0 and 1, so only (6, 1) is added.
        ASSERT_EQ(graphics->SetClip({6, 0, 2, 2}), S_OK);
        ASSERT_EQ(graphics->DrawCachedBitmap(*cached, 5, 1), S_OK);
        EXPECT_EQ(Coverage(*target), (Map{"........", "......#.", "...##...", "...##...", "........"}));
    }
}

// A button's face, 80 x 16: translucent top and bottom rows and edges, empty corners, opaque
// inside but for an empty hole and a translucent pixel in rows 5 to 8. Wide runs of opaque and
// of empty pixels, so that blending it can copy the ones and leave out the others.
std::uint32_t FacePixel(std::int32_t x, std::int32_t y)
{
    // Red is x * 7 masked to a byte, green is (x * 3 + y * 11) masked to a byte, and blue is x ^
    // y, below 128 for x < 80 and y < 16. Neighbouring pixels therefore differ, and a copy shifted
    // by a pixel would show.
    const auto colour = static_cast<std::uint32_t>(x * 7 & 0xFF) << 16 |
                        static_cast<std::uint32_t>((x * 3 + y * 11) & 0xFF) << 8 |
                        static_cast<std::uint32_t>(x ^ y);
    // The top and bottom rows are tested first, so their end pixels take alpha 0 here, with the
    // colour bits kept, instead of the edge rule below.
    if (y == 0 || y == 15)
        return (x == 0 || x == 79 ? 0u : 0x80000000u) | colour;
    // The left and right edges, and the hole at columns 10 to 29 of rows 5 to 8, are all-zero
    // pixels.
    if (x == 0 || x == 79 || (y >= 5 && y <= 8 && x >= 10 && x < 30))
        return 0;
    // Columns 1 and 78, and column 40 within rows 5 to 8, get alpha 0x40. Every other pixel is
    // opaque.
    if (x == 1 || x == 78 || (y >= 5 && y <= 8 && x == 40))
        return 0x40000000u | colour;
    return 0xFF000000u | colour;
}

// A cached bitmap drawn at whole pixels blends (or copies) exactly the pixels that drawing its
// image at its own size does: clipped to whole or to fractional pixels or not at all, partly off
// the target or not, onto owned and wrapped targets whose pixels vary in colour and alpha.
TEST(PlatformGraphicsImages, ACachedBitmapDrawsThePixelsOfItsImage)
{
    const Sheets sheets; // its left sprite: translucent and opaque pixels
    // i * 0x0A0B0C stays below 0x01000000 for i up to 23 (23 gives 0xE6FE14). The OR with
    // 0xFF000000 therefore never meets a carry, and every pixel is opaque and distinct.
    std::vector<std::uint32_t> opaquePixels;
    for (std::int32_t i = 0; i < 24; ++i)
        opaquePixels.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 0x0A0B0C));
    const auto opaque = Owned(6, 4, opaquePixels);
    std::vector<std::uint32_t> facePixels;
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 80; ++x)
            facePixels.push_back(FacePixel(x, y));
    const auto face = Owned(80, 16, facePixels);
    // Alpha is ((x * 21 + y * 5) % 4) * 0x55, so the targets mix alpha 0, 0x55, 0xAA and 0xFF. For
    // (1, 0), 21 % 4 = 1, which gives 0x55 with red 20: 0x55140000. Red follows x and blue follows
    // y.
    std::vector<std::uint32_t> background;
    for (std::int32_t y = 0; y < 12; ++y)
        for (std::int32_t x = 0; x < 12; ++x)
            background.push_back(static_cast<std::uint32_t>((x * 21 + y * 5) % 4 * 0x55) << 24 |
                                 static_cast<std::uint32_t>(x * 20) << 16 |
                                 static_cast<std::uint32_t>(y * 20));

    struct Image
    {
        const Bitmap* bitmap;
        PixelRect part;
    };
    const Image images[] = {
        {sheets.owned.get(), {0, 0, 10, 10}}, {opaque.get(), {0, 0, 6, 4}}, {face.get(), {0, 0, 80, 16}}};
    // The places are fully inside, off the top left, off the bottom right for the 10 x 10 sprite,
    // and far left so that only the face's last 10 columns reach the target.
    const std::int32_t places[][2] = {{1, 2}, {-3, -4}, {7, 6}, {-70, -3}};
    // A zero-width clip stands for no clip at all, because the setup below sets a clip only when
    // the width is positive.
    const RectF clips[] = {{0, 0, 0, 0}, {2, 1, 6, 7}, {2.5f, 1.5f, 6, 7}};
    for (const Image& image : images)
        for (const auto& place : places)
            for (const RectF& clip : clips)
                for (const CompositingMode mode : {CompositingMode::SourceOver, CompositingMode::SourceCopy})
                    for (const bool wrapped : {false, true})
                    {
                        SCOPED_TRACE(testing::Message()
                                     << image.part.width << "x" << image.part.height << " at " << place[0]
                                     << "," << place[1] << ", clip " << clip.x << "," << clip.y << ", "
                                     << (mode == CompositingMode::SourceCopy ? "copied" : "blended") << ", "
                                     << (wrapped ? "wrapped" : "owned"));
                        // Both kinds of target are built each time and the flag picks one pair.
                        // The cached and drawn targets therefore always share their kind and their
                        // background.
                        WrappedBitmap wrappedCached(12, 12, 0);
                        WrappedBitmap wrappedDrawn(12, 12, 0);
                        wrappedCached.block = background;
                        wrappedDrawn.block = background;
                        const auto ownedCached = Owned(12, 12, background);
                        const auto ownedDrawn = Owned(12, 12, background);
                        Bitmap& cachedTarget = wrapped ? *wrappedCached.bitmap : *ownedCached;
                        Bitmap& drawnTarget = wrapped ? *wrappedDrawn.bitmap : *ownedDrawn;
                        const auto viaCache = On(cachedTarget);
                        const auto viaImage = On(drawnTarget);
                        // Interpolation, compositing mode and clip are set the same way on both
                        // graphics, so any difference in the rows comes from the cached path
                        // alone.
                        for (Graphics* graphics : {viaCache.get(), viaImage.get()})
                        {
                            ASSERT_EQ(graphics->SetInterpolationMode(InterpolationMode::NearestNeighbor),
                                      S_OK);
                            ASSERT_EQ(graphics->SetCompositingMode(mode), S_OK);
                            if (clip.width > 0)
                            {
                                ASSERT_EQ(graphics->SetClip(clip), S_OK);
                            }
                        }
                        std::unique_ptr<CachedBitmap> cached;
                        // Every part starts at (0, 0), so the source {0, 0, w, h} below names the
                        // same pixels. A destination of the same size makes that drawing 1:1.
                        ASSERT_EQ(CachedBitmap::Create(*image.bitmap, image.part, *viaCache, cached), S_OK);
                        ASSERT_EQ(viaCache->DrawCachedBitmap(*cached, place[0], place[1]), S_OK);
                        const auto w = static_cast<float>(image.part.width);
                        const auto h = static_cast<float>(image.part.height);
                        ASSERT_EQ(viaImage->DrawImage(
                                      *image.bitmap,
                                      {static_cast<float>(place[0]), static_cast<float>(place[1]), w, h},
                                      {0, 0, w, h}, Unit::Pixel),
                                  S_OK);
                        // Row returns exact values, so the rows must match bit for bit, not within
                        // a tolerance.
                        for (std::int32_t y = 0; y < 12; ++y)
                            ASSERT_EQ(Row(cachedTarget, y), Row(drawnTarget, y)) << "row " << y;
                    }
}

// A part of an owned image drawn 1:1 at whole pixels is composited straight from its pixels; its
// wrapped twin takes the general drawing, and both put the same pixels on the target, blended or
// copied, clipped to whole or to fractional pixels or not at all, partly off the target or not.
TEST(PlatformGraphicsImages, APartDrawnOneToOneAtWholePixelsIsThePartAsTheGeneralDrawingPutsIt)
{
    std::vector<std::uint32_t> facePixels;
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 80; ++x)
            facePixels.push_back(FacePixel(x, y));
    // The owned face and the wrapped one hold the same pixels. Any difference between the targets
    // therefore comes from which image was drawn, and so from the path it takes.
    const auto face = Owned(80, 16, facePixels);
    WrappedBitmap wrappedFace(80, 16, 0);
    wrappedFace.block = facePixels;
    const Sheets sheets;
    std::vector<std::uint32_t> background;
    for (std::int32_t y = 0; y < 12; ++y)
        for (std::int32_t x = 0; x < 12; ++x)
            background.push_back(static_cast<std::uint32_t>((x * 21 + y * 5) % 4 * 0x55) << 24 |
                                 static_cast<std::uint32_t>(x * 20) << 16 |
                                 static_cast<std::uint32_t>(y * 20));

    struct Image
    {
        const Bitmap* owned;
        const Bitmap* wrapped;
        RectF part;
    };
    // The parts are the whole sheet, an inner part of it away from its origin, and ten middle rows
    // of the face.
    const Image images[] = {{sheets.owned.get(), sheets.wrapped.bitmap.get(), {0, 0, 20, 10}},
                            {sheets.owned.get(), sheets.wrapped.bitmap.get(), {3, 2, 5, 6}},
                            {face.get(), wrappedFace.bitmap.get(), {0, 3, 80, 10}}};
    // Where the part's corner goes, given as the destination and as the transform's translation.
    const float places[][4] = {
        {1, 2, 0, 0}, {-3, -4, 0, 0}, {7, 6, 0, 0}, {-70, -3, 0, 0}, {0.5f, 1, 2.5f, 1}};
    const RectF clips[] = {{0, 0, 0, 0}, {2, 1, 6, 7}, {2.5f, 1.5f, 6, 7}};
    for (const Image& image : images)
        for (const auto& place : places)
            for (const RectF& clip : clips)
                for (const CompositingMode mode : {CompositingMode::SourceOver, CompositingMode::SourceCopy})
                    for (const bool wrappedTarget : {false, true})
                    {
                        SCOPED_TRACE(testing::Message()
                                     << image.part.width << "x" << image.part.height << " at " << place[0]
                                     << "," << place[1] << ", clip " << clip.x << "," << clip.y << ", "
                                     << (mode == CompositingMode::SourceCopy ? "copied" : "blended") << ", "
                                     << (wrappedTarget ? "wrapped" : "owned") << " target");
                        WrappedBitmap wrappedStraight(12, 12, 0);
                        WrappedBitmap wrappedGeneral(12, 12, 0);
                        wrappedStraight.block = background;
                        wrappedGeneral.block = background;
                        const auto ownedStraight = Owned(12, 12, background);
                        const auto ownedGeneral = Owned(12, 12, background);
                        Bitmap& straightTarget = wrappedTarget ? *wrappedStraight.bitmap : *ownedStraight;
                        Bitmap& generalTarget = wrappedTarget ? *wrappedGeneral.bitmap : *ownedGeneral;
                        const auto straight = On(straightTarget);
                        const auto general = On(generalTarget);
                        // Compositing mode, translation and clip are set the same way on both
                        // graphics, so only the drawn image's kind differs.
                        for (Graphics* graphics : {straight.get(), general.get()})
                        {
                            ASSERT_EQ(graphics->SetCompositingMode(mode), S_OK);
                            ASSERT_EQ(graphics->TranslateTransform(place[2], place[3]), S_OK);
                            if (clip.width > 0)
                            {
                                ASSERT_EQ(graphics->SetClip(clip), S_OK);
                            }
                        }
                        // The destination has the part's own size, so the drawing is 1:1. For the
                        // last place the corner lands at 0.5 + 2.5 = 3 and 1 + 1 = 2: whole pixels
                        // reached through a fractional destination and translation.
                        const RectF destination{place[0], place[1], image.part.width, image.part.height};
                        ASSERT_EQ(straight->DrawImage(*image.owned, destination, image.part, Unit::Pixel),
                                  S_OK);
                        ASSERT_EQ(general->DrawImage(*image.wrapped, destination, image.part, Unit::Pixel),
                                  S_OK);
                        for (std::int32_t y = 0; y < 12; ++y)
                            ASSERT_EQ(Row(straightTarget, y), Row(generalTarget, y)) << "row " << y;
                    }
}

// A cleared bitmap is transparent to whatever reads or draws on it next, however late the work is
// done; only an opaque image over every pixel, or any image copied over every pixel, may take the
// place of the clearing.
TEST(PlatformGraphicsImages, AClearedBitmapIsTransparentToEveryReaderAndEveryDrawing)
{
    constexpr std::uint32_t kRed = 0xFFFF0000;
    constexpr std::uint32_t kGreen = 0xFF00FF00;
    const auto opaque = Owned(4, 3, std::vector<std::uint32_t>(12, 0xFF0000FF));
    const auto translucent = Owned(4, 3, std::vector<std::uint32_t>(12, 0x800000FF));
    // The graphics made on the target lives only until Create returns. The cached bitmap it yields
    // is then drawn through the case's own graphics.
    const auto cachedFrom = [](const Bitmap& image, Bitmap& target)
    {
        std::unique_ptr<CachedBitmap> cached;
        EXPECT_EQ(CachedBitmap::Create(image, *On(target), cached), S_OK);
        return cached;
    };
    struct Case
    {
        const char* what;
        // Acts on the cleared bitmap through its graphics; the map is the bitmap's afterwards.
        std::function<void(Bitmap&, Graphics&)> act;
        Map expected;
    };
    const Map clear{"....", "....", "...."};
    const Map whole{"####", "####", "####"};
    const Case cases[] = {
        {"only read", [](Bitmap&, Graphics&) {}, clear},
        {"a rectangle filled",
         [](Bitmap&, Graphics& g) {
             // The 2 x 1 fill at (1, 1) covers columns 1 and 2 of row 1 only. The rest must read
             // as cleared, not as the red put down before the clear.
             EXPECT_EQ(g.FillRectangle(*Solid(kGreen), {1, 1, 2, 1}), S_OK);
         },
         {"....", ".##.", "...."}},
        {"an opaque image over every pixel",
         [&](Bitmap& b, Graphics& g) { EXPECT_EQ(g.DrawCachedBitmap(*cachedFrom(*opaque, b), 0, 0), S_OK); },
         whole},
        {"an opaque image beside the corner",
         [&](Bitmap& b, Graphics& g) { EXPECT_EQ(g.DrawCachedBitmap(*cachedFrom(*opaque, b), 1, 0), S_OK); },
         {".###", ".###", ".###"}},
        {"an opaque image over every pixel, clipped",
         [&](Bitmap& b, Graphics& g)
         {
             EXPECT_EQ(g.SetClip({0, 0, 2, 3}), S_OK);
             EXPECT_EQ(g.DrawCachedBitmap(*cachedFrom(*opaque, b), 0, 0), S_OK);
         },
         {"##..", "##..", "##.."}},
        // A square turned by 45 degrees around the middle: its bounds cover the bitmap, its
        // corners do not.
        {"an opaque image over every pixel under a turned clip",
         [&](Bitmap& b, Graphics& g)
         {
             // The transform turns by 45 degrees (c is cos 45) about the middle (2, 1.5). A square
             // of side 2.2 / c has a half-diagonal of 2.2, so in device pixels it is the diamond
             // |dx| + |dy| <= 2.2. Its bounds, -0.2 to 4.2 across, cover the bitmap, yet the
             // corner centre (0.5, 0.5) lies 1.5 + 1 = 2.5 away and is left out, while (1.5, 0.5),
             // at 1.5, is kept.
             const float c = std::sqrt(0.5f);
             const float side = 2.2f / c;
             EXPECT_EQ(g.SetTransform(Matrix(c, c, -c, c, 2.0f, 1.5f)), S_OK);
             EXPECT_EQ(g.SetClip({-side / 2, -side / 2, side, side}), S_OK);
             // Resetting the transform after setting the clip keeps the clip turned where it was
             // set, while the cached bitmap is drawn at (0, 0) unturned.
             EXPECT_EQ(g.ResetTransform(), S_OK);
             EXPECT_EQ(g.DrawCachedBitmap(*cachedFrom(*opaque, b), 0, 0), S_OK);
         },
         {".##.", "####", ".##."}},
        {"a translucent image over every pixel",
         [&](Bitmap& b, Graphics& g)
         { EXPECT_EQ(g.DrawCachedBitmap(*cachedFrom(*translucent, b), 0, 0), S_OK); },
         {"++++", "++++", "++++"}},
        {"a translucent image drawn over every pixel",
         [&](Bitmap&, Graphics& g) { EXPECT_EQ(g.DrawImage(*translucent, 0, 0), S_OK); },
         {"++++", "++++", "++++"}},
        {"a translucent image copied over every pixel",
         [&](Bitmap&, Graphics& g)
         {
             EXPECT_EQ(g.SetCompositingMode(CompositingMode::SourceCopy), S_OK);
             EXPECT_EQ(g.DrawImage(*translucent, 0, 0), S_OK);
         },
         {"++++", "++++", "++++"}},
        {"a translucent image copied beside the corner",
         [&](Bitmap&, Graphics& g)
         {
             EXPECT_EQ(g.SetCompositingMode(CompositingMode::SourceCopy), S_OK);
             EXPECT_EQ(g.DrawImage(*translucent, 1, 0), S_OK);
         },
         {".+++", ".+++", ".+++"}},
    };
    for (const Case& c : cases)
    {
        Targets targets(4, 3);
        for (Bitmap* target : targets.All())
        {
            SCOPED_TRACE(testing::Message() << c.what << ", " << KindOf(*target));
            const auto graphics = On(*target);
            // Red is drawn first and the bitmap is cleared after it, so a clearing that was lost
            // or applied out of order would show red. The act runs before anything reads the
            // bitmap.
            ASSERT_EQ(graphics->FillRectangle(*Solid(kRed), {0, 0, 4, 3}), S_OK);
            ASSERT_EQ(target->Clear(), S_OK);
            c.act(*target, *graphics);
            EXPECT_EQ(Coverage(*target), c.expected);
            // Where the map says (3, 1) was drawn, its exact value is checked: opaque blue, or
            // 0x800000FF for the translucent image. The latter holds only if the half-transparent
            // blue met transparent pixels and not the red beneath the clear.
            if (c.expected[1][3] == '#')
            {
                EXPECT_EQ(PixelOf(*target, 3, 1), 0xFF0000FFu);
            }
            else if (c.expected[1][3] == '+')
            {
                EXPECT_EQ(PixelOf(*target, 3, 1), 0x800000FFu) << "blended over transparent, not red";
            }
        }
    }

    // The other readers: a lock, a PNG, an image drawn from it, a cached copy, a window shown it.
    const auto cleared = Owned(4, 3, std::vector<std::uint32_t>(12, kRed));
    // Each reader below follows a fresh Clear of a red bitmap, so every reader is the first to see
    // that clear.
    ASSERT_EQ(cleared->Clear(), S_OK);
    {
        BitmapLock lock;
        // The lock reads (3, 2), the last pixel, as 0. A Clear while the lock is held fails, and
        // once the lock's scope ends Clear succeeds again.
        ASSERT_EQ(cleared->LockBits({0, 0, 4, 3}, LockMode::Read, lock), S_OK);
        EXPECT_EQ(ReadStraightAt(lock, 3, 2), 0u);
        EXPECT_EQ(cleared->Clear(), E_FAIL) << "not while locked";
    }
    ASSERT_EQ(cleared->Clear(), S_OK);
    std::vector<std::uint8_t> png;
    // An encoded and decoded copy must come back fully transparent as well.
    ASSERT_EQ(cleared->EncodePng(png), S_OK);
    std::unique_ptr<Bitmap> decoded;
    ASSERT_EQ(Bitmap::DecodePng(png.data(), png.size(), decoded), S_OK);
    EXPECT_EQ(Coverage(*decoded), clear);

    const auto green = Owned(4, 3, std::vector<std::uint32_t>(12, kGreen));
    ASSERT_EQ(cleared->Clear(), S_OK);
    // Drawing the cleared bitmap over green, directly or through a cached copy made for the green
    // target, must leave the green as it was; the pixel checked is still kGreen.
    ASSERT_EQ(On(*green)->DrawImage(*cleared, 0.0f, 0.0f), S_OK);
    ASSERT_EQ(cleared->Clear(), S_OK);
    ASSERT_EQ(On(*green)->DrawCachedBitmap(*cachedFrom(*cleared, *green), 0, 0), S_OK);
    EXPECT_EQ(PixelOf(*green, 2, 1), kGreen);

    ASSERT_EQ(cleared->Clear(), S_OK);
    NV::Platform::MemoryWindowTarget window(4, 3);
    ASSERT_EQ(window.Present(*cleared, {0, 0, 4, 3}), S_OK);
    // Only the colour channels are compared, masked with 0xFFFFFF, so the window's own alpha plays
    // no part.
    EXPECT_EQ(window.GetPixel(1, 1) & 0xFFFFFF, 0xFFFFFFu) << "nothing over the window's white";
}

// A cached bitmap, of a whole image or of a part, shows the image as it was when it was made,
// whatever happens to the image after: drawn on by a graphics made before or after, written
// through a lock, cleared, or gone. The image itself shows its change.
TEST(PlatformGraphicsImages, ACachedBitmapKeepsTheImageAsItWasWhenMade)
{
    constexpr std::uint32_t kGreen = 0xFF00FF00;
    // Every pixel its own; the translucent ones survive premultiplication exactly.
    const auto opaquePixel = [](std::int32_t x, std::int32_t y)
    {
        return 0xFF000000u | static_cast<std::uint32_t>(x * 40) << 8 |
               static_cast<std::uint32_t>(y * 40 + 20);
    };
    const auto translucentPixel = [](std::int32_t x, std::int32_t y)
    {
        return 0x800000FFu | (x % 2 ? 0xFF0000u : 0u) | (y % 2 ? 0xFF00u : 0u);
    };
    const auto pixelsOf = [](const std::function<std::uint32_t(std::int32_t, std::int32_t)>& pixel)
    {
        std::vector<std::uint32_t> pixels;
        for (std::int32_t y = 0; y < 3; ++y)
            for (std::int32_t x = 0; x < 4; ++x)
                pixels.push_back(pixel(x, y));
        return pixels;
    };
    struct Source
    {
        const char* what;
        std::function<std::uint32_t(std::int32_t, std::int32_t)> pixel;
        std::function<std::unique_ptr<Bitmap>()> make;
    };
    const Source sources[] = {
        {"made, opaque", opaquePixel,
         [&]
         {
             return Owned(4, 3, pixelsOf(opaquePixel));
         }},
        {"made, translucent", translucentPixel,
         [&]
         {
             return Owned(4, 3, pixelsOf(translucentPixel));
         }},
        {"decoded from RGB", opaquePixel,
         [&]
         {
             // The RGB source is built from the same opaquePixel values, three bytes per pixel in
             // red, green, blue order. After decoding it must therefore match them exactly.
             PngBuilder::Bytes samples;
             for (const std::uint32_t argb : pixelsOf(opaquePixel))
                 samples.insert(samples.end(),
                                {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                 static_cast<std::uint8_t>(argb)});
             const PngBuilder::Bytes png = PngBuilder::Encode(4, 3, PngBuilder::kRgb, 8, samples);
             std::unique_ptr<Bitmap> decoded;
             EXPECT_EQ(Bitmap::DecodePng(png.data(), png.size(), decoded), S_OK);
             return decoded;
         }},
    };
    struct Change
    {
        const char* what;
        // When true, a graphics is made on the image before the cached bitmap exists, so the
        // change goes through a graphics that was already there at creation.
        bool graphicsFirst;
        std::function<void(std::unique_ptr<Bitmap>&, Graphics*)> apply;
        std::uint32_t after; // the image's pixel (1, 1) afterwards
    };
    const Change changes[] = {
        {"drawn on by a graphics made after", false,
         [](std::unique_ptr<Bitmap>& image, Graphics*) {
             EXPECT_EQ(On(*image)->FillRectangle(*Solid(kGreen), {0, 0, 4, 3}), S_OK);
         },
         kGreen},
        {"drawn on by a graphics made before", true,
         [](std::unique_ptr<Bitmap>&, Graphics* graphics) {
             EXPECT_EQ(graphics->FillRectangle(*Solid(kGreen), {0, 0, 4, 3}), S_OK);
         },
         kGreen},
        {"written through a lock", false,
         [](std::unique_ptr<Bitmap>& image, Graphics*)
         {
             BitmapLock lock;
             // A 1 x 1 lock at (1, 1) puts scan0 on that pixel, so writing 4 bytes there changes
             // exactly (1, 1).
             ASSERT_EQ(image->LockBits({1, 1, 1, 1}, LockMode::Write, lock), S_OK);
             const std::uint32_t green = kGreen;
             std::memcpy(lock.GetData().scan0, &green, 4);
         },
         kGreen},
        {"cleared", false, [](std::unique_ptr<Bitmap>& image, Graphics*) { EXPECT_EQ(image->Clear(), S_OK); },
         0},
        {"gone", false, [](std::unique_ptr<Bitmap>& image, Graphics*) { image.reset(); }, 0},
    };
    for (const Source& source : sources)
        for (const Change& change : changes)
            for (const PixelRect& part : {PixelRect{0, 0, 4, 3}, PixelRect{1, 1, 2, 2}})
            {
                SCOPED_TRACE(testing::Message()
                             << source.what << ", " << change.what << ", part at " << part.x);
                std::unique_ptr<Bitmap> image = source.make();
                ASSERT_TRUE(image);
                // Made before the targets and the cached bitmap, and null for every change that
                // does not draw through it.
                const std::unique_ptr<Graphics> early = change.graphicsFirst ? On(*image) : nullptr;
                Targets targets(4, 3);
                const auto graphics = On(*targets.owned);
                std::unique_ptr<CachedBitmap> cached;
                // Both parts cover (1, 1), the pixel every change alters, so a cached bitmap that
                // followed its image would fail below.
                ASSERT_EQ(CachedBitmap::Create(*image, part, *graphics, cached), S_OK);
                change.apply(image, early.get());
                // After the change that drops the image it is null, so the image's pixel is
                // checked only while the image exists. The cached bitmap must draw either way.
                if (image)
                {
                    EXPECT_EQ(PixelOf(*image, 1, 1), change.after) << "the image changed";
                }
                // The cached bitmap is drawn at (0, 0) on a transparent target, so target (x, y)
                // must equal the source pixel at (part.x + x, part.y + y). For the inner part,
                // target (0, 0) holds source (1, 1) as it was before the change.
                ASSERT_EQ(graphics->DrawCachedBitmap(*cached, 0, 0), S_OK);
                for (std::int32_t y = 0; y < part.height; ++y)
                    for (std::int32_t x = 0; x < part.width; ++x)
                        EXPECT_EQ(PixelOf(*targets.owned, x, y), source.pixel(part.x + x, part.y + y))
                            << x << "," << y;
            }
}

TEST(PlatformGraphicsImages, BadSourcesAreRefused)
{
    const Sheets sheets;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each source breaks a rule: it starts left of the sheet, runs past its right edge (15 + 10 >
    // 20) or its bottom (5 + 6 > 10), has no width, has a NaN width, or is smaller than a pixel.
    // Each is refused and leaves the brush null.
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
    // Flipped tiling is refused even for a valid one-pixel source.
    EXPECT_EQ(TextureBrush::Create(*sheets.owned, WrapMode::TileFlipXY, {0, 0, 1, 1}, brush), E_INVALIDARG);

    Targets targets(2, 2);
    const auto graphics = On(*targets.owned);
    // DrawImage refuses a unit of points, a source past the right edge (19 + 2 > 20) and a
    // zero-width source.
    EXPECT_EQ(graphics->DrawImage(*sheets.owned, {0, 0, 2, 2}, {0, 0, 1, 1}, Unit::Point), E_INVALIDARG);
    EXPECT_EQ(graphics->DrawImage(*sheets.owned, {0, 0, 2, 2}, {19, 0, 2, 1}, Unit::Pixel), E_INVALIDARG);
    EXPECT_EQ(graphics->DrawImage(*sheets.owned, {0, 0, 2, 2}, {0, 0, 0, 1}, Unit::Pixel), E_INVALIDARG);
    {
        BitmapLock lock;
        // While the sheet is locked for writing, making a brush or a cached bitmap from it fails
        // with E_FAIL rather than E_INVALIDARG.
        ASSERT_EQ(sheets.owned->LockBits({0, 0, 1, 1}, NV::Platform::LockMode::Write, lock), S_OK);
        EXPECT_EQ(TextureBrush::Create(*sheets.owned, WrapMode::Tile, {0, 0, 1, 1}, brush), E_FAIL);
        std::unique_ptr<CachedBitmap> cached;
        EXPECT_EQ(CachedBitmap::Create(*sheets.owned, *graphics, cached), E_FAIL);
    }
    // These parts lie past the right edge (15 + 6 > 20), start left of the sheet, have no width,
    // or run past the bottom (9 + 2 > 10). Each is refused and leaves the pointer null.
    for (const PixelRect& part :
         {PixelRect{15, 0, 6, 10}, PixelRect{-1, 0, 2, 2}, PixelRect{0, 0, 0, 1}, PixelRect{0, 9, 1, 2}})
    {
        std::unique_ptr<CachedBitmap> cached;
        EXPECT_EQ(CachedBitmap::Create(*sheets.owned, part, *graphics, cached), E_INVALIDARG)
            << part.x << "," << part.y << " " << part.width << "x" << part.height;
        EXPECT_FALSE(cached);
    }
    // Map(2, "..") is two rows of two dots, so none of the refused calls drew anything on the
    // target.
    EXPECT_EQ(Coverage(*targets.owned), Map(2, ".."));
}
} // namespace
