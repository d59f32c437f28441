#include "SkinModel/LFontText.h"

#include "Renderer/LFont.h"
#include "Renderer/LRenderer.h"
#include "Renderer/RendererServices.h"

#include <algorithm>

namespace NV
{
namespace
{
// The right edge of measured text: renderers that start the ink to the right of the origin
// report that offset in x, and the line takes room up to x + width.
float MeasuredWidth(const RectT<float>& bounds)
{
    return bounds.x != 0.0f ? bounds.x + bounds.width : bounds.width;
}

bool IsBlank(wchar_t ch)
{
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n';
}

// An opening bracket belongs with what it opens, so a line never ends with one when it can be
// moved to the start of the next line.
bool IsOpeningBracket(wchar_t ch)
{
    return ch == L'(' || ch == L'[' || ch == L'{' || ch == 0xFF08 || ch == 0xFF3B || ch == 0xFF5B;
}

bool IsBreakCharacter(wchar_t ch)
{
    const Array<wchar_t>& list = LFontText::GetBreakList();
    for (std::uint32_t i = 0; i < list.GetCount(); ++i)
        if (*list.GetAt(i) == ch)
            return true;
    return false;
}

ConstRCPtr<LMeasurementRenderer> ApplicationMeasurer()
{
    return GetApplicationRenderer();
}

// The lines of a text cut only at its line feeds: a trailing line feed ends the last line
// without starting another, and an empty text is one empty line.
void SplitAtLineFeeds(const StringT<wchar_t, char>& text, StringArrayT<wchar_t, char>& lines)
{
    text.SplitInto(lines, L"\n", false);
}
} // namespace

LFontText::LFontText(const String& text, const ConstRCPtr<LFont>& font) : mText(text), mFont(font)
{
    GetBreakList();
}

const Array<wchar_t>& LFontText::GetBreakList()
{
    static const Array<wchar_t> list = []
    {
        Array<wchar_t> characters;
        for (const wchar_t ch : {L' ', wchar_t(0x2012), wchar_t(0x2013), wchar_t(0x2014), wchar_t(0x2E3A),
                                 wchar_t(0x2E3B), L'-', wchar_t(0x2010), wchar_t(0xFE63)})
            characters.Append(ch);
        // The fullwidth punctuation, both ends of each range included.
        const wchar_t ranges[][2] = {{0xFF01, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF60}};
        for (const auto& range : ranges)
            for (wchar_t ch = range[0]; ch <= range[1]; ++ch)
                characters.Append(ch);
        return characters;
    }();
    return list;
}

void LFontText::DropLines()
{
    mLines.Clear();
    mLineRects.Clear();
}

NVRESULT LFontText::SetText(const String& text)
{
    if (!mText.IsDifferent(text))
        return S_FALSE;
    mText = text;
    DropLines();
    return S_OK;
}

NVRESULT LFontText::SetFont(const ConstRCPtr<LFont>& font)
{
    if (mFont == font)
        return S_FALSE;
    mFont = font;
    DropLines();
    return S_OK;
}

NVRESULT LFontText::SetWrap(bool wrap)
{
    if (mWrap == wrap)
        return S_FALSE;
    mWrap = wrap;
    DropLines();
    return S_OK;
}

NVRESULT LFontText::SetBoxSize(std::int32_t width, std::int32_t height)
{
    if (mBoxWidth == width && mBoxHeight == height)
        return S_FALSE;
    mBoxWidth = width;
    mBoxHeight = height;
    DropLines();
    return S_OK;
}

NVRESULT LFontText::SetAlignment(float xAlignment, float yAlignment)
{
    if (mXAlignment == xAlignment && mYAlignment == yAlignment)
        return S_FALSE;
    mXAlignment = xAlignment;
    mYAlignment = yAlignment;
    // The lines do not depend on where they are placed.
    mLineRects.Clear();
    return S_OK;
}

RectT<float> LFontText::Measure(const ConstRCPtr<LMeasurementRenderer>& renderer, const String& text) const
{
    return renderer ? renderer->MeasureString(text, mFont) : RectT<float>{};
}

std::int32_t LFontText::GetLineHeight() const
{
    return mFont ? mFont->GetLineHeight() : 0;
}

std::int32_t LFontText::GetFitCount(const ConstRCPtr<LMeasurementRenderer>& renderer, std::int32_t width,
                                    const String& text) const
{
    return FitCount(renderer, width, text, 0);
}

std::int32_t LFontText::FitCount(const ConstRCPtr<LMeasurementRenderer>& renderer, std::int32_t width,
                                 const String& text, std::int32_t start) const
{
    const std::int32_t length = text.GetLength() - start;
    if (!renderer || length <= 0)
        return std::max(length, 0);
    const auto target = static_cast<float>(width);
    const auto reaches = [&](std::int32_t count)
    {
        return MeasuredWidth(Measure(renderer, text.Mid(start, count))) >= target;
    };

    // The shortest prefix that reaches the width. Longer prefixes are never narrower, so it is
    // found by doubling the prefix until one reaches the width and then halving the interval
    // between the last two: each line costs about twice its own length in measured characters,
    // instead of the whole rest of its paragraph and every prefix of the line.
    std::int32_t below = 0;
    std::int32_t reaching = 1;
    while (!reaches(reaching))
    {
        if (reaching == length)
            return length; // the whole text fits
        below = reaching;
        reaching = reaching > length / 2 ? length : reaching * 2;
    }
    while (reaching - below > 1)
    {
        const std::int32_t middle = below + (reaching - below) / 2;
        if (reaches(middle))
            reaching = middle;
        else
            below = middle;
    }
    const std::int32_t lastFit = reaching - 2;

    const wchar_t* units = text.GetBuffer() + start;
    for (std::int32_t i = lastFit; i >= 0; --i)
    {
        if (!IsBreakCharacter(units[i]))
            continue;
        // A break at an opening bracket ends the line before it; at the very start that would
        // leave an empty line, so look no further and cut where the width does.
        if (IsOpeningBracket(units[i]))
        {
            if (i > 0)
                return i;
            break;
        }
        return i + 1;
    }
    if (lastFit > 0 && IsOpeningBracket(units[lastFit]))
        return lastFit;
    return lastFit + 1;
}

void LFontText::WrapText(const ConstRCPtr<LMeasurementRenderer>& renderer, std::int32_t width,
                         Lines& lines) const
{
    lines.Clear();
    Lines paragraphs;
    SplitAtLineFeeds(mText, paragraphs);
    for (std::uint32_t p = 0; p < paragraphs.GetCount(); ++p)
    {
        // The paragraph is walked by position: the rest of it is never copied.
        const String& paragraph = *paragraphs.GetAt(p);
        const std::int32_t total = paragraph.GetLength();
        const wchar_t* units = paragraph.GetBuffer();
        std::int32_t start = 0;
        // Text whose first character alone overflows the box still has to move on: that
        // character takes a line of its own.
        std::int32_t n = std::max(FitCount(renderer, width, paragraph, start), 1);
        while (start + n < total)
        {
            std::int32_t next = start + n;
            while (next < total && IsBlank(units[next]))
                ++next;
            // Blanks that merely end the paragraph make no line of their own.
            if (next == total)
                break;
            lines.Append(paragraph.Mid(start, n));
            start = next;
            n = std::max(FitCount(renderer, width, paragraph, start), 1);
        }
        lines.Append(start == 0 && n >= total ? paragraph : paragraph.Mid(start, std::min(n, total - start)));
    }
}

void LFontText::LinesFor(std::int32_t width, Lines& lines) const
{
    if (mWrap)
        WrapText(ApplicationMeasurer(), width, lines);
    else
        SplitAtLineFeeds(mText, lines);
}

std::uint32_t LFontText::Layout()
{
    if (mLines.GetCount() == 0)
        LinesFor(mBoxWidth, mLines);
    if (mLineRects.GetCount() == 0)
    {
        if (mLines.GetCount() == 0)
            mLines.Append(String());
        const std::uint32_t count = mLines.GetCount();
        const auto lineHeight = static_cast<std::uint32_t>(GetLineHeight());
        const float firstY =
            (static_cast<float>(mBoxHeight) - static_cast<float>(lineHeight * count)) * mYAlignment;
        const ConstRCPtr<LMeasurementRenderer> renderer = ApplicationMeasurer();
        for (std::uint32_t i = 0; i < count; ++i)
        {
            const RectT<float> bounds = Measure(renderer, *mLines.GetAt(i));
            const float width = MeasuredWidth(bounds);
            mLineRects.Append({(static_cast<float>(mBoxWidth) - width) * mXAlignment,
                               static_cast<float>(lineHeight * i) + firstY, width, bounds.height});
        }
    }
    return mLineRects.GetCount();
}

std::int32_t LFontText::GetHeightForWidth(std::int32_t width) const
{
    if (!mFont)
        return 0;
    Lines lines;
    LinesFor(width, lines);
    return SaturateToInt32(static_cast<double>(GetLineHeight()) * lines.GetCount());
}

std::int32_t LFontText::GetNaturalWidth() const
{
    if (!mFont)
        return 0;
    Lines lines;
    SplitAtLineFeeds(mText, lines);
    const ConstRCPtr<LMeasurementRenderer> renderer = ApplicationMeasurer();
    float widest = 0.0f;
    for (std::uint32_t i = lines.GetCount(); i-- > 0;)
        widest = std::max(widest, MeasuredWidth(Measure(renderer, *lines.GetAt(i))));
    return TruncToInt32(static_cast<double>(widest) + 0.99);
}

SizeT<std::int32_t> LFontText::GetExtent()
{
    Layout();
    // Start from the empty rectangle at the origin, so the box's corner is always inside.
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    for (std::uint32_t i = 0; i < mLineRects.GetCount(); ++i)
    {
        const RectT<float>& rect = *mLineRects.GetAt(i);
        left = std::min(left, static_cast<double>(rect.x));
        top = std::min(top, static_cast<double>(rect.y));
        right = std::max(right, static_cast<double>(rect.x) + rect.width);
        bottom = std::max(bottom, static_cast<double>(rect.y) + rect.height);
    }
    constexpr double limit = 8388608.0;
    return {RoundToInt32(std::clamp(right - left, -limit, limit)),
            RoundToInt32(std::clamp(bottom - top, -limit, limit))};
}
} // namespace NV
