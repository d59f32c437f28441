// The glyph cache on a pbuffer context, fed by the FreeType font renderer: where glyphs land in
// the atlas, when the texture is made again, and that oversized glyphs stay inside the atlas.
#include "Renderer/OpenGL/LGLGlyphRenderer.h"

#include "Renderer/FontRenderer/LFreetypeFontRenderer.h"
#include "Renderer/SystemFonts.h"

#include "../../support/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace
{
using namespace NV;
using NV::Testing::GLTestContext;

// The fixture skips every test when this file is absent, rather than failing.
const char* const kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The font source lists only this one file, so lookups resolve to the same face whatever fonts the
// machine has installed.
void ListFiles(SystemFonts::StringArray& paths)
{
    SystemFonts::String path;
    path.AssignNarrow(kFontFile);
    paths.Append(path);
}

// Each family name maps to itself.
SystemFonts::String SameFamily(const SystemFonts::String& family)
{
    return family;
}

class LGLGlyphRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(kFontFile))
            GTEST_SKIP() << kFontFile << " is not installed";
        ASSERT_TRUE(gl.IsReady());
        // SetSource returns the source it replaces; that source is kept and restored in TearDown
        // so that later tests see the usual fonts.
        mPrevious = SystemFonts::SetSource({nullptr, &ListFiles, &SameFamily});
        glyphs = LGLGlyphRenderer::Create();
        fonts = MakeRC<LFreetypeFontRenderer>(glyphs, glyphs);
        LFont::String name;
        name.Assign(L"DejaVu Sans");
        // A 16-pixel font, which gives the atlas's first row its height.
        font = LFont::GetFont(name, 16, 0);
    }
    void TearDown() override
    {
        // The font renderer is released before the glyph renderer it was built on, and the font
        // source is restored last.
        fonts = nullptr;
        glyphs = nullptr;
        SystemFonts::SetSource(mPrevious);
    }
    std::int32_t Render(const wchar_t* text, std::int32_t flags)
    {
        LFont::String s;
        s.Assign(text);
        // Drawing is done at the origin, and the result is compared with the number of characters
        // the test expects to be drawn.
        return fonts->RenderString(s, font, glyphs, 0, 0, flags);
    }

    GLTestContext gl;
    RCPtr<LGLGlyphRenderer> glyphs;
    RCPtr<LFreetypeFontRenderer> fonts;
    ConstRCPtr<LFont> font;
    SystemFonts::Source mPrevious;
};

TEST_F(LGLGlyphRendererTest, GlyphsAreCachedOnceSideBySideInTheFirstRow)
{
    const RCPtr<LGLGlyphRenderer::LCachedFont> cached = glyphs->GetCachedFont(font);
    ASSERT_TRUE(cached->GetAtlas());
    // The atlas starts 512 pixels wide with a stride to match, and only one 16-pixel row tall.
    EXPECT_EQ(512, cached->GetAtlas()->GetWidth());
    EXPECT_EQ(512, cached->GetAtlas()->GetStride());
    EXPECT_EQ(16, cached->GetAtlas()->GetHeight());
    EXPECT_EQ(0u, cached->GetGlyphCount());

    ASSERT_EQ(2, Render(L"AB", 15));
    ASSERT_EQ(2u, cached->GetGlyphCount());
    const LGlyphProcessor::SCachedGlyph a = *cached->Find(L'A');
    const LGlyphProcessor::SCachedGlyph b = *cached->Find(L'B');
    const std::int32_t widthA = a.box.right - a.box.left;
    EXPECT_EQ(1, a.atlasX);
    EXPECT_EQ(1, a.atlasY);
    EXPECT_EQ(1, b.atlasY);
    // Each glyph keeps a 1-pixel border on every side. A sits at x 1, and B follows after A's
    // width, A's right border and B's own left border: 1 + width + 2.
    EXPECT_EQ(1 + widthA + 2, b.atlasX);
    // The border around A stays clear; its pixels are in.
    EXPECT_EQ(0, *cached->GetAtlas()->GetPixel(0, 0));
    // The texture holds everything cached so far.
    EXPECT_NE(-1, cached->GetName());
    // After a render with flags 15, the dirty region is empty, meaning that everything cached so
    // far has been uploaded.
    EXPECT_EQ(0.0f, cached->GetDirty().width);

    // Found again, not rendered again.
    LGlyphProcessor::SGlyphInfo info;
    glyphs->BeginFont(font, 15);
    info.characterCode = L'A';
    // A cached glyph is answered from the cache: the lookup returns 0 and fills in the box stored
    // when the glyph was first placed.
    EXPECT_EQ(0u, glyphs->LookupGlyph(info));
    EXPECT_EQ(a.box, info.box);
    glyphs->EndFont();
    const std::int32_t rowX = cached->GetRowX();
    ASSERT_EQ(1, Render(L"A", 15));
    // The row cursor has not moved, so rendering A again placed nothing new in the atlas.
    EXPECT_EQ(rowX, cached->GetRowX());

    // Without a font selected nothing is looked up or drawn.
    info = {};
    info.characterCode = L'Q';
    // After EndFont no font is selected, so the lookup and the draw both do nothing and no third
    // glyph is cached.
    EXPECT_EQ(0u, glyphs->LookupGlyph(info));
    EXPECT_EQ(S_OK, glyphs->DrawGlyph(info));
    EXPECT_EQ(2u, cached->GetGlyphCount());
}

TEST_F(LGLGlyphRendererTest, MeasuringCachesWithoutTouchingTheTextureUntilTheNextUpdate)
{
    const RCPtr<LGLGlyphRenderer::LCachedFont> cached = glyphs->GetCachedFont(font);
    // Rendering with flags 3 caches the three glyphs, but no texture is made yet (the name stays
    // -1) and their area remains dirty.
    ASSERT_EQ(3, Render(L"xyz", 3));
    EXPECT_EQ(3u, cached->GetGlyphCount());
    EXPECT_EQ(-1, cached->GetName());
    EXPECT_GT(cached->GetDirty().width, 0.0f);
    float bounds[4] = {};
    glyphs->GetBounds(bounds);
    EXPECT_EQ(0.0f, bounds[0]);
    EXPECT_GT(bounds[2], 0.0f);

    // Beginning the font with flags 4 is enough to make the texture from the cached glyphs and
    // clear the dirty region.
    glyphs->BeginFont(font, 4);
    glyphs->EndFont();
    EXPECT_NE(-1, cached->GetName());
    EXPECT_EQ(0.0f, cached->GetDirty().width);
}

TEST_F(LGLGlyphRendererTest, RowsWrapBelowTheTallestAndOversizedGlyphsAreClipped)
{
    // A cached font made on its own lets Place be driven directly with chosen sizes.
    LGLGlyphRenderer::LCachedFont cached(font);
    // One tall glyph, then short ones up to x 500; the next would cross 511.
    cached.Place(8, 28);
    for (int i = 0; i < 49; ++i)
    {
        // Each short glyph takes its width plus 2 for its border, so 8 + 2 = 10. The tall glyph
        // and 49 short ones make 50 x 10 = 500, and the row's height is 28 + 2 = 30.
        cached.Place(8, 10);
    }
    EXPECT_EQ(500, cached.GetRowX());
    EXPECT_EQ(0, cached.GetRowY());
    EXPECT_EQ(30, cached.GetRowHeight());
    // Another 18 + 2 would reach 520, past 511, so the glyph starts a new row at the tallest
    // height. It lands at (1, 31) inside its border, and the atlas grows to at least 31 + 6 + 1 =
    // 38 rows.
    const PointT<std::int32_t> at = cached.Place(18, 6);
    EXPECT_EQ(1, at.x);
    EXPECT_EQ(31, at.y);
    EXPECT_EQ(30, cached.GetRowY());
    EXPECT_GE(cached.GetAtlas()->GetHeight(), 38);

    // A glyph 600 pixels wide is cut at the atlas's right edge.
    const RCPtr<LPixelBuffer<unsigned char>> wide = MakeRC<LPixelBuffer<unsigned char>>(600, 4);
    std::memset(wide->GetData(), 200, wide->GetSize());
    // The glyph's 4 rows start at y 31, so row 34 is its last and row 35 stays clear. Its 600
    // columns are clipped at the atlas's last column, 511.
    cached.CopyGlyph(wide.Get(), 1, 31);
    EXPECT_EQ(200, *cached.GetAtlas()->GetPixel(511, 34));
    EXPECT_EQ(0, *cached.GetAtlas()->GetPixel(0, 35));
}
} // namespace
