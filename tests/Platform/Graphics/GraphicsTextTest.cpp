// Drawing and measuring text share one layout: ink lies inside the measured box, the box starts
// after the leading padding and is one line spacing high, trailing spaces count only when
// asked, and a layout rectangle with a size clips. Tests check boxes, never glyph shapes.
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Graphics.h"

#include "DrawingFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace DrawingFixtures;
using NV::Platform::CharacterRange;
using NV::Platform::Font;
using NV::Platform::FontFamily;
using NV::Platform::kFontStyleRegular;
using NV::Platform::kFontStyleUnderline;
using NV::Platform::kStringFormatFlagsMeasureTrailingSpaces;
using NV::Platform::RectF;
using NV::Platform::TextRenderingHint;
using NV::Platform::Unit;

constexpr std::int32_t kTrailing = kStringFormatFlagsMeasureTrailingSpaces;

std::unique_ptr<Font> Arial(float size, std::int32_t style = kFontStyleRegular, Unit unit = Unit::Pixel)
{
    std::unique_ptr<FontFamily> family;
    EXPECT_EQ(FontFamily::Create(L"Arial", family), S_OK);
    std::unique_ptr<Font> font;
    EXPECT_EQ(Font::Create(*family, size, style, unit, font), S_OK);
    return font;
}

RectF Measure(Graphics& graphics, std::wstring_view text, const Font& font, const RectF& layout,
              std::int32_t flags, CharacterRange range)
{
    RectF bounds{-1, -1, -1, -1};
    EXPECT_EQ(graphics.MeasureCharacterRanges(text, font, layout, flags, range, bounds), S_OK);
    return bounds;
}

RectF MeasureAll(Graphics& graphics, std::wstring_view text, const Font& font, const RectF& layout,
                 std::int32_t flags = kTrailing)
{
    return Measure(graphics, text, font, layout, flags, {0, static_cast<std::int32_t>(text.size())});
}

// Every touched pixel of the target lies in the pixels that bounds overlaps; and there is ink.
::testing::AssertionResult InkInside(const Bitmap& target, const RectF& bounds)
{
    const auto left = static_cast<std::int32_t>(std::floor(bounds.x));
    const auto top = static_cast<std::int32_t>(std::floor(bounds.y));
    const auto right = static_cast<std::int32_t>(std::ceil(bounds.x + bounds.width));
    const auto bottom = static_cast<std::int32_t>(std::ceil(bounds.y + bounds.height));
    int ink = 0;
    for (std::int32_t y = 0; y < target.GetHeight(); ++y)
        for (std::int32_t x = 0; x < target.GetWidth(); ++x)
        {
            if (PixelOf(target, x, y) == 0)
                continue;
            ++ink;
            if (x < left || x >= right || y < top || y >= bottom)
                return ::testing::AssertionFailure() << "ink at " << x << "," << y << " outside " << left
                                                     << "," << top << " to " << right << "," << bottom;
        }
    if (ink < 10)
        return ::testing::AssertionFailure() << "only " << ink << " pixels of ink";
    return ::testing::AssertionSuccess();
}

TEST(PlatformGraphicsText, InkLiesInsideTheMeasuredBox)
{
    const struct
    {
        const char* what;
        std::wstring text;
        std::int32_t style;
        Unit unit;
        TextRenderingHint hint;
    } cases[] = {
        {"pixel size, antialiased", L"Hallo, Welt", kFontStyleRegular, Unit::Pixel,
         TextRenderingHint::AntiAlias},
        {"point size, bilevel", L"Hallo, Welt", kFontStyleRegular, Unit::Point,
         TextRenderingHint::SingleBitPerPixel},
        {"underlined", L"ab cd", kFontStyleUnderline, Unit::Pixel, TextRenderingHint::AntiAlias},
        {"two lines", L"ab\nlonger line", kFontStyleRegular, Unit::Pixel,
         TextRenderingHint::AntiAliasGridFit},
    };
    for (const auto& c : cases)
    {
        const auto font = Arial(14, c.style, c.unit);
        Targets targets(140, 60);
        for (Bitmap* target : targets.All())
        {
            SCOPED_TRACE(std::string(c.what) + ", " + KindOf(*target));
            const auto graphics = On(*target);
            ASSERT_EQ(graphics->SetTextRenderingHint(c.hint), S_OK);
            ASSERT_EQ(graphics->TranslateTransform(3, 2), S_OK);
            const RectF layout{4, 5, 0, 0};
            ASSERT_EQ(graphics->DrawString(c.text, *font, layout, *Solid(0xFF000000)), S_OK);
            RectF bounds = MeasureAll(*graphics, c.text, *font, layout);
            bounds.x += 3;
            bounds.y += 2;
            EXPECT_TRUE(InkInside(*target, bounds));
        }
    }
}

// The hint reaches the glyphs' edges: grey steps when antialiased, none when bilevel.
TEST(PlatformGraphicsText, TheHintChoosesGreyOrBilevelEdges)
{
    const auto font = Arial(16);
    for (const auto hint : {TextRenderingHint::AntiAlias, TextRenderingHint::SingleBitPerPixelGridFit})
    {
        SCOPED_TRACE(static_cast<int>(hint));
        Targets targets(60, 24);
        const auto graphics = On(*targets.owned);
        ASSERT_EQ(graphics->SetTextRenderingHint(hint), S_OK);
        ASSERT_EQ(graphics->DrawString(L"Wave", *font, {0, 0, 0, 0}, *Solid(0xFF000000)), S_OK);
        int grey = 0;
        for (std::int32_t y = 0; y < 24; ++y)
            for (std::int32_t x = 0; x < 60; ++x)
            {
                const NVDWORD alpha = PixelOf(*targets.owned, x, y) >> 24;
                grey += alpha != 0 && alpha != 0xFF ? 1 : 0;
            }
        if (hint == TextRenderingHint::AntiAlias)
            EXPECT_GT(grey, 10);
        else
            EXPECT_EQ(grey, 0);
    }
}

TEST(PlatformGraphicsText, TheBoxStartsAfterThePaddingAndIsALineHigh)
{
    Targets targets(1, 1);
    const auto graphics = On(*targets.owned);
    const auto font = Arial(12);
    const RectF ab = MeasureAll(*graphics, L"ab", *font, {10, 20, 0, 0});
    EXPECT_FLOAT_EQ(ab.x, 10 + 12.0f / 6);
    EXPECT_FLOAT_EQ(ab.y, 20);
    EXPECT_FLOAT_EQ(ab.height, 12 * 2355.0f / 2048);
    // Each letter's advance is 1139 units of 2048 in this font.
    EXPECT_NEAR(ab.width, 2 * 12 * 1139.0 / 2048, 1e-3);

    // A point size is 96/72 pixels.
    const RectF points =
        MeasureAll(*graphics, L"ab", *Arial(9, kFontStyleRegular, Unit::Point), {0, 0, 0, 0});
    EXPECT_NEAR(points.width, ab.width, 1e-3);

    // One character of a text: its own advance, after those before it.
    const RectF b = Measure(*graphics, L"ab", *font, {10, 20, 0, 0}, 0, {1, 1});
    EXPECT_NEAR(b.x, ab.x + ab.width / 2, 1e-3);
    EXPECT_NEAR(b.width, ab.width / 2, 1e-3);

    // Bold text is laid out with the bold face's own advances.
    const RectF bold = MeasureAll(*graphics, L"ab", *Arial(12, NV::Platform::kFontStyleBold), {10, 20, 0, 0});
    EXPECT_GT(bold.width, ab.width);

    // A second line adds a line spacing.
    const RectF lines = MeasureAll(*graphics, L"ab\nab", *font, {10, 20, 0, 0});
    EXPECT_FLOAT_EQ(lines.height, 2 * ab.height);
    EXPECT_FLOAT_EQ(lines.width, ab.width);
}

TEST(PlatformGraphicsText, TrailingSpacesCountOnlyWhenAsked)
{
    Targets targets(1, 1);
    const auto graphics = On(*targets.owned);
    const auto font = Arial(12);
    const RectF ab = MeasureAll(*graphics, L"ab", *font, {0, 0, 0, 0});
    const RectF counted = MeasureAll(*graphics, L"ab ", *font, {0, 0, 0, 0}, kTrailing);
    const RectF ignored = MeasureAll(*graphics, L"ab ", *font, {0, 0, 0, 0}, 0);
    EXPECT_GT(counted.width, ab.width);
    EXPECT_FLOAT_EQ(ignored.width, ab.width);
    // A lone space measures with the flag (a label's width then stays above its margin) and not
    // without it.
    EXPECT_GT(MeasureAll(*graphics, L" ", *font, {0, 0, 0, 0}, kTrailing).width, 0);
    EXPECT_EQ(MeasureAll(*graphics, L" ", *font, {0, 0, 0, 0}, 0).width, 0);
}

TEST(PlatformGraphicsText, ALayoutRectangleWithASizeClips)
{
    const auto font = Arial(20);
    Targets targets(100, 40);
    Bitmap& target = *targets.owned;
    const auto graphics = On(target);
    const RectF clip{0, 0, 12, 40};
    ASSERT_EQ(graphics->DrawString(L"WWWWW", *font, clip, *Solid(0xFF000000)), S_OK);
    for (std::int32_t y = 0; y < 40; ++y)
        for (std::int32_t x = 12; x < 100; ++x)
            ASSERT_EQ(PixelOf(target, x, y), 0u) << x << "," << y;
    const RectF bounds = MeasureAll(*graphics, L"WWWWW", *font, clip);
    EXPECT_FLOAT_EQ(bounds.x + bounds.width, 12);
    EXPECT_TRUE(InkInside(target, bounds));
}

// A long line drawn through a narrow clip far along it (a text box scrolled along a long text):
// the same pixels as a drawing that lays out every character (the line with a line feed after
// it), whether the line was drawn before, scrolled back, or changed since.
TEST(PlatformGraphicsText, ALongLineThroughANarrowClipDrawsAsTheWholeLine)
{
    const auto font = Arial(13);
    std::wstring text;
    for (int i = 0; text.size() < 20000; ++i)
        text += i % 3 == 0 ? L"MIDI " : L"ii wave ";
    std::wstring changed = text;
    changed[100] = L'W';
    const auto draw = [&](const std::wstring& line, float scroll, float clipLeft)
    {
        Targets targets(120, 24);
        const auto graphics = On(*targets.owned);
        EXPECT_EQ(graphics->SetClip({clipLeft, 0, 120 - clipLeft, 24}), S_OK);
        EXPECT_EQ(graphics->DrawString(line, *font, RectF{-scroll, 2, 0, 0}, *Solid(0xFF000000)), S_OK);
        std::vector<std::vector<NVDWORD>> rows;
        for (std::int32_t y = 0; y < 24; ++y)
            rows.push_back(Row(*targets.owned, y));
        return rows;
    };
    const struct
    {
        const char* what;
        const std::wstring& line;
        float scroll;
        float clipLeft;
    } cases[] = {
        {"drawn first", text, 90000.5f, 0},
        {"drawn again", text, 90000.5f, 0},
        {"through another clip", text, 90000.5f, 70},
        {"changed before the clip", changed, 90000.5f, 0},
        {"at its start", text, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto pixels = draw(c.line, c.scroll, c.clipLeft);
        EXPECT_EQ(pixels, draw(c.line + L"\n", c.scroll, c.clipLeft));
        EXPECT_NE(pixels, draw(L"", 0, 0)) << "the clip shows ink";
    }
}

// A caret stands where the glyphs are drawn: each character's edges are the left and right of its
// measured box, the pen starting again after a line feed, whatever a carriage return or a
// character beyond the 16-bit range does before it.
TEST(PlatformGraphicsText, TheCharacterEdgesAreTheMeasuredBoxesEdges)
{
    Targets targets(1, 1);
    const auto graphics = On(*targets.owned);
    const auto font = Arial(13);
    constexpr double kScale = 2;
    for (const std::wstring text : {L"ab c", L"a\r\nlonger line\nx", L"\U0001F600i\u00E9 W"})
    {
        SCOPED_TRACE(::testing::PrintToString(text));
        std::vector<float> edges(1, -1.0f);
        ASSERT_EQ(graphics->MeasureCharacterEdges(text, *font, kScale, edges), S_OK);
        ASSERT_EQ(edges.size(), text.size() + 1);
        for (std::size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == L'\n' || text[i] == L'\r')
                continue;
            const RectF box =
                Measure(*graphics, text, *font, {0, 0, 0, 0}, kTrailing, {static_cast<std::int32_t>(i), 1});
            EXPECT_NEAR(edges[i], box.x * kScale, 1e-3) << i;
            EXPECT_NEAR(edges[i + 1], (box.x + box.width) * kScale, 1e-3) << i;
        }
        const std::size_t lastBreak = text.rfind(L'\n');
        const std::size_t lineStart = lastBreak == std::wstring::npos ? 0 : lastBreak + 1;
        EXPECT_FLOAT_EQ(edges[lineStart], 13.0f / 6 * kScale) << "the line starts after the padding";
    }
}

// Edges kept across edits are the very values a whole measurement gives, however the edits fall:
// at either end, inside a long line, next to, over and across line feeds, with characters outside
// the first glyphs looked up, one after another on the same kept edges.
TEST(PlatformGraphicsText, EdgesKeptAcrossEditsEqualAWholeMeasurement)
{
    Targets targets(1, 1);
    const auto graphics = On(*targets.owned);
    const auto font = Arial(13);
    constexpr double kScale = 0.5;
    std::wstring text;
    for (int i = 0; i < 160; ++i)
        text += i % 40 == 39 ? L"\n" : (i % 7 == 3 ? L"caf\u00E9 \u4E2D\u6587 \U0001F600 " : L"Wide ili. ");
    // A line far longer than the walk's restart step.
    text += L"\n" + std::wstring(1500, L'W') + L"\r" + std::wstring(700, L'i');

    std::vector<float> edges;
    std::vector<std::pair<std::size_t, double>> restarts;
    const auto edit = [&](std::size_t first, std::size_t removed, const std::wstring& inserted)
    {
        text.replace(first, removed, inserted);
        ASSERT_EQ(graphics->UpdateCharacterEdges(text, *font, kScale, first, removed, inserted.size(), edges,
                                                 restarts),
                  S_OK);
        std::vector<float> whole;
        ASSERT_EQ(graphics->MeasureCharacterEdges(text, *font, kScale, whole), S_OK);
        ASSERT_EQ(edges, whole);
    };
    // Nothing measured before: the whole text is new.
    edit(0, 0, std::exchange(text, L""));
    // Where each edit falls, found in the text as it is by then.
    const auto end = [](const std::wstring& t)
    {
        return t.size();
    };
    const auto longLine = [](const std::wstring& t)
    {
        return t.rfind(L'\n') + 1;
    };
    const auto feed = [](const std::wstring& t)
    {
        return t.find(L'\n');
    };
    const struct
    {
        const char* what;
        std::function<std::size_t(const std::wstring&)> first;
        std::size_t removed;
        std::wstring inserted;
    } cases[] = {
        {"typed at the end", end, 0, L"x"},
        {"typed at the start", [](const std::wstring&) { return std::size_t{0}; }, 0, L"W"},
        {"deleted at the end", [](const std::wstring& t) { return t.size() - 1; }, 1, L""},
        {"typed deep in the long line", [&](const std::wstring& t) { return longLine(t) + 1300; }, 0,
         L"\u00E9"},
        {"replaced in the long line", [&](const std::wstring& t) { return longLine(t) + 600; }, 3, L"ab"},
        {"typed before a line feed", feed, 0, L"W"},
        {"the line feed removed", feed, 1, L""},
        {"a line feed typed", [&](const std::wstring& t) { return feed(t) - 5; }, 0, L"\n"},
        {"a selection across lines replaced", [&](const std::wstring& t) { return feed(t) - 20; }, 60,
         L"\U0001F600 x\n y"},
        {"pasted over the start", [](const std::wstring&) { return std::size_t{0}; }, 900,
         std::wstring(50, L'i') + L"\n" + std::wstring(2000, L'W')},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        edit(c.first(text), c.removed, c.inserted);
        if (HasFatalFailure())
            return;
    }
    // Random edits of every kind on the same kept edges.
    std::mt19937 random(20261216);
    const std::wstring pieces[] = {L"a",          L"W",  L"\n",   L"\u4E2D",
                                   L"\U0001F600", L"\r", L"ili ", L"Wide\nline "};
    for (int i = 0; i < 300; ++i)
    {
        SCOPED_TRACE(i);
        const std::size_t first = random() % (text.size() + 1);
        const std::size_t removed =
            random() % 3 == 0 ? 0 : random() % (std::min<std::size_t>(text.size() - first, 40) + 1);
        std::wstring inserted;
        for (std::size_t n = random() % 4; n-- > 0;)
            inserted += pieces[random() % std::size(pieces)];
        edit(first, removed, inserted);
        if (HasFatalFailure())
            return;
    }
    // Everything removed, then typed into again.
    edit(0, text.size(), L"");
    edit(0, 0, L"W");
}

// A long line drawn through a narrow clip leaves out the glyphs the clip hides, and only those:
// what shows is what the whole line draws there.
TEST(PlatformGraphicsText, ALineDrawnThroughANarrowClipShowsWhatTheWholeLineDrawsThere)
{
    std::wstring text;
    for (int i = 0; i < 60; ++i)
        text += L"Wi lx\r";
    text += L"\nsecond WWW line";
    const auto font = Arial(15);
    const RectF clip{70, 0, 37, 40};
    for (float shift : {0.0f, -123.4f, -851.7f})
    {
        SCOPED_TRACE(shift);
        Targets whole(180, 40);
        Targets clipped(180, 40);
        for (Targets* targets : {&whole, &clipped})
        {
            const auto graphics = On(*targets->owned);
            if (targets == &clipped)
            {
                ASSERT_EQ(graphics->SetClip(clip), S_OK);
            }
            ASSERT_EQ(graphics->DrawString(text, *font, {shift, 3, 0, 0}, *Solid(0xFF000000)), S_OK);
        }
        int ink = 0;
        for (std::int32_t y = 0; y < 40; ++y)
            for (std::int32_t x = 0; x < 180; ++x)
            {
                const bool inside = x >= clip.x && x < clip.x + clip.width;
                const NVDWORD expected = inside ? PixelOf(*whole.owned, x, y) : 0u;
                ink += expected != 0 ? 1 : 0;
                ASSERT_EQ(PixelOf(*clipped.owned, x, y), expected) << x << "," << y;
            }
        EXPECT_GT(ink, 20);
    }
}

// Glyphs too large to draw fail that drawing only: the graphics draws again afterwards. Glyphs
// too small to see draw nothing.
TEST(PlatformGraphicsText, AGlyphTooLargeToDrawFailsOnlyItsOwnDrawing)
{
    Targets targets(2, 2);
    for (Bitmap* target : targets.All())
    {
        SCOPED_TRACE(KindOf(*target));
        const auto graphics = On(*target);
        ASSERT_EQ(graphics->SetTransform(NV::Platform::Matrix(1e6f, 0, 0, 1e6f, 0, 0)), S_OK);
        EXPECT_EQ(graphics->DrawString(L"W", *Arial(30000), {0, 0, 0, 0}, *Solid(0xFF000000)), E_FAIL);
        ASSERT_EQ(graphics->SetTransform(NV::Platform::Matrix(1e-9f, 0, 0, 1e-9f, 0, 0)), S_OK);
        EXPECT_EQ(graphics->DrawString(L"W", *Arial(12), {0, 0, 0, 0}, *Solid(0xFF000000)), S_OK);
        ASSERT_EQ(graphics->ResetTransform(), S_OK);
        EXPECT_EQ(graphics->FillRectangle(*Solid(0xFF00FF00), {0, 0, 1, 1}), S_OK);
        EXPECT_EQ(PixelOf(*target, 0, 0), 0xFF00FF00u);
    }
}

TEST(PlatformGraphicsText, EmptyTextsAndBadRangesOrRectangles)
{
    Targets targets(4, 4);
    const auto graphics = On(*targets.owned);
    const auto font = Arial(12);
    const auto brush = Solid(0xFF000000);
    EXPECT_EQ(graphics->DrawString(L"", *font, {0, 0, 0, 0}, *brush), S_OK);
    const RectF empty = Measure(*graphics, L"abc", *font, {0, 0, 0, 0}, kTrailing, {1, 0});
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    RectF bounds;
    for (const CharacterRange range : {CharacterRange{-1, 1}, CharacterRange{0, -1}, CharacterRange{2, 2}})
        EXPECT_EQ(graphics->MeasureCharacterRanges(L"abc", *font, {0, 0, 0, 0}, 0, range, bounds),
                  E_INVALIDARG);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(graphics->DrawString(L"a", *font, {nan, 0, 0, 0}, *brush), E_INVALIDARG);
    EXPECT_EQ(graphics->MeasureCharacterRanges(L"a", *font, {0, nan, 0, 0}, 0, {0, 1}, bounds), E_INVALIDARG);
    EXPECT_EQ(Coverage(*targets.owned), std::vector<std::string>(4, "...."));
}
} // namespace
