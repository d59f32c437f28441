// The FreeType font renderer over a fixed list of installed fonts, seen through a processor that
// records every call: sizes, metrics, monochrome rendering, kerning of the first glyph, skipped
// characters and the measured box.
#include "Renderer/FontRenderer/LFreetypeFontRenderer.h"

#include "../ProbeRenderer.h"
#include "Renderer/LFontFileInfo.h"
#include "Renderer/RendererServices.h"
#include "Renderer/SystemFonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace
{
using namespace NV;

// Every test needs all three files; SetUp skips the test when any one is missing, before any
// global is replaced.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
};

// Source callback that hands SystemFonts exactly these paths, converted from narrow strings.
void ListFiles(SystemFonts::StringArray& paths)
{
    for (const char* file : kFontFiles)
    {
        SystemFonts::String path;
        path.AssignNarrow(file);
        paths.Append(path);
    }
}

SystemFonts::String SameFamily(const SystemFonts::String& family)
{
    return family;
}

// Records the calls; answers "load, measure and render" for every glyph, like an empty cache.
class LRecordingProcessor : public LGlyphProcessor
{
public:
    // Each font clears the glyphs drawn so far, so drawn describes only the latest string, while
    // beginFlags collects the flags of every BeginFont.
    NVRESULT BeginFont(const ConstRCPtr<LFont>&, std::int32_t flags) override
    {
        beginFlags.push_back(flags);
        drawn.clear();
        return S_OK;
    }
    NVRESULT EndFont() override
    {
        ++ends;
        return S_OK;
    }
    std::uint32_t LookupGlyph(SGlyphInfo&) override { return 7; }
    // Grows the box by each glyph: advanceX is in 64ths of a pixel, so shifting it by 6 gives
    // whole pixels, e.g. 704 >> 6 = 11; the top and bottom are the glyph box offset by penY.
    NVRESULT DrawGlyph(const SGlyphInfo& info) override
    {
        drawn.push_back(info);
        const float left = info.penX;
        const float right = info.penX + (info.advanceX >> 6);
        bounds[0] = std::min(bounds[0], left);
        bounds[1] = std::min(bounds[1], info.penY + info.box.top);
        bounds[2] = std::max(bounds[2], right);
        bounds[3] = std::max(bounds[3], info.penY + info.box.bottom);
        return S_OK;
    }
    void GetBounds(float out[4]) const override { std::copy(bounds, bounds + 4, out); }

    std::vector<std::int32_t> beginFlags;
    std::vector<SGlyphInfo> drawn;
    int ends = 0;
    // Left, top, right, bottom; because they start at zero, the box always contains the origin,
    // and nothing here resets it between strings.
    float bounds[4] = {};
};

// Set in SetUp and cleared in TearDown, so that LMetricsRenderer can answer with the renderer
// under test.
LFreetypeFontRenderer* gFontRenderer = nullptr;

// The application's renderer, which fonts ask for their metrics, answers from the font renderer.
class LMetricsRenderer : public RendererTesting::LProbeRenderer
{
public:
    NVRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, std::int32_t& lineHeight, std::int32_t& top,
                            std::int32_t& bottom) const override
    {
        // Fonts ask the application renderer for their metrics, so this forwards to the FreeType
        // renderer; gFontRenderer must be set before any font is measured.
        return gFontRenderer->GetFontMetrics(font, lineHeight, top, bottom);
    }
};

// Made once for the process and handed out by every test's getter; only the global pointer changes
// between tests.
ConstRCPtr<LRenderer> MetricsRenderer()
{
    static RCPtr<LMetricsRenderer> renderer = MakeRC<LMetricsRenderer>();
    return ConstRCPtr<LRenderer>(renderer.Get());
}

class LFreetypeFontRendererTest : public ::testing::Test
{
protected:
    // Replaces the font source and the application renderer getter, keeping the previous ones,
    // then builds the renderer with the recorder passed for both constructor arguments.
    void SetUp() override
    {
        for (const char* file : kFontFiles)
        {
            if (!std::filesystem::exists(file))
                GTEST_SKIP() << file << " is not installed";
        }
        mPreviousSource = SystemFonts::SetSource({nullptr, &ListFiles, &SameFamily});
        mPreviousRenderer = SetApplicationRendererGetter(&MetricsRenderer);
        processor = MakeRC<LRecordingProcessor>();
        renderer = MakeRC<LFreetypeFontRenderer>(processor, processor);
        gFontRenderer = renderer.Get();
    }
    // Undoes SetUp in reverse order: the global pointer first, then the renderer before the
    // processor, then the getter and the source.
    void TearDown() override
    {
        gFontRenderer = nullptr;
        renderer = nullptr;
        processor = nullptr;
        SetApplicationRendererGetter(mPreviousRenderer);
        SystemFonts::SetSource(mPreviousSource);
    }

    static ConstRCPtr<LFont> Font(const wchar_t* family, float size)
    {
        LFont::String name;
        name.Assign(family);
        return LFont::GetFont(name, size, 0);
    }
    static LFont::String Text(const wchar_t* text)
    {
        LFont::String s;
        s.Assign(text);
        return s;
    }

    RCPtr<LRecordingProcessor> processor;
    RCPtr<LFreetypeFontRenderer> renderer;
    SystemFonts::Source mPreviousSource;
    ApplicationRendererGetter mPreviousRenderer = nullptr;
};

// A 10 pt font is asked for as 10 × 64 = 640 in 64ths of a point at 96 dpi; that is 10 × 96 / 72 ≈
// 13.3 pixels, hence a line of at least 13.
TEST_F(LFreetypeFontRendererTest, ATenPointFontIsAskedFor640At96DpiWithALineOfAtLeast13)
{
    const ConstRCPtr<LFont> font = Font(L"DejaVu Sans", 10);
    const LFreetypeFontRenderer::SScaler scaler = LFreetypeFontRenderer::GetScaler(font);
    EXPECT_EQ(640, scaler.height);
    EXPECT_EQ(0, scaler.width);
    EXPECT_FALSE(scaler.pixel);
    EXPECT_EQ(96, scaler.xResolution);
    EXPECT_EQ(96, scaler.yResolution);

    std::int32_t lineHeight = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
    ASSERT_EQ(S_OK, renderer->GetFontMetrics(font, lineHeight, top, bottom));
    EXPECT_GE(lineHeight, 13);
    EXPECT_LT(top, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_GE(lineHeight, bottom - top);
}

TEST_F(LFreetypeFontRendererTest, SmallFontsRenderMonochromeAndLargerOnesGrey)
{
    // Renders "Ag", expecting two glyphs drawn, and marks every byte value found in their bitmaps;
    // each call begins a new font, so only this string's glyphs are read.
    const auto bytesOf = [&](float size)
    {
        EXPECT_EQ(2, renderer->RenderString(Text(L"Ag"), Font(L"DejaVu Sans", size), processor, 0, 0, 15));
        std::vector<int> seen(256, 0);
        for (const auto& info : processor->drawn)
        {
            EXPECT_TRUE(info.bitmap);
            for (std::int32_t y = 0; info.bitmap && y < info.bitmap->GetHeight(); ++y)
                for (std::int32_t x = 0; x < info.bitmap->GetWidth(); ++x)
                    seen[*info.bitmap->GetPixel(x, y)] = 1;
        }
        return seen;
    };
    std::vector<int> mono = bytesOf(7.5f);
    // At 7.5 pt only 0 and 255 appear: once both are cleared, no marked value is left.
    EXPECT_TRUE(mono[0] && mono[255]);
    mono[0] = mono[255] = 0;
    EXPECT_EQ(0, std::count(mono.begin(), mono.end(), 1));
    std::vector<int> grey = bytesOf(12);
    grey[0] = grey[255] = 0;
    EXPECT_GT(std::count(grey.begin(), grey.end(), 1), 0);
}

TEST_F(LFreetypeFontRendererTest, OnlyAFaceWithKerningMovesThePenForANegativeFirstBearing)
{
    // "j" hangs left of its origin in the proportional face, U+0132 in the monospaced one.
    ASSERT_EQ(1, renderer->RenderString(Text(L"j"), Font(L"Liberation Sans", 40), processor, 0, 0, 15));
    ASSERT_EQ(1u, processor->drawn.size());
    ASSERT_LT(processor->drawn[0].box.left, 0);
    // With kerning, the pen starts to the right by exactly the overhang, so the ink starts at the
    // origin.
    EXPECT_EQ(-processor->drawn[0].box.left, processor->drawn[0].penX);

    ASSERT_EQ(1, renderer->RenderString(Text(L"\x0132"), Font(L"DejaVu Sans Mono", 40), processor, 0, 0, 15));
    ASSERT_EQ(1u, processor->drawn.size());
    ASSERT_LT(processor->drawn[0].box.left, 0);
    // The monospaced face does not move the pen, although its glyph hangs left just the same.
    EXPECT_EQ(0.0f, processor->drawn[0].penX);
}

TEST_F(LFreetypeFontRendererTest, AnUnmappedCharacterLeavesThePenAndTheRunningIndex)
{
    const ConstRCPtr<LFont> font = Font(L"DejaVu Sans Mono", 12);
    // U+E000 has no glyph in this face: it is skipped without moving the pen or taking a running
    // index, yet the returned count of 3 includes it.
    ASSERT_EQ(3, renderer->RenderString(Text(L"a\xE000"
                                             L"b"),
                                        font, processor, 0, 0, 15));
    ASSERT_EQ(2u, processor->drawn.size());
    // The pen of "b" is the advance of "a", converted from 64ths to pixels.
    EXPECT_EQ(processor->drawn[0].advanceX / 64.0f, processor->drawn[1].penX);
    EXPECT_EQ(1, processor->drawn[1].runningIndex);
    EXPECT_EQ(static_cast<std::int32_t>(L'b'), processor->drawn[1].characterCode);
    // The caller's flags of 15 reach a single BeginFont, and a single EndFont closes the string.
    EXPECT_EQ((std::vector<std::int32_t>{15}), processor->beginFlags);
    EXPECT_EQ(1, processor->ends);
}

TEST_F(LFreetypeFontRendererTest, MeasuredBoxesCountTheLastColumnAndCoverTheLine)
{
    for (const float size : {7.5f, 10.0f, 16.0f})
    {
        const ConstRCPtr<LFont> font = Font(L"DejaVu Sans", size);
        // The width counts the last column: a box from 0 to 30 is 31 wide.
        const RectT<float> box = renderer->MeasureString(Text(L"Hello"), font);
        float bounds[4] = {};
        renderer->GetTextBounds(bounds);
        EXPECT_EQ(bounds[2] - bounds[0] + 1, box.width) << size;
        EXPECT_GE(box.height, static_cast<float>(font->GetBottom() - font->GetTop())) << size;
        EXPECT_LT(font->GetTop(), 0) << size;
        // Measuring begins its font with flags 3, not the 15 that RenderString passes.
        EXPECT_EQ(3, processor->beginFlags.back());
    }
}

// Metrics fail with E_FAIL and leave their outputs untouched, as the -7 shows; rendering returns 0
// glyphs and never begins a font.
TEST_F(LFreetypeFontRendererTest, AFamilyMissingFromTheRegistryFailsQuietly)
{
    const ConstRCPtr<LFont> font = Font(L"No Such Family", 10);
    std::int32_t lineHeight = -7;
    std::int32_t top = -7;
    std::int32_t bottom = -7;
    EXPECT_EQ(E_FAIL, renderer->GetFontMetrics(font, lineHeight, top, bottom));
    EXPECT_EQ(-7, lineHeight);
    EXPECT_EQ(0, renderer->RenderString(Text(L"abc"), font, processor, 0, 0, 15));
    EXPECT_TRUE(processor->beginFlags.empty());
}
} // namespace
