// The GDI+ renderer drawing into offscreen contexts, read back pixel by pixel: fills, bitmaps in
// every resize type through the bitmap cache, paths through the path cache, text and its
// measure, the purge clock, presentation, and the copies between contexts.
#include "Renderer/Gdi/LGDIRenderer.h"

#include "Platform/Graphics/WindowTarget.h"
#include "Renderer/LFont.h"
#include "Renderer/RendererServices.h"
#include "tests/Platform/Graphics/PngBuilder.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LTempFolder.h"
#include "tests/support/RendererTestScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using NV::ConstRCPtr;
using NV::LBitmap;
using NV::LColor;
using NV::LGDIRenderContextInfo;
using NV::LGDIRenderer;
using NV::LRenderContextInfo;
using NV::MakeRC;
using NV::PointT;
using NV::RCPtr;
using NV::RectT;
using String = NV::StringT<wchar_t, char>;
using NV::Testing::MakeSceneBitmap;
using NV::Testing::SceneColour;
using TestSupport::MessageOf;

// Opaque colours in ARGB, with the alpha in the top byte, as the pixels read back are.
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlue = 0xFF0000FF;

// Makes a context of the given size at the origin through the renderer, offscreen and without a
// window unless told otherwise; a failed initialisation fails the test, but the helper still
// returns.
RCPtr<LRenderContextInfo> MakeContext(LGDIRenderer& renderer, std::int32_t width, std::int32_t height,
                                      NV::WindowHandle window = nullptr, bool offscreen = true)
{
    RCPtr<LRenderContextInfo> context;
    EXPECT_EQ(S_OK, renderer.InitRenderContextInfo({0, 0, width, height}, window, offscreen, context));
    return context;
}

// The renderer's contexts are GDI+ contexts, so the cast reaches the front surface; a failed read
// fails the test and returns the starting value.
std::uint32_t PixelOf(const RCPtr<LRenderContextInfo>& context, std::int32_t x, std::int32_t y)
{
    const auto& gdi = static_cast<const LGDIRenderContextInfo&>(*context);
    NVDWORD argb = 0xDEADBEEF;
    EXPECT_EQ(S_OK, gdi.frontSurface->GetBitmap()->GetPixel(x, y, argb)) << x << ", " << y;
    return argb;
}

// Every pixel of a 10 x 10 source different from the others.
std::uint32_t Pattern(std::int32_t x, std::int32_t y)
{
    // Red is x × 25 and green is y × 25, so each of 0 to 9 gives its own channel value; blue mixes
    // both, e.g. (3, 4) gives 0xFF4B6449.
    return 0xFF000000u | static_cast<std::uint32_t>(x * 25) << 16 | static_cast<std::uint32_t>(y * 25) << 8 |
           static_cast<std::uint32_t>((x * 7 + y * 13) & 0xFF);
}

// One pass on a context: draw runs between RenderStart and RenderFinish.
void Pass(LGDIRenderer& renderer, const RCPtr<LRenderContextInfo>& context, const std::function<void()>& draw)
{
    // An ASSERT in a void helper returns from the helper only, so the calling test goes on after a
    // failed start.
    ASSERT_EQ(S_OK, renderer.RenderStart(context));
    draw();
    ASSERT_EQ(S_OK, renderer.RenderFinish(context));
}

// Installs a millisecond clock that reads `now` for one test.
struct FakeClock
{
    // Shared by every FakeClock; tests set it directly, both before and during passes.
    static inline std::uint32_t now = 0;
    // Installs a clock that reads now and keeps the clock it replaced, which the destructor puts
    // back.
    FakeClock() : previous(NV::SetMillisecondClock([] { return now; })) {}
    ~FakeClock() { NV::SetMillisecondClock(previous); }
    NV::MillisecondClock previous;
};

TEST(LGDIRendererTest, IsInstalledAsRendererTypeOne)
{
    // Install registers the GDI+ creator under kGdiPlus; setting the creator to null afterwards
    // leaves later tests without it.
    LGDIRenderer::Install();
    const RCPtr<NV::LRenderer> renderer = NV::LRenderer::Create(NV::LRenderer::kGdiPlus, nullptr);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(1, renderer->GetRendererType());
    NV::LRenderer::SetCreateFunction(NV::LRenderer::kGdiPlus, nullptr);
}

TEST(LGDIRendererTest, FillWithoutBlendIgnoresOriginAndClipAndReplacesAlpha)
{
    LGDIRenderer renderer;
    const auto context = MakeContext(renderer, 20, 20);
    Pass(renderer, context,
         [&]
         {
             // Blended opaque red over the whole surface is the ground the later fills are read
             // against.
             renderer.FillRect({0, 0, 20, 20}, SceneColour(kRed), true);
             renderer.PushClip({5, 5, 4, 4}, {0, 0, 100, 100}, nullptr, true);
             // Unblended fills land at their own surface coordinates, ignoring the origin and the
             // clip, and replace the pixel with the colour as given, so an alpha of 0x80 stays
             // 0x80.
             renderer.FillRect({0, 0, 3, 3}, SceneColour(0x800000FF), false);
             // Starting from (10, 10), the fill reaches past the 20 x 20 surface and is cut at its
             // edge; its alpha of 0 replaces the red.
             renderer.FillRect({10, 10, 20, 20}, SceneColour(0x00FF0000), false);
             renderer.FillRect({17, 0, 3, 3}, SceneColour(kGreen), false);
             // The same rectangle blended lands in the frame, and only inside the clip.
             renderer.FillRect({-2, -2, 3, 3}, SceneColour(kGreen), true);
             renderer.PopState();
         });
    EXPECT_EQ(0x800000FFu, PixelOf(context, 0, 0)) << "surface pixels, not the frame's";
    EXPECT_EQ(0x800000FFu, PixelOf(context, 2, 2));
    EXPECT_EQ(kRed, PixelOf(context, 3, 3));
    EXPECT_EQ(0u, PixelOf(context, 19, 19)) << "transparent replaces the red, cut at the surface";
    EXPECT_EQ(0u, PixelOf(context, 10, 10));
    EXPECT_EQ(kGreen, PixelOf(context, 18, 1)) << "an opaque colour as well, outside the clip";
    EXPECT_EQ(kRed, PixelOf(context, 4, 4)) << "outside the clip";
    // The blended 3 x 3 fill at (-2, -2), moved by the clip's corner (5, 5), covers 3 to 5 on each
    // axis; the clip starts at 5, so only (5, 5) turns green.
    EXPECT_EQ(kGreen, PixelOf(context, 5, 5));
    EXPECT_EQ(kRed, PixelOf(context, 6, 6));
}

TEST(LGDIRendererTest, OriginAndClipFollowTheStateAcrossNestedPasses)
{
    LGDIRenderer renderer;
    const auto outer = MakeContext(renderer, 20, 20);
    const auto inner = MakeContext(renderer, 4, 4);
    Pass(renderer, outer,
         [&]
         {
             // The outer pass pushes a clip, runs a whole pass on another context inside it, then
             // fills again under the same clip and, after the pop, at the plain origin.
             renderer.PushClip({6, 6, 8, 8}, {6, 6, 4, 4}, nullptr, true);
             // The inner context is drawn at its own corner, with none of the outer origin or
             // clip.
             Pass(renderer, inner, [&] { renderer.FillRect({0, 0, 4, 4}, SceneColour(kBlue), true); });
             // A fill far past the clip's frame, cut to the 4 x 4 area from (6, 6).
             renderer.FillRect({-10, -10, 40, 40}, SceneColour(kGreen), true);
             renderer.PopState();
             renderer.FillRect({0, 0, 1, 1}, SceneColour(kRed), true);
         });
    EXPECT_EQ(kBlue, PixelOf(inner, 0, 0)) << "the inner context draws at its own corner";
    EXPECT_EQ(kGreen, PixelOf(outer, 6, 6));
    EXPECT_EQ(kGreen, PixelOf(outer, 9, 9));
    EXPECT_EQ(0u, PixelOf(outer, 10, 10)) << "cut by the clip after the inner pass";
    EXPECT_EQ(0u, PixelOf(outer, 5, 6));
    EXPECT_EQ(kRed, PixelOf(outer, 0, 0)) << "the pop put the origin back";
}

// The graphics keeps the origin and clip it was last given, and a state restored to them gives
// them again without resetting it; a scroll of the context in the middle of its pass resets the
// graphics, and what is drawn after it is placed and cut as before.
TEST(LGDIRendererTest, OriginAndClipHoldAcrossRestoredStatesAndAScrollInThePass)
{
    LGDIRenderer renderer;
    const auto context = MakeContext(renderer, 20, 20);
    Pass(renderer, context,
         [&]
         {
             renderer.PushClip({4, 4, 8, 8}, {4, 4, 4, 4}, nullptr, true);
             renderer.PushState();
             renderer.PopState();
             renderer.FillRect({0, 0, 20, 20}, SceneColour(kBlue), true);
             // The square from (4, 4) to (7, 7) moves down to rows 14 to 17.
             EXPECT_EQ(S_OK, renderer.ScrollRenderContext(context, {0, 10}));
             // Moved by the clip's corner (4, 4), this fill starts at (0, 0) and is cut to 4 to 7
             // again, as it was before the scroll.
             renderer.FillRect({-4, -4, 20, 20}, SceneColour(kGreen), true);
             renderer.PushClip({1, 1, 2, 2}, {1, 1, 1, 1}, nullptr, true);
             renderer.PopState();
             // With the inner clip popped, (0, 0) is the outer clip's corner (4, 4) again.
             renderer.FillRect({0, 0, 1, 1}, SceneColour(kBlue), true);
             renderer.PopState();
             renderer.FillRect({0, 0, 1, 1}, SceneColour(kRed), true);
         });
    EXPECT_EQ(kBlue, PixelOf(context, 4, 14)) << "the square drawn before the scroll, moved down";
    EXPECT_EQ(kBlue, PixelOf(context, 4, 4)) << "the clip's corner again after the inner clip";
    EXPECT_EQ(kGreen, PixelOf(context, 5, 5));
    EXPECT_EQ(kGreen, PixelOf(context, 7, 7));
    EXPECT_EQ(0u, PixelOf(context, 8, 8)) << "cut by the clip after the scroll";
    EXPECT_EQ(0u, PixelOf(context, 3, 4));
    EXPECT_EQ(kRed, PixelOf(context, 0, 0)) << "the pop put the origin back";
}

TEST(LGDIRendererTest, TilingRepeatsTheSourceExactlyByCopiesAndByBrush)
{
    LGDIRenderer renderer;
    const auto source = MakeSceneBitmap(10, 10, Pattern);
    // The 10 x 10 source is tiled over sides of 25 and 30: each destination pixel (x, y) is the
    // source's (x mod 10, y mod 10), e.g. (27, 13) reads Pattern(7, 3), and nothing is drawn past
    // the side.
    for (const std::int32_t side : {25, 30})
    {
        const auto context = MakeContext(renderer, 40, 40);
        Pass(renderer, context, [&] { renderer.DrawBitmap(source, {3, 4, side, side}, 1); });
        for (std::int32_t y = 0; y < side; ++y)
        {
            for (std::int32_t x = 0; x < side; ++x)
                ASSERT_EQ(Pattern(x % 10, y % 10), PixelOf(context, 3 + x, 4 + y))
                    << side << ": " << x << ", " << y;
        }
        EXPECT_EQ(0u, PixelOf(context, 3 + side, 4));
        EXPECT_EQ(0u, PixelOf(context, 3, 4 + side));
    }
}

// A sprite drawn at its own size is its part of the sheet, pixel for pixel (translucent ones
// included), from a sheet made in memory and from sheets decoded from PNG files with and without
// alpha; drawn again it comes from the cache the same. A sprite reaching beyond its sheet draws
// nothing.
TEST(LGDIRendererTest, ASpriteAtItsOwnSizeIsItsPartOfTheSheet)
{
    // 6 x 4, the opaque pixels each their own; with alpha, the odd columns half transparent, in
    // values that premultiplied storage keeps exactly.
    const auto sheetPixel = [](std::int32_t x, std::int32_t y, bool alpha)
    {
        // Odd columns with alpha: half transparent, red and blue full, and green full on odd rows
        // only.
        if (alpha && x % 2)
            return 0x80FF00FFu | (y % 2 ? 0xFF00u : 0u);
        // The opaque pixels: red x × 40 and green y × 60, with blue full on odd columns, each one
        // different from the others.
        return 0xFF000000u | static_cast<std::uint32_t>(x * 40) << 16 |
               static_cast<std::uint32_t>(y * 60) << 8 | (x % 2 ? 0xFFu : 0x00u);
    };
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "GdiRendererSprites";
    std::filesystem::create_directories(folder);
    // Writes the sheet as an 8-bit RGB or RGBA PNG in the temporary folder and loads it back as an
    // LBitmap.
    const auto sheetFile = [&](bool alpha)
    {
        PngBuilder::Bytes samples;
        for (std::int32_t y = 0; y < 4; ++y)
            for (std::int32_t x = 0; x < 6; ++x)
            {
                const std::uint32_t argb = sheetPixel(x, y, alpha);
                // Samples go red, green, blue, then alpha when the sheet has it.
                samples.insert(samples.end(),
                               {static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                                static_cast<std::uint8_t>(argb)});
                if (alpha)
                    samples.push_back(static_cast<std::uint8_t>(argb >> 24));
            }
        const PngBuilder::Bytes png =
            PngBuilder::Encode(6, 4, alpha ? PngBuilder::kRgba : PngBuilder::kRgb, 8, samples);
        const std::filesystem::path file = folder / (alpha ? "rgba.png" : "rgb.png");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return LBitmap::Load(NV::StringT<wchar_t, char>(file.wstring().c_str()));
    };
    struct Sheet
    {
        const char* what;
        bool alpha;
        RCPtr<LBitmap> bitmap;
    };
    const Sheet sheets[] = {
        {"made", true,
         MakeSceneBitmap(6, 4, [&](std::int32_t x, std::int32_t y) { return sheetPixel(x, y, true); })},
        {"decoded with alpha", true, sheetFile(true)},
        {"decoded without alpha", false, sheetFile(false)},
    };
    for (const Sheet& sheet : sheets)
    {
        SCOPED_TRACE(sheet.what);
        ASSERT_TRUE(sheet.bitmap && sheet.bitmap->GetRootImage());
        // The sprite covers columns 3 to 5 in rows 1 and 2; the other would need columns 4 to 6 of
        // a sheet only 6 wide, so it reaches past the sheet.
        const RCPtr<LBitmap> sprite = sheet.bitmap->CreateSubBitmap({3, 1, 3, 2});
        const RCPtr<LBitmap> beyond = sheet.bitmap->CreateSubBitmap({4, 2, 3, 2});
        // One renderer for both passes of a sheet, so the second draw is served from its cache.
        LGDIRenderer renderer;
        for (int pass = 0; pass < 2; ++pass)
        {
            const auto context = MakeContext(renderer, 10, 10);
            Pass(renderer, context,
                 [&]
                 {
                     renderer.DrawBitmap(sprite, {1, 2, 3, 2}, 0);
                     renderer.DrawBitmap(beyond, {5, 5, 3, 2}, 0);
                 });
            for (std::int32_t y = 0; y < 2; ++y)
                for (std::int32_t x = 0; x < 3; ++x)
                    EXPECT_EQ(sheetPixel(3 + x, 1 + y, sheet.alpha), PixelOf(context, 1 + x, 2 + y))
                        << "pass " << pass << " at " << x << ", " << y;
            // Pixels beside the sprite stay transparent.
            EXPECT_EQ(0u, PixelOf(context, 0, 2));
            EXPECT_EQ(0u, PixelOf(context, 4, 3));
            for (std::int32_t y = 5; y < 7; ++y)
                for (std::int32_t x = 5; x < 8; ++x)
                    EXPECT_EQ(0u, PixelOf(context, x, y)) << "beyond the sheet, pass " << pass;
        }
    }
}

// Fit scales by the smaller ratio and centres: 100 x 50 in 100 x 100 stays at scale 1 in rows 25
// to 74, and 2 x 4 in 8 x 8 scales by 2 to 4 x 8 in columns 2 to 5. Centre places 2 x 2 unscaled
// at 2 to 3 in 6 x 6. Stretch doubles 2 x 1 to 4 x 1 using whole pixels.
TEST(LGDIRendererTest, ResizeTypesPlaceTheImage)
{
    struct Case
    {
        const char* name;
        std::int32_t type;
        std::int32_t sourceWidth;
        std::int32_t sourceHeight;
        RectT<std::int32_t> destination;
        // Probes: point and expected pixel.
        std::vector<std::pair<PointT<std::int32_t>, std::uint32_t>> probes;
    };
    // Sources: the left half red, the right half blue.
    const Case cases[] = {
        {"fit 100 x 50 into 100 x 100 draws at y = 25",
         3,
         100,
         50,
         {0, 0, 100, 100},
         {{{10, 24}, 0u}, {{10, 25}, kRed}, {{90, 74}, kBlue}, {{90, 75}, 0u}}},
        {"fit a tall source into a square centres it horizontally",
         3,
         2,
         4,
         {0, 0, 8, 8},
         {{{1, 0}, 0u}, {{2, 0}, kRed}, {{5, 7}, kBlue}, {{6, 0}, 0u}}},
        {"stretch takes the nearest pixel, never a blend",
         0,
         2,
         1,
         {0, 0, 4, 1},
         {{{0, 0}, kRed}, {{1, 0}, kRed}, {{2, 0}, kBlue}, {{3, 0}, kBlue}}},
        {"centre is unscaled",
         2,
         2,
         2,
         {0, 0, 6, 6},
         {{{1, 1}, 0u}, {{2, 2}, kRed}, {{3, 3}, kBlue}, {{4, 4}, 0u}}},
        {"type 7 at the bitmap's own size draws it 1:1",
         7,
         2,
         2,
         {1, 1, 2, 2},
         {{{1, 1}, kRed}, {{2, 2}, kBlue}}},
    };
    // A new renderer and context for each case, so nothing carries over between cases.
    for (const Case& c : cases)
    {
        LGDIRenderer renderer;
        const auto context = MakeContext(renderer, 100, 100);
        // The left half is red: x below width / 2, so for a width of 2 only column 0.
        const auto source = MakeSceneBitmap(c.sourceWidth, c.sourceHeight,
                                            [&](std::int32_t x, std::int32_t)
                                            { return x < c.sourceWidth / 2 ? kRed : kBlue; });
        Pass(renderer, context, [&] { renderer.DrawBitmap(source, c.destination, c.type); });
        for (const auto& [at, expected] : c.probes)
            EXPECT_EQ(expected, PixelOf(context, at.x, at.y)) << c.name << " at " << at.x << ", " << at.y;
    }
}

// A sprite of a sheet that has its picture at 200 % beside it: enlarged 1.5 times or more on both
// axes, stretched or fitted, it is read from that picture at twice its rectangle, pixel for pixel
// at 200 %; smaller, on one axis only, tiled or centred, from the plain sheet.
TEST(LGDIRendererTest, ASpriteEnlargedAtLeastOneAndAHalfTimesIsReadFromThePictureAtTwiceTheResolution)
{
    const TestSupport::LTempFolder folder("gdi-renderer-dense");
    const auto write = [&](const char* name, const RCPtr<LBitmap>& bitmap)
    {
        std::vector<std::uint8_t> bytes;
        ASSERT_EQ(S_OK, bitmap->GetImage()->EncodePng(bytes));
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    // The plain sheet is green; its picture at 200 % has every pixel different from the others.
    write("Sheet.png", MakeSceneBitmap(10, 10, [](std::int32_t, std::int32_t) { return kGreen; }));
    write("Sheet@2x.png", MakeSceneBitmap(20, 20, Pattern));
    const auto sheet = LBitmap::Load(String((folder / "Sheet.png").string().c_str()));
    ASSERT_TRUE(sheet && sheet->GetRootDenseImage());
    const auto sprite = sheet->CreateSubBitmap({3, 2, 4, 4}); // (6, 4, 8, 8) at 200 %

    struct Case
    {
        const char* name;
        std::int32_t type;
        RectT<std::int32_t> destination;
        bool dense;
    };
    // The ratio is the destination over the 4 x 4 sprite: 8 gives 2, 6 gives 1.5 and 5 gives 1.25,
    // while 16 x 4 enlarges the width only, so only the first three read the picture.
    const Case cases[] = {
        {"stretched to 200 %", 0, {0, 0, 8, 8}, true},
        {"fitted to 200 %", 3, {0, 0, 8, 8}, true},
        {"stretched to 150 %", 0, {0, 0, 6, 6}, true},
        {"stretched to 125 %", 0, {0, 0, 5, 5}, false},
        {"stretched on one axis only", 0, {0, 0, 16, 4}, false},
        {"tiled", 1, {0, 0, 8, 8}, false},
        {"centred", 2, {0, 0, 8, 8}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LGDIRenderer renderer;
        const auto context = MakeContext(renderer, 20, 20);
        Pass(renderer, context, [&] { renderer.DrawBitmap(sprite, c.destination, c.type); });
        // Centred, the unscaled 4 x 4 sprite sits at 2 to 5 in 8 x 8, so its corner is probed at
        // (2, 2).
        const std::uint32_t corner = PixelOf(context, c.type == 2 ? 2 : 0, c.type == 2 ? 2 : 0);
        // The sprite's corner (3, 2), doubled, is (6, 4) in the picture; the plain sheet is green
        // everywhere.
        EXPECT_EQ(corner, c.dense ? Pattern(6, 4) : kGreen);
    }
    // At 200 % every pixel is the picture's own.
    LGDIRenderer renderer;
    const auto context = MakeContext(renderer, 20, 20);
    // At 200 %, the 8 x 8 destination takes the picture's (6, 4) to (13, 11) pixel for pixel.
    Pass(renderer, context, [&] { renderer.DrawBitmap(sprite, {2, 3, 8, 8}, 0); });
    for (std::int32_t y = 0; y < 8; ++y)
    {
        for (std::int32_t x = 0; x < 8; ++x)
            ASSERT_EQ(Pattern(6 + x, 4 + y), PixelOf(context, 2 + x, 3 + y)) << x << ", " << y;
    }
}

TEST(LGDIRendererTest, BitmapErrorsAndTheResizeTypeInTheCacheKey)
{
    LGDIRenderer renderer;
    const auto context = MakeContext(renderer, 20, 20);
    const auto source = MakeSceneBitmap(10, 5, [](std::int32_t, std::int32_t) { return kGreen; });

    // Drawing outside a pass throws runtime_error, with its place in the message.
    EXPECT_EQ(
        "Runtime Error : NV::LGDIRenderer::DrawBitmap : NVFramework/Renderer/Gdi/GDIRenderer : Line 567",
        MessageOf<std::runtime_error>(
            [&] {
                renderer.DrawBitmap(source, {0, 0, 20, 20}, 1);
            }));

    ASSERT_EQ(S_OK, renderer.RenderStart(context));
    const std::string invalid =
        "Invalid Argument : Invalid ResizeType passed to DrawBitmap. : "
        "NV::LGDIRenderer::DrawBitmap : NVFramework/Renderer/Gdi/GDIRenderer : Line 558";
    // Type 7 draws only at the bitmap's own size; at 20 x 20 it throws, and throws again on the
    // second attempt, because the failed cache entry is left empty.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        EXPECT_EQ(invalid, MessageOf<std::invalid_argument>(
                               [&] {
                                   renderer.DrawBitmap(source, {0, 0, 20, 20}, 7);
                               }))
            << "the failed entry stays empty, attempt " << attempt;
    }

    // Tiled, the 10 x 5 source fills the top row; fitted, it leaves the top five rows empty.
    renderer.DrawBitmap(source, {0, 0, 20, 20}, 1);
    EXPECT_EQ(kGreen, PixelOf(context, 0, 0));
    renderer.FillRect({0, 0, 20, 20}, LColor{}, false);
    // Fitted, the 10 x 5 source scales by 2 to 20 x 10 and sits in rows 5 to 14, so row 0 stays
    // clear after the fill with a default colour.
    renderer.DrawBitmap(source, {0, 0, 20, 20}, 3);
    EXPECT_EQ(0u, PixelOf(context, 0, 0)) << "type 3 is not served the tiled image";
    EXPECT_EQ(kGreen, PixelOf(context, 0, 5));
    ASSERT_EQ(S_OK, renderer.RenderFinish(context));
    // The resize type is part of the cache key, so tiled and fitted each take their own entry.
    EXPECT_EQ(3u, renderer.GetBitmapCache().GetAssignedCount());
}

TEST(LGDIRendererTest, RenderFinishPurgesTheBitmapCacheOnlyAfterMoreThanFiveMinutes)
{
    struct Case
    {
        std::uint32_t elapsed;
        bool purged;
    };
    // Five minutes is 300000 ms: exactly that keeps the cache, one millisecond more purges it, and
    // 0x80000000 ms does not.
    const Case cases[] = {{300000, false}, {300001, true}, {0x80000000u, false}};
    FakeClock clock;
    const auto source = MakeSceneBitmap(2, 2, [](std::int32_t, std::int32_t) { return kRed; });
    for (const Case& c : cases)
    {
        FakeClock::now = 0xFFFFFF00u; // the clock wraps in between
        LGDIRenderer renderer;
        const auto context = MakeContext(renderer, 4, 4);
        // From 0xFFFFFF00, adding 300001 wraps to 299745, so only the unsigned difference from the
        // start gives the time that passed.
        FakeClock::now += c.elapsed;
        Pass(renderer, context, [&] { renderer.DrawBitmap(source, {0, 0, 4, 4}, 0); });
        // A purge marks the stamp of the one lookup so far.
        EXPECT_EQ(c.purged ? 1u : 0u, renderer.GetBitmapCache().GetPurgeMark()) << c.elapsed;
    }
}

TEST(LGDIRendererTest, SegmentsTakeThePointsInPairsAndDropAnOddLastOne)
{
    LGDIRenderer renderer;
    const auto context = MakeContext(renderer, 12, 12);
    // (1, 2) to (8, 2) is one segment; (8, 9) has no partner and is dropped.
    const NV::PolylineT<float> points({{1, 2}, {8, 2}, {8, 9}}, 1);
    Pass(renderer, context,
         [&] {
             renderer.DrawLineSegments(points, SceneColour(kRed), {0, 0}, {1, 1}, true);
         });
    EXPECT_EQ(kRed, PixelOf(context, 4, 2));
    EXPECT_EQ(0u, PixelOf(context, 8, 5)) << "no line to the odd last point";
}

TEST(LGDIRendererTest, PathsComeFromTheCacheAndScaleOnlyBeyondTheTolerance)
{
    // The right edge lies 0.01 pixel left of column 10's centre after the offset. Scaled by
    // 1.000001 it would move 0.019 to the right and take the column: within the tolerance the
    // path is drawn as it is. Scaled by 1.00001 it moves 0.2.
    struct Case
    {
        float scale;
        bool columnTen;
    };
    const Case cases[] = {{1.0f, false}, {1.000001f, false}, {1.00001f, true}};
    LGDIRenderer renderer;
    const NV::PolylineT<float> rectangle({{19990, 0}, {20000.49f, 0}, {20000.49f, 4}, {19990, 4}}, 1);
    const LGDIRenderer::LGraphicsPath* built = nullptr;
    for (const Case& c : cases)
    {
        const auto context = MakeContext(renderer, 12, 6);
        Pass(renderer, context,
             [&] {
                 renderer.FillPolygon(rectangle, SceneColour(kBlue), {-19990, 0}, {c.scale, 1}, true);
             });
        EXPECT_EQ(kBlue, PixelOf(context, 9, 1)) << c.scale;
        EXPECT_EQ(c.columnTen ? kBlue : 0u, PixelOf(context, 10, 1)) << c.scale;
        // The path is found by the polyline's handle, and the same built object serves all three
        // scales.
        const auto* entry = renderer.GetPathCache().FindEntry(NV::PolylineT<float>::GetHandle(rectangle));
        ASSERT_NE(nullptr, entry);
        if (!built)
            built = entry->object.Get();
        EXPECT_EQ(built, entry->object.Get()) << "built once and kept";
    }
}

TEST(LGDIRendererTest, AChangedPolylineIsBuiltAgainAndKeepFalseDropsThePath)
{
    LGDIRenderer renderer;
    const auto context = MakeContext(renderer, 10, 10);
    NV::PolylineT<float> line({{0, 1}, {9, 1}}, 1);
    ASSERT_EQ(S_OK, renderer.RenderStart(context));
    renderer.DrawPolyline(line, SceneColour(kRed), {0, 0}, {1, 1}, true);
    // Setting new points marks the polyline as changed, so the next draw builds its path again
    // instead of drawing the red line's path.
    line.SetPoints({{0, 6}, {9, 6}});
    renderer.DrawPolyline(line, SceneColour(kBlue), {0, 0}, {1, 1}, false);
    ASSERT_EQ(S_OK, renderer.RenderFinish(context));
    EXPECT_EQ(kRed, PixelOf(context, 4, 1));
    EXPECT_EQ(kBlue, PixelOf(context, 4, 6));
    // Drawing with keep false clears the changed flag and leaves the entry without a path object.
    EXPECT_FALSE(line.IsChanged());
    EXPECT_FALSE(renderer.GetPathCache().FindEntry(NV::PolylineT<float>::GetHandle(line))->object);
}

TEST(LGDIRendererTest, ColourRectanglesAreScaledMovedAndDrawnFromTheLast)
{
    LGDIRenderer renderer;
    const auto context = MakeContext(renderer, 20, 20);
    NV::ColorRectListT<float> list;
    list.Add({0, 0, 2, 2}, kRed);
    list.Add({1, 1, 2, 2}, kBlue);
    // Scaled 2 by 3 and moved by (5, 1), the first rectangle covers x 5 to 8 and y 1 to 6, the
    // second x 7 to 10 and y 4 to 9; (8, 6) lies in both and stays red.
    list.SetScale(2, 3);
    Pass(renderer, context, [&] { renderer.DrawColorRectList(list, {5, 1}, true); });
    EXPECT_EQ(kRed, PixelOf(context, 5, 1));
    EXPECT_EQ(kRed, PixelOf(context, 8, 6)) << "the first rectangle is drawn last";
    EXPECT_EQ(kBlue, PixelOf(context, 10, 9));
    EXPECT_EQ(0u, PixelOf(context, 11, 10));
    EXPECT_EQ(0u, PixelOf(context, 4, 1));
    Pass(renderer, context, [&] { renderer.FillRect({0, 0, 1, 1}, SceneColour(kGreen), true); });
    EXPECT_EQ(kGreen, PixelOf(context, 0, 0)) << "the offset was taken back";
}

TEST(LGDIRendererTest, TextIsMeasuredWithTrailingSpacesAndDrawnBelowItsPoint)
{
    LGDIRenderer renderer;
    const auto font = NV::LFont::GetFont(L"Arial", 12.0f, 0);
    // A lone space measures wider than 3, so trailing spaces are counted.
    EXPECT_GT(renderer.MeasureString(L" ", font).width, 3.0f);
    EXPECT_EQ((RectT<float>{0, 0, 0, 0}), renderer.MeasureString(L"", font));
    const RectT<float> hello = renderer.MeasureString(L"Hello", font);
    std::int32_t lineHeight = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    ASSERT_EQ(S_OK, renderer.GetFontMetrics(font, lineHeight, top, bottom));
    // The measured box starts at the font's top, which is negative above the baseline, and is one
    // line high, whatever its width.
    EXPECT_EQ((RectT<float>{0, static_cast<float>(top), hello.width, static_cast<float>(lineHeight)}), hello);
    EXPECT_LT(renderer.MeasureString(L"Hello", font).width, renderer.MeasureString(L"Hello ", font).width);
    renderer.SetScreenDpi(192);
    EXPECT_LT(renderer.MeasureString(L"Hello", font).width, hello.width) << "scaled to the screen";

    const auto context = MakeContext(renderer, 60, 40);
    const PointT<std::int32_t> at{10, 12};
    Pass(renderer, context, [&] { renderer.DrawString(L"Hello", font, at, SceneColour(0xFF000000)); });
    std::int32_t inked = 0;
    for (std::int32_t y = 0; y < 40; ++y)
    {
        for (std::int32_t x = 0; x < 60; ++x)
        {
            if (PixelOf(context, x, y) == 0)
                continue;
            ++inked;
            // Ink must lie within the measured width from at.x, and within one line starting a row
            // above at.y.
            EXPECT_TRUE(x >= at.x && x < at.x + hello.width && y >= at.y - 1 && y < at.y - 1 + lineHeight)
                << "ink outside the measured box at " << x << ", " << y;
        }
    }
    // More than 20 inked pixels show that the text was drawn at all.
    EXPECT_GT(inked, 20);
}

TEST(LGDIRendererTest, FontCacheEntriesAndMetrics)
{
    LGDIRenderer renderer;
    const auto arial = NV::LFont::GetFont(L"Arial", 8.25f, 0);
    std::int32_t lineHeight = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    // Arial at 8.25 gives 13-pixel lines with a top of -10 and a bottom of 3, the same as the font
    // cache reports directly.
    EXPECT_EQ(S_OK, renderer.GetFontMetrics(arial, lineHeight, top, bottom));
    EXPECT_EQ(13, lineHeight);
    EXPECT_EQ(-10, top);
    EXPECT_EQ(3, bottom);
    renderer.MeasureString(L"x", arial);
    const auto context = MakeContext(renderer, 4, 4);
    Pass(renderer, context, [&] { renderer.DrawString(L"x", arial, {0, 0}, SceneColour(kRed)); });
    EXPECT_EQ(1.0f, renderer.GetFontScale());
    EXPECT_EQ(2u, renderer.GetFontCache().GetCount()) << "pixel for metrics, point for measuring and drawing";

    // Fonts are interned ignoring case, so the other spelling needs a font of its own.
    const auto mixed = NV::LFont::GetFont(L"Arial", 10.5f, 0);
    renderer.GetFontMetrics(mixed, lineHeight, top, bottom);
    // Releasing the font's self references lets the next GetFont make a separate font for "ARIAL",
    // as the ASSERT_NE checks.
    const_cast<NV::LFont*>(mixed.Get())->ReleaseSelfReferences();
    const auto upper = NV::LFont::GetFont(L"ARIAL", 10.5f, 0);
    ASSERT_NE(mixed.Get(), upper.Get());
    renderer.GetFontMetrics(upper, lineHeight, top, bottom);
    const_cast<NV::LFont*>(upper.Get())->ReleaseSelfReferences();
    // Each of the two fonts adds one entry through GetFontMetrics: two entries before, four now.
    EXPECT_EQ(4u, renderer.GetFontCache().GetCount()) << "a name differing in case is another entry";

    lineHeight = top = bottom = 7;
    // A missing family fails and sets all three outputs to zero, whereas the FreeType renderer
    // leaves them unchanged.
    EXPECT_EQ(E_FAIL, renderer.GetFontMetrics(NV::LFont::GetFont(L"No Such Family Anywhere", 9.0f, 0),
                                              lineHeight, top, bottom));
    EXPECT_EQ(0, lineHeight);
    EXPECT_EQ(0, top);
    EXPECT_EQ(0, bottom);
}

TEST(LGDIRendererTest, SurfacesAreAtLeastOnePixelAndOnlyAWholeViewportRectangleClearsThem)
{
    LGDIRenderer renderer;
    const auto thin = MakeContext(renderer, 0, 5);
    // The zero-width context gets a one-pixel surface once a pass has run.
    Pass(renderer, thin, [] {});
    EXPECT_EQ((NV::SizeT<std::int32_t>{1, 5}),
              static_cast<const LGDIRenderContextInfo&>(*thin).frontSurface->GetSize());

    struct Case
    {
        const char* name;
        std::vector<RectT<std::int32_t>> dirty;
        bool cleared;
    };
    const Case cases[] = {
        {"one rectangle covering the viewport", {{0, 0, 10, 10}}, true},
        {"two covering it together", {{0, 0, 5, 10}, {5, 0, 5, 10}}, false},
    };
    for (const Case& c : cases)
    {
        const auto context = MakeContext(renderer, 10, 10);
        Pass(renderer, context, [&] { renderer.FillRect({0, 0, 10, 10}, SceneColour(kRed), true); });
        for (const auto& r : c.dirty)
            context->dirtyRegion.AddRect(r.x, r.y, r.x + r.width, r.y + r.height);
        // The empty pass prepares the surfaces again: one rectangle equal to the viewport clears
        // them, so the pixel reads 0, while two halves keep the red.
        Pass(renderer, context, [] {});
        EXPECT_EQ(c.cleared ? 0u : kRed, PixelOf(context, 7, 7)) << c.name;
    }
}

// Hands out the memory window target as every window's device context, as the window host does.
struct RendererTargetProvider : NV::IDeviceContextProvider
{
    // Like TargetProvider, it registers itself while alive and hands out the memory target for
    // every window.
    explicit RendererTargetProvider(NV::Platform::MemoryWindowTarget& target) : target(target)
    {
        LRenderContextInfo::SetDeviceContextProvider(this);
    }
    ~RendererTargetProvider() override { LRenderContextInfo::SetDeviceContextProvider(nullptr); }
    NV::DeviceContextHandle AcquireDeviceContext(NV::WindowHandle) override
    {
        return reinterpret_cast<NV::DeviceContextHandle>(static_cast<NV::Platform::WindowTarget*>(&target));
    }
    void ReleaseDeviceContext(NV::WindowHandle, NV::DeviceContextHandle) override {}

    NV::Platform::MemoryWindowTarget& target;
};

// Offscreen or not, the pass fills the whole 16 x 16 area blue; only the window context shows it,
// and only its dirty part.
TEST(LGDIRendererTest, AWindowPassShowsOnlyItsDirtyRectanglesAndAnOffscreenPassNothing)
{
    NV::Platform::MemoryWindowTarget target(16, 16);
    RendererTargetProvider provider(target);
    // A static address used only as a window handle.
    static int window;
    LGDIRenderer renderer;
    for (const bool offscreen : {false, true})
    {
        target.ClearLog();
        const auto context =
            MakeContext(renderer, 16, 16, reinterpret_cast<NV::WindowHandle>(&window), offscreen);
        // The dirty rectangle (2, 2) to (4, 5) is shown as x 2, y 2, width 2, height 3, so (3, 4)
        // is blue and (4, 4) is not.
        context->dirtyRegion.AddRect(2, 2, 4, 5);
        Pass(renderer, context, [&] { renderer.FillRect({0, 0, 16, 16}, SceneColour(kBlue), true); });
        if (offscreen)
        {
            EXPECT_TRUE(target.GetLog().empty());
            continue;
        }
        ASSERT_EQ(1u, target.GetLog().size());
        const NV::Platform::PixelRect shown = target.GetLog()[0];
        EXPECT_EQ(2, shown.x);
        EXPECT_EQ(2, shown.y);
        EXPECT_EQ(2, shown.width);
        EXPECT_EQ(3, shown.height);
        EXPECT_EQ(kBlue, target.GetPixel(3, 4));
        EXPECT_EQ(0xFF000000u, target.GetPixel(4, 4)) << "outside the dirty rectangle";
    }
}

TEST(LGDIRendererTest, ScrollingMovesAnOffscreenImageAndCopiesTakeItsParts)
{
    LGDIRenderer renderer;
    const auto cached = MakeContext(renderer, 8, 20);
    Pass(renderer, cached,
         [&]
         {
             renderer.FillRect({0, 0, 8, 20}, SceneColour(kRed), true);
             renderer.FillRect({0, 0, 8, 1}, SceneColour(kGreen), true);
         });
    // Moving down by 10 puts the green first row at row 10 and the last red row at 19, leaving
    // rows 0 to 9 transparent.
    EXPECT_EQ(S_OK, renderer.ScrollRenderContext(cached, {0, 10}));
    for (std::int32_t y = 0; y < 10; ++y)
        EXPECT_EQ(0u, PixelOf(cached, 3, y)) << "the strip left behind, row " << y;
    EXPECT_EQ(kGreen, PixelOf(cached, 3, 10));
    EXPECT_EQ(kRed, PixelOf(cached, 3, 19));

    const auto window = MakeContext(renderer, 20, 20, nullptr, false);
    // A context that is not offscreen cannot be scrolled, even without a window.
    EXPECT_EQ(E_INVALIDARG, renderer.ScrollRenderContext(window, {0, 1}));
    // Drawing a part needs a pass running on some context.
    EXPECT_EQ(E_FAIL, renderer.DrawRenderContextPart(cached, {0, 0}, {0, 0, 8, 20})) << "no pass";
    Pass(renderer, window,
         [&]
         {
             // A context cannot be drawn into itself.
             EXPECT_EQ(E_INVALIDARG, renderer.DrawRenderContextPart(window, {0, 0}, {0, 0, 2, 2}));
             renderer.PushState();
             // With the translation (3, 2), the part's rows 8 and 9 land at y 2 and 3, green row
             // 10 at y 4 and red rows 11 to 19 at y 5 to 13, and its four columns at x 3 to 6.
             renderer.PushTranslation({3, 2});
             // Rows 8 to 19 of the cached image: the part is cut at its bottom edge.
             EXPECT_EQ(S_OK, renderer.DrawRenderContextPart(cached, {0, 0}, {0, 8, 4, 14}));
             renderer.PopState();
             renderer.PopState();
         });
    EXPECT_EQ(0u, PixelOf(window, 4, 3)) << "the transparent rows 8 and 9";
    EXPECT_EQ(kGreen, PixelOf(window, 4, 4));
    EXPECT_EQ(kRed, PixelOf(window, 6, 13));
    EXPECT_EQ(0u, PixelOf(window, 7, 5)) << "four columns only";
    EXPECT_EQ(0u, PixelOf(window, 4, 14)) << "nothing from below the source's edge";

    // Over a blue ground, a copied part puts its transparent rows there as they are, under the
    // clip; a blended one leaves the ground showing through them.
    for (const bool copied : {false, true})
    {
        SCOPED_TRACE(copied ? "copied" : "blended");
        Pass(renderer, window,
             [&]
             {
                 // Unblended opaque blue as the ground.
                 renderer.FillRect({0, 0, 20, 20}, SceneColour(0xFF0000FF), false);
                 renderer.PushClip({0, 0, 20, 20}, {0, 0, 20, 5}, nullptr, true);
                 const auto draw =
                     copied ? &NV::LRenderer::CopyRenderContextPart : &NV::LRenderer::DrawRenderContextPart;
                 // At (3, 2), the transparent rows fall on y 2 and 3 and the green on y 4; the
                 // clip ends before y 5, which keeps the blue there.
                 EXPECT_EQ(S_OK, (renderer.*draw)(cached, {3, 2}, {0, 8, 4, 14}));
                 // In both kinds, a context cannot take its own part.
                 EXPECT_EQ(E_INVALIDARG, (renderer.*draw)(window, {0, 0}, {0, 0, 2, 2}));
                 renderer.PopState();
             });
        EXPECT_EQ(copied ? 0u : 0xFF0000FFu, PixelOf(window, 4, 3));
        EXPECT_EQ(kGreen, PixelOf(window, 4, 4));
        EXPECT_EQ(0xFF0000FFu, PixelOf(window, 4, 5)) << "outside the clip";
    }
}

TEST(LGDIRendererTest, ASurfaceIsOpaqueUnderARegionWhenEveryPixelThereIs)
{
    LGDIRenderer renderer;
    const auto context = MakeContext(renderer, 10, 10);
    // Two rectangles, with right and bottom exclusive: x 0 to 5 of rows 0 to 2, and x 2 to 3 of
    // rows 5 to 9.
    NV::RectRegion region;
    region.AddRect(0, 0, 6, 3);
    region.AddRect(2, 5, 4, 10);
    EXPECT_FALSE(renderer.IsRegionOpaque(region)) << "no pass";
    Pass(renderer, context,
         [&]
         {
             EXPECT_FALSE(renderer.IsRegionOpaque(region)) << "transparent";
             renderer.FillRect({0, 0, 10, 10}, SceneColour(kRed), true);
             EXPECT_TRUE(renderer.IsRegionOpaque(region));
             // (3, 9) lies in the second rectangle, and an alpha of 0xFE there is enough to fail
             // the check.
             renderer.FillRect({3, 9, 1, 1}, SceneColour(0xFE00FF00), false);
             EXPECT_FALSE(renderer.IsRegionOpaque(region)) << "one pixel short of opaque";
             // An empty region counts as opaque.
             EXPECT_TRUE(renderer.IsRegionOpaque(NV::RectRegion{}));
             NV::RectRegion beyond;
             beyond.AddRect(8, 8, 12, 9);
             EXPECT_FALSE(renderer.IsRegionOpaque(beyond)) << "off the surface";
         });
}
} // namespace
