// Label text layout: where lines are cut (fit counts at break characters, brackets, overlong
// words, blanks), the lines that wrapping gives and their properties on random text, placement
// of the lines by the alignments, which changes drop which cached results, and the sizes that
// controls ask for (height at a width, natural width, extent).
//
// Text is measured by a fake renderer with a fixed advance per character (10 pixels unless a
// test says otherwise), so widths are counts of characters; its line height is the font size.
#include "SkinModel/LFontText.h"
#include "Renderer/LD3D9Renderer.h"
#include "Renderer/LFont.h"
#include "Renderer/RendererServices.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
using NV::ConstRCPtr;
using NV::LFont;
using NV::LFontText;
using NV::RCPtr;
using String = NV::StringT<wchar_t, char>;

// Measures each character with its advance; reports the ink starting at xOffset, as renderers
// whose glyphs begin right of the origin do. Counts the strings it measures.
class LFixedAdvanceRenderer : public NV::LD3D9Renderer
{
public:
    // This is the per-character width used when a character has no entry in advances.
    float advance = 10.0f;
    // These are per-character widths that override advance, used for letters of uneven width.
    std::map<wchar_t, float> advances;
    // This value is reported as the x of the measured rectangle. GetFitCount and
    // PrefixScanFitCount then measure to x + width when it is nonzero.
    float xOffset = 0.0f;
    // The counter is mutable because MeasureString is const. Each call counts, including calls for
    // empty strings.
    mutable int measured = 0;

    NVRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, std::int32_t& lineHeight, std::int32_t& top,
                            std::int32_t& bottom) const override
    {
        // The line height is the font size truncated to an integer. For size 15 this gives
        // lineHeight 15, top -12 and bottom 3.
        lineHeight = static_cast<std::int32_t>(font->GetSize());
        top = -lineHeight + 3;
        bottom = 3;
        return S_OK;
    }

    NV::RectT<float> MeasureString(const String& text, const ConstRCPtr<LFont>& font) const override
    {
        ++measured;
        // An empty string returns an all-zero rectangle without looking at the font.
        if (text.IsEmpty())
            return {};
        float width = 0.0f;
        for (std::int32_t i = 0; i < text.GetLength(); ++i)
        {
            const auto found = advances.find(text.GetBuffer()[i]);
            // Widths add up per character. For example, "aWa" with W at 30 gives 10 + 30 + 10 =
            // 50.
            width += found != advances.end() ? found->second : advance;
        }
        // With no font the height is 0. This is how
        // LayoutWithoutRendererOrFontGivesEmptyRectangles gets line rectangles of zero height.
        const float height = font ? font->GetSize() : 0.0f;
        return {xOffset, -height, width, height};
    }
};

// The renderer is a global because the getter is a plain function pointer and cannot capture.
// SetUp replaces it with a fresh renderer for each test.
RCPtr<LFixedAdvanceRenderer> gRenderer;

ConstRCPtr<NV::LRenderer> CurrentRenderer()
{
    // This is handed to SetApplicationRendererGetter, and it answers null once TearDown has
    // cleared gRenderer.
    return gRenderer;
}

// Copying into std::wstring lets the tests compare against vector literals and print readable
// failures.
std::vector<std::wstring> ToVector(const LFontText::Lines& lines)
{
    std::vector<std::wstring> out;
    for (std::uint32_t i = 0; i < lines.GetCount(); ++i)
        out.emplace_back(lines.GetAt(i)->GetBuffer());
    return out;
}

class LFontTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gRenderer = NV::MakeRC<LFixedAdvanceRenderer>();
        // The previous getter is kept so that TearDown can restore it before the renderer is
        // released.
        mPrevious = NV::SetApplicationRendererGetter(&CurrentRenderer);
    }
    void TearDown() override
    {
        NV::SetApplicationRendererGetter(mPrevious);
        gRenderer = nullptr;
    }

    // Fonts keep the metrics they were first given, so this family is used by these tests only
    // and every renderer here answers the size as the line height.
    static ConstRCPtr<LFont> Font(float size = 15.0f) { return LFont::GetFont(L"FontTextTestFace", size, 0); }

    static RCPtr<LFontText> Text(const wchar_t* text, const ConstRCPtr<LFont>& font = Font())
    {
        // Passing nullptr as the font is how the no-font cases are built.
        return NV::MakeRC<LFontText>(String(text), font);
    }

    // This only sets wrapping and the box; nothing is laid out until Layout or a size query is
    // called.
    static RCPtr<LFontText> Wrapped(const wchar_t* text, std::int32_t width, std::int32_t height = 100)
    {
        RCPtr<LFontText> fontText = Text(text);
        fontText->SetWrap(true);
        fontText->SetBoxSize(width, height);
        return fontText;
    }

    static std::vector<std::wstring> Wrap(const wchar_t* text, std::int32_t width)
    {
        LFontText::Lines lines;
        // WrapText takes the renderer and width directly, so the wrap flag and the box size play
        // no part here.
        Text(text)->WrapText(gRenderer, width, lines);
        return ToVector(lines);
    }

    NV::ApplicationRendererGetter mPrevious = nullptr;
};

TEST_F(LFontTextTest, BreakListHoldsBlanksDashesAndFullwidthPunctuationButNoControlCharacters)
{
    const NV::Array<wchar_t>& list = LFontText::GetBreakList();
    // The exact count guards against entries being added to or removed from the list without the
    // tests below being updated.
    EXPECT_EQ(53u, list.GetCount());
    const auto contains = [&list](wchar_t ch)
    {
        for (std::uint32_t i = 0; i < list.GetCount(); ++i)
            if (*list.GetAt(i) == ch)
                return true;
        return false;
    };
    for (const wchar_t ch : {L' ', L'-', wchar_t(0x2010), wchar_t(0x2012), wchar_t(0x2014), wchar_t(0x2E3B),
                             wchar_t(0xFE63), wchar_t(0xFF01), wchar_t(0xFF20), wchar_t(0xFF3B),
                             wchar_t(0xFF40), wchar_t(0xFF5B), wchar_t(0xFF60)})
        EXPECT_TRUE(contains(ch)) << std::hex << static_cast<int>(ch);
    for (const wchar_t ch : {L'\t', L'\r', L'\n', L'a', L'(', wchar_t(0xFF00), wchar_t(0xFF21),
                             wchar_t(0xFF3A), wchar_t(0xFF41), wchar_t(0xFF61)})
        EXPECT_FALSE(contains(ch)) << std::hex << static_cast<int>(ch);
}

TEST_F(LFontTextTest, FitCountCutsAtTheLastBreakThatFitsOrWhereTheWidthEnds)
{
    struct Case
    {
        const wchar_t* text;
        std::int32_t width;
        std::int32_t count;
        const char* why;
    };
    // A prefix fits only if its measure is strictly below the width. For "hello world" at 75,
    // seven characters measure 70, so "hello w" fits, and the last break inside it, the space at
    // index 5, gives 6.
    const Case cases[] = {
        {L"abc", 31, 3, "all of it fits"},
        {L"abc", 30, 2, "a text exactly as wide as the box does not fit"},
        {L"", 0, 0, "nothing to fit"},
        {L"hello world", 75, 6, "the space ends the line"},
        {L"a b c d e", 65, 6, "the last space that fits wins"},
        {L"abcdefgh", 45, 4, "no break: cut after the last character that fits"},
        {L"ab-cdef", 55, 3, "a hyphen stays at the end of the line"},
        {L"ab\u2014cdef", 55, 3, "so does an em dash"},
        {L"ab\uFF0Ccdef", 55, 3, "and fullwidth punctuation"},
        {L"ab\tcdef", 55, 5, "a tab is no break"},
        {L"abc(def", 45, 3, "an opening bracket that would end the line moves to the next"},
        {L"abc[def", 45, 3, "also a square one"},
        {L"ab c(def", 55, 3, "the space before the bracket is the break"},
        {L"ab\uFF08cd", 45, 2, "a fullwidth opening parenthesis begins the next line"},
        {L"ab\uFF3Bcdef", 55, 2, "as does a fullwidth opening bracket found as the break"},
        {L"(abc", 15, 1, "a bracket alone on the line still takes it"},
        {L"\uFF08abcd", 35, 3, "a fullwidth bracket at the start is no place to break"},
        {L"abcdef", 5, 0, "not even the first character fits"},
        {L"abcdef", 0, 0, "a box of no width"},
        {L"abcdef", -20, 0, "a negative width"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.count, Text(L"")->GetFitCount(gRenderer, c.width, String(c.text))) << c.why;
}

TEST_F(LFontTextTest, FitCountMeasuresToTheRightEdgeOfTheInk)
{
    // Ink that starts 5 pixels right of the origin needs 35 pixels for three characters.
    gRenderer->xOffset = 5.0f;
    // At 32, "abc" measures 5 + 30 = 35, which does not fit, so two characters remain. At 36 it
    // clears.
    EXPECT_EQ(2, Text(L"")->GetFitCount(gRenderer, 32, L"abc"));
    EXPECT_EQ(3, Text(L"")->GetFitCount(gRenderer, 36, L"abc"));
    // Wide characters count by their own advance.
    gRenderer->xOffset = 0.0f;
    gRenderer->advances[L'W'] = 30.0f;
    // "aW" measures 40, below 45, while "aWa" measures 50.
    EXPECT_EQ(2, Text(L"")->GetFitCount(gRenderer, 45, L"aWa"));
}

TEST_F(LFontTextTest, FitCountWithoutARendererTakesTheWholeText)
{
    // With no renderer nothing is measured, so even a width of 1 takes all five characters.
    EXPECT_EQ(5, Text(L"")->GetFitCount(nullptr, 1, L"a b c"));
}

TEST_F(LFontTextTest, WrapTextCutsEachParagraphIntoLines)
{
    struct Case
    {
        const wchar_t* text;
        std::int32_t width;
        std::vector<std::wstring> lines;
    };
    // A break character stays on its line, and of a run of blanks only those inside the fit count
    // are kept. For example, "ab   cd" at 45 fits four characters and gives "ab  ". A trailing
    // newline adds no line, and \r is kept as an ordinary character.
    const Case cases[] = {
        {L"hello world", 110, {L"hello ", L"world"}},
        {L"hello world", 111, {L"hello world"}},
        {L"abcdefghij", 45, {L"abcd", L"efgh", L"ij"}},
        {L"abc(def", 45, {L"abc", L"(def"}},
        {L"ab-cdef", 55, {L"ab-", L"cdef"}},
        {L"ab   cd", 45, {L"ab  ", L"cd"}},
        {L"ab \t cd", 45, {L"ab ", L"cd"}},
        {L"ab\n\ncd", 100, {L"ab", L"", L"cd"}},
        {L"ab\n", 100, {L"ab"}},
        {L"", 100, {L""}},
        {L"abc    ", 45, {L"abc "}},
        {L"      ", 35, {L"   "}},
        {L"abc", 5, {L"a", L"b", L"c"}},
        {L"(abc", 15, {L"(", L"a", L"b", L"c"}},
        {L"ab cd\r\nef", 35, {L"ab ", L"cd\r", L"ef"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lines, Wrap(c.text, c.width))
            << "\"" << String(c.text).ToCharString().GetBuffer() << "\" at " << c.width;
}

// On random text: every line fits the box or is a single character, the lines are the text in
// order with only blanks left out between them, and no wrapped line starts with a blank.
// The line breaks as they were found by measuring every prefix of the rest of a paragraph from
// its start: the searches that replace that scan must give the same breaks, for texts of letters
// of different widths, brackets, dashes and blanks, at any width.
std::int32_t PrefixScanFitCount(const LFixedAdvanceRenderer& renderer, const ConstRCPtr<LFont>& font,
                                std::int32_t width, const std::wstring& text)
{
    const auto length = static_cast<std::int32_t>(text.size());
    const auto measured = [&](std::int32_t count)
    {
        const NV::RectT<float> bounds = renderer.MeasureString(String(text.substr(0, count).c_str()), font);
        // When the ink starts right of the origin, its right edge is what must fit, as in
        // FitCountMeasuresToTheRightEdgeOfTheInk.
        return bounds.x != 0.0f ? bounds.x + bounds.width : bounds.width;
    };
    // An empty text, or one strictly narrower than the width, is taken whole.
    if (length == 0 || static_cast<float>(width) > measured(length))
        return length;
    std::int32_t reaching = 1;
    // After the loop, reaching is the length of the shortest prefix that does not fit; the whole
    // text does not fit, so the loop stops at or before length.
    while (reaching < length && measured(reaching) < static_cast<float>(width))
        ++reaching;
    // lastFit is the index of the last character that fits, and -1 when not even the first does.
    // For "abcdefgh" at 45, reaching is 5 and lastFit is 3.
    const std::int32_t lastFit = reaching - 2;
    // The real break list is used, so the reference and the code under test share one set of break
    // characters.
    const auto isBreak = [](wchar_t ch)
    {
        const NV::Array<wchar_t>& list = LFontText::GetBreakList();
        for (std::uint32_t i = 0; i < list.GetCount(); ++i)
            if (*list.GetAt(i) == ch)
                return true;
        return false;
    };
    const auto opening = [](wchar_t ch)
    {
        return ch == L'(' || ch == L'[' || ch == L'{' || ch == 0xFF08 || ch == 0xFF3B || ch == 0xFF5B;
    };
    // The scan goes back from lastFit to the nearest break. An opening bracket found as the break
    // cuts before itself, so it starts the next line; at index 0 that is no cut, and the loop
    // leaves for the width cut below. Any other break stays on the current line.
    for (std::int32_t i = lastFit; i >= 0; --i)
    {
        if (!isBreak(text[static_cast<std::size_t>(i)]))
            continue;
        if (opening(text[static_cast<std::size_t>(i)]))
        {
            if (i > 0)
                return i;
            break;
        }
        return i + 1;
    }
    // Here no break was used. An opening bracket at the cut still moves to the next line: in
    // "abc(def" at 45, lastFit is 3, the "(", which is not in the break list, so the result is 3.
    if (lastFit > 0 && opening(text[static_cast<std::size_t>(lastFit)]))
        return lastFit;
    // The cut falls after the last character that fits, which gives 0 when lastFit is -1.
    return lastFit + 1;
}

std::vector<std::wstring> PrefixScanWrap(const LFixedAdvanceRenderer& renderer, const ConstRCPtr<LFont>& font,
                                         std::int32_t width, const std::wstring& text)
{
    // The text is split on \n. A trailing \n adds no paragraph, but an empty text still yields one
    // empty paragraph.
    std::vector<std::wstring> paragraphs(1);
    for (const wchar_t ch : text)
        if (ch == L'\n')
            paragraphs.emplace_back();
        else
            paragraphs.back() += ch;
    if (paragraphs.size() > 1 && paragraphs.back().empty())
        paragraphs.pop_back();
    const auto blank = [](wchar_t ch)
    {
        return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n';
    };
    std::vector<std::wstring> lines;
    for (std::wstring rest : paragraphs)
    {
        // Each line takes at least one character, so wrapping always moves forward. For an empty
        // paragraph, substr gives an empty line.
        auto n = static_cast<std::size_t>(std::max(PrefixScanFitCount(renderer, font, width, rest), 1));
        std::wstring line = rest.substr(0, n);
        while (n < rest.size())
        {
            std::size_t skip = n;
            while (skip < rest.size() && blank(rest[skip]))
                ++skip;
            // When only blanks follow the cut, they are dropped and the current line is the
            // paragraph's last. For example, "abc    " at 45 gives just "abc ".
            if (skip == rest.size())
                break;
            // The rest restarts at the next non-blank character, so the next fit count is measured
            // from the start of the new line.
            rest = rest.substr(skip);
            lines.push_back(line);
            n = static_cast<std::size_t>(std::max(PrefixScanFitCount(renderer, font, width, rest), 1));
            line = rest.substr(0, n);
        }
        lines.push_back(line);
    }
    return lines;
}

TEST_F(LFontTextTest, TheBreaksAreThoseOfMeasuringEveryPrefix)
{
    // Repeated letters weight the draw. The alphabet mixes narrow and wide letters, blanks,
    // dashes, brackets and newlines.
    const std::wstring alphabet = L"iiilllaaaWWM     --(([\t\r\n\u2014\uFF08\uFF0C";
    std::mt19937 random(6120);
    for (int round = 0; round < 600; ++round)
    {
        // Letters of their own widths, and ink that may start right of the origin.
        gRenderer->advances = {{L'i', 3.0f},  {L'l', 4.0f},  {L'W', 17.0f},
                               {L'M', 15.0f}, {L'\r', 0.0f}, {L' ', 5.0f}};
        // The default advance varies from 5 to 12 per round, and every third round the ink starts
        // 2 pixels right of the origin.
        gRenderer->advance = static_cast<float>(5 + random() % 8);
        gRenderer->xOffset = round % 3 == 0 ? 2.0f : 0.0f;
        std::wstring text;
        const int length = static_cast<int>(random() % 120);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        // Widths run from -5 to 154, so zero and negative widths are tested too.
        const auto width = static_cast<std::int32_t>(random() % 160) - 5;
        SCOPED_TRACE(::testing::Message() << "round " << round << " width " << width);
        EXPECT_EQ(PrefixScanFitCount(*gRenderer, Font(), width, text),
                  Text(L"")->GetFitCount(gRenderer, width, String(text.c_str())));
        EXPECT_EQ(PrefixScanWrap(*gRenderer, Font(), width, text), Wrap(text.c_str(), width));
    }
}

TEST_F(LFontTextTest, WrappedLinesFitAndRejoinToTheText)
{
    const std::wstring alphabet = L"aaaabbbc   --(\t\n\uFF08\uFF0C";
    std::mt19937 random(2024);
    const auto isBlank = [](wchar_t ch)
    {
        return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n';
    };
    for (int round = 0; round < 400; ++round)
    {
        std::wstring text;
        const int length = static_cast<int>(random() % 40);
        for (int i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        const auto width = static_cast<std::int32_t>(random() % 120) - 5;
        SCOPED_TRACE(::testing::Message() << "round " << round << " width " << width);
        const std::vector<std::wstring> lines = Wrap(text.c_str(), width);

        std::vector<std::wstring> paragraphs(1);
        for (const wchar_t ch : text)
            if (ch == L'\n')
                paragraphs.emplace_back();
            else
                paragraphs.back() += ch;
        if (paragraphs.size() > 1 && paragraphs.back().empty())
            paragraphs.pop_back();

        // Each paragraph takes the lines that spell it, with the blanks at the cuts skipped.
        std::size_t next = 0;
        for (const std::wstring& paragraph : paragraphs)
        {
            std::size_t at = 0;
            do
            {
                ASSERT_LT(next, lines.size()) << "too few lines";
                const std::wstring& line = lines[next++];
                // This test never changes the renderer, so each character is 10 wide. A
                // single-character line is exempt, because it is forced even when it does not fit.
                EXPECT_TRUE(line.size() <= 1 ||
                            10.0f * static_cast<float>(line.size()) < static_cast<float>(width))
                    << "line " << next - 1 << " too wide";
                // Each line must be exactly the next piece of its paragraph, starting at at.
                ASSERT_EQ(line, paragraph.substr(at, line.size())) << "line " << next - 1;
                // Only lines after a cut are checked for a leading blank; the first line of a
                // paragraph may begin with one.
                if (at > 0)
                {
                    ASSERT_FALSE(line.empty()) << "line " << next - 1;
                    EXPECT_FALSE(isBlank(line.front())) << "line " << next - 1;
                }
                at += line.size();
                // The blanks skipped at a cut match those the wrapper drops. Because the loop is
                // do-while, an empty paragraph still consumes its one empty line.
                while (at < paragraph.size() && isBlank(paragraph[at]))
                    ++at;
            } while (at < paragraph.size());
        }
        EXPECT_EQ(next, lines.size()) << "lines left over";
    }
}

TEST_F(LFontTextTest, UnwrappedLinesAreTheParagraphs)
{
    struct Case
    {
        const wchar_t* text;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {L"ab\ncd", {L"ab", L"cd"}},
        {L"ab\n", {L"ab"}},
        {L"ab\n\ncd", {L"ab", L"", L"cd"}},
        {L"", {L""}},
        {L"\n", {L""}},
        {L"ab\r\ncd", {L"ab\r", L"cd"}},
        {L"a very long line that is not wrapped", {L"a very long line that is not wrapped"}},
    };
    for (const Case& c : cases)
    {
        RCPtr<LFontText> text = Text(c.text);
        // The box is narrower than the text, but without wrapping the width has no effect.
        text->SetBoxSize(20, 20);
        EXPECT_EQ(c.lines.size(), text->Layout());
        EXPECT_EQ(c.lines, ToVector(text->GetLines()));
        EXPECT_EQ(text->GetLines().GetCount(), text->GetLineRects().GetCount());
    }
}

TEST_F(LFontTextTest, LinesArePlacedByTheAlignments)
{
    struct Case
    {
        const wchar_t* text;
        float xAlignment;
        float yAlignment;
        std::vector<NV::RectT<float>> rects;
    };
    // Box 50 x 40, line height 15.
    const Case cases[] = {
        {L"abc", 0.0f, 0.0f, {{0, 0, 30, 15}}},
        {L"abc", 0.0f, 0.5f, {{0, 12.5f, 30, 15}}},
        {L"abc", 0.5f, 1.0f, {{10, 25, 30, 15}}},
        {L"abc\na", 1.0f, 0.0f, {{20, 0, 30, 15}, {40, 15, 10, 15}}},
        {L"abcdefgh\nab", 1.0f, 0.5f, {{-30, 5, 80, 15}, {30, 20, 20, 15}}},
        {L"a\nb\nc\nd", 0.0f, 1.0f, {{0, -20, 10, 15}, {0, -5, 10, 15}, {0, 10, 10, 15}, {0, 25, 10, 15}}},
        {L"ab\n\nab", 0.5f, 0.0f, {{15, 0, 20, 15}, {25, 15, 0, 0}, {15, 30, 20, 15}}},
    };
    for (const Case& c : cases)
    {
        RCPtr<LFontText> text = Text(c.text);
        text->SetBoxSize(50, 40);
        text->SetAlignment(c.xAlignment, c.yAlignment);
        ASSERT_EQ(c.rects.size(), text->Layout());
        for (std::size_t i = 0; i < c.rects.size(); ++i)
            EXPECT_EQ(c.rects[i], *text->GetLineRects().GetAt(static_cast<std::uint32_t>(i)))
                << String(c.text).ToCharString().GetBuffer() << " line " << i;
    }
}

TEST_F(LFontTextTest, WrappedLayoutUsesTheBoxWidth)
{
    // At 65, six characters measure 60 and fit, so each line ends at the last space that fits.
    RCPtr<LFontText> text = Wrapped(L"hello big world", 65, 45);
    text->SetAlignment(1.0f, 0.0f);
    ASSERT_EQ(3u, text->Layout());
    EXPECT_EQ((std::vector<std::wstring>{L"hello ", L"big ", L"world"}), ToVector(text->GetLines()));
    // Each line ends at the box's right edge, its trailing space included.
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        const NV::RectT<float>& rect = *text->GetLineRects().GetAt(i);
        EXPECT_FLOAT_EQ(65.0f, rect.x + rect.width);
        EXPECT_FLOAT_EQ(15.0f * static_cast<float>(i), rect.y);
    }
}

TEST_F(LFontTextTest, ChangesDropOnlyTheLayoutTheyMakeStale)
{
    struct Case
    {
        const char* what;
        std::function<NVRESULT(LFontText&)> change;
        std::function<NVRESULT(LFontText&)> same;
        bool dropsLines;
    };
    const Case cases[] = {
        {"text", [](LFontText& t) { return t.SetText(L"other words"); },
         [](LFontText& t) { return t.SetText(String(L"hello world")); }, true},
        {"font", [](LFontText& t) { return t.SetFont(Font(16.0f)); },
         [](LFontText& t) { return t.SetFont(Font()); }, true},
        {"wrap", [](LFontText& t) { return t.SetWrap(false); }, [](LFontText& t) { return t.SetWrap(true); },
         true},
        {"box width", [](LFontText& t) { return t.SetBoxSize(90, 40); },
         [](LFontText& t) { return t.SetBoxSize(70, 40); }, true},
        {"box height", [](LFontText& t) { return t.SetBoxSize(70, 41); },
         [](LFontText& t) { return t.SetBoxSize(70, 40); }, true},
        {"alignment", [](LFontText& t) { return t.SetAlignment(0.5f, 1.0f); },
         [](LFontText& t) { return t.SetAlignment(0.0f, 0.0f); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // At 70, "hello w" measures exactly 70 and does not fit, so the text wraps as "hello " and
        // "world".
        RCPtr<LFontText> text = Wrapped(L"hello world", 70, 40);
        ASSERT_EQ(2u, text->Layout());

        // Setting a value equal to the current one returns S_FALSE and leaves both the lines and
        // the rectangles in place.
        EXPECT_EQ(S_FALSE, c.same(*text));
        EXPECT_EQ(2u, text->GetLines().GetCount());
        EXPECT_EQ(2u, text->GetLineRects().GetCount());

        EXPECT_EQ(S_OK, c.change(*text));
        // Every change drops the line rectangles, but only the changes that can move the cuts drop
        // the lines.
        EXPECT_EQ(c.dropsLines ? 0u : 2u, text->GetLines().GetCount());
        EXPECT_EQ(0u, text->GetLineRects().GetCount());

        // Laying out again measures only what was dropped: with the lines kept, one measurement
        // per line rectangle and no wrapping.
        gRenderer->measured = 0;
        const std::uint32_t count = text->Layout();
        EXPECT_EQ(text->GetLines().GetCount(), text->GetLineRects().GetCount());
        if (!c.dropsLines)
        {
            EXPECT_EQ(static_cast<int>(count), gRenderer->measured);
            // For "hello ", which is 60 wide, at x alignment 0.5 in a 70-wide box, two lines of 15
            // sit at the bottom of a box 40 high.
            EXPECT_FLOAT_EQ((70.0f - 60.0f) * 0.5f, text->GetLineRects().GetAt(0)->x);
            EXPECT_FLOAT_EQ(40.0f - 30.0f, text->GetLineRects().GetAt(0)->y);
        }

        // A layout that is current measures nothing.
        gRenderer->measured = 0;
        EXPECT_EQ(count, text->Layout());
        EXPECT_EQ(0, gRenderer->measured);
    }
}

TEST_F(LFontTextTest, HeightForWidthCountsTheLinesAtThatWidthWithoutTouchingTheLayout)
{
    RCPtr<LFontText> text = Wrapped(L"hello big world", 200, 40);
    ASSERT_EQ(1u, text->Layout());
    // At 65 the text wraps into three lines. At 100 "hello " is cut, because "hello big " is
    // exactly 100 wide, so two lines remain. At 200 it fits on one.
    EXPECT_EQ(45, text->GetHeightForWidth(65));
    EXPECT_EQ(30, text->GetHeightForWidth(100));
    EXPECT_EQ(15, text->GetHeightForWidth(200));
    // One character a line; the blanks at the cuts take none.
    EXPECT_EQ(13 * 15, text->GetHeightForWidth(0));
    EXPECT_EQ((std::vector<std::wstring>{L"hello big world"}), ToVector(text->GetLines()));
    EXPECT_EQ(1u, text->GetLineRects().GetCount());

    // Unwrapped text has its paragraphs whatever the width.
    RCPtr<LFontText> plain = Text(L"a\nb c d e");
    EXPECT_EQ(30, plain->GetHeightForWidth(5));
    // With no font the height is 0, whatever the text.
    EXPECT_EQ(0, Text(L"a\nb", nullptr)->GetHeightForWidth(5));
}

TEST_F(LFontTextTest, NaturalWidthIsTheWidestParagraphRoundedUpPastAHundredth)
{
    struct Case
    {
        const wchar_t* text;
        float advance;
        std::int32_t width;
    };
    // Wrapping and the box are ignored, and the widest paragraph is measured. 10.5 * 3 = 31.5
    // rounds up to 32. 10.004 is within a hundredth of 10 and stays 10, while 10.02 becomes 11.
    const Case cases[] = {
        {L"ab\nabcd\nabc", 10.0f, 40},
        {L"a b c d e f g h i j", 10.0f, 190},
        {L"", 10.0f, 0},
        {L"abcd", 10.5f, 42},
        {L"abc", 10.5f, 32},
        {L"a", 10.004f, 10},
        {L"a", 10.02f, 11},
    };
    for (const Case& c : cases)
    {
        gRenderer->advance = c.advance;
        RCPtr<LFontText> text = Text(c.text);
        text->SetWrap(true);
        text->SetBoxSize(5, 5);
        EXPECT_EQ(c.width, text->GetNaturalWidth()) << String(c.text).ToCharString().GetBuffer();
    }
    EXPECT_EQ(0, Text(L"abc", nullptr)->GetNaturalWidth());
}

TEST_F(LFontTextTest, ExtentSpansTheLinesAndTheBoxOrigin)
{
    struct Case
    {
        const wchar_t* text;
        std::int32_t boxWidth;
        std::int32_t boxHeight;
        float xAlignment;
        float yAlignment;
        NV::SizeT<std::int32_t> extent;
    };
    // The extent covers the box origin and every line rectangle. For "ab" at 0.5, the line spans x
    // 40 to 60 and y 42.5 to 57.5, so the extent is {60, 58}. For "", the zero-height line sits at
    // y = 10 - 15 = -5, which gives a height of 5.
    const Case cases[] = {
        {L"ab", 100, 100, 0.0f, 0.0f, {20, 15}},   {L"ab", 100, 100, 1.0f, 1.0f, {100, 100}},
        {L"ab", 100, 100, 0.5f, 0.5f, {60, 58}},   {L"abcdefgh\nab", 50, 30, 1.0f, 0.0f, {80, 30}},
        {L"abcdef", 20, 10, 0.5f, 0.5f, {60, 15}}, {L"", 10, 10, 1.0f, 1.0f, {10, 5}},
    };
    for (const Case& c : cases)
    {
        RCPtr<LFontText> text = Text(c.text);
        text->SetBoxSize(c.boxWidth, c.boxHeight);
        text->SetAlignment(c.xAlignment, c.yAlignment);
        EXPECT_EQ(c.extent, text->GetExtent()) << String(c.text).ToCharString().GetBuffer();
    }
}

TEST_F(LFontTextTest, ExtentLimitsEachSideAndRoundsHalfAwayFromZero)
{
    gRenderer->advance = 10.5f;
    RCPtr<LFontText> text = Text(L"abc");
    // 31.5 rounds away from zero to 32.
    EXPECT_EQ((NV::SizeT<std::int32_t>{32, 15}), text->GetExtent());

    gRenderer->advance = 1.0e7f;
    RCPtr<LFontText> huge = Text(L"ab");
    // A measured width of 2.0e7 is limited to 8388608.
    EXPECT_EQ((NV::SizeT<std::int32_t>{8388608, 15}), huge->GetExtent());
}

TEST_F(LFontTextTest, LayoutWithoutRendererOrFontGivesEmptyRectangles)
{
    RCPtr<LFontText> noFont = Text(L"ab\ncd", nullptr);
    noFont->SetAlignment(0.0f, 1.0f);
    noFont->SetBoxSize(50, 40);
    ASSERT_EQ(2u, noFont->Layout());
    // With no font each rectangle has zero height, but the width is still measured as 20. With y
    // alignment 1 and a block height of 0, both lines sit at y 40.
    EXPECT_EQ((NV::RectT<float>{0, 40, 20, 0}), *noFont->GetLineRects().GetAt(1));

    NV::SetApplicationRendererGetter(nullptr);
    RCPtr<LFontText> noRenderer = Wrapped(L"hello world\nagain", 20, 40);
    ASSERT_EQ(2u, noRenderer->Layout());
    // With no renderer the fit count takes each paragraph whole, so nothing wraps despite the
    // width of 20.
    EXPECT_EQ((std::vector<std::wstring>{L"hello world", L"again"}), ToVector(noRenderer->GetLines()));
    EXPECT_EQ((NV::RectT<float>{0, 0, 0, 0}), *noRenderer->GetLineRects().GetAt(0));
    EXPECT_EQ(0, noRenderer->GetNaturalWidth());
}
} // namespace
