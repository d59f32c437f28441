#pragma once
// LFontText: the label text of a look with its font and its layout inside a text box. The text
// is cut into lines at line feeds and, with wrapping on, wherever a line would overflow the box
// width; each line is measured and placed by the box size and two alignment factors (0 left or
// top, 0.5 centre, 1 right or bottom). Controls also ask it, without disturbing the layout, for
// the height the text needs at a width and for its width when nothing is wrapped.
//
// Layout is the expensive part (wrapping measures every prefix of a line), so its results are
// kept: the lines until the text, font, wrap flag or box size changes, the line rectangles also
// until an alignment changes. The setters drop exactly what a change makes stale.
//
// Measuring uses the application's renderer (RendererServices.h) with the text's font. Without
// a renderer text measures as nothing, so it is not wrapped and its lines are empty rectangles;
// without a font the renderer measures with the empty font and the line height is 0. Neither
// fails, and the text is laid out again once an input changes.
//
// UI thread only; nothing is locked.
#include "ObjectBase/RCPtr.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/StringArrayT.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LFont;
class LMeasurementRenderer;

class LFontText : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;
    using Lines = StringArrayT<wchar_t, char>;

    // Wrap off, both alignments 0, a box of 0 by 0, nothing laid out.
    LFontText(const String& text, const ConstRCPtr<LFont>& font);

    // The characters after which a wrapped line may end: blanks, hyphens and dashes and the
    // fullwidth punctuation. Tab, carriage return and line feed are not among them.
    static const Array<wchar_t>& GetBreakList();

    // The setters answer 0 when the value changed (and the stale layout was dropped), 1 when it
    // was already the value. Fonts are interned, so a font is the same exactly when the object is.
    NVRESULT SetText(const String& text);
    NVRESULT SetFont(const ConstRCPtr<LFont>& font);
    NVRESULT SetWrap(bool wrap);
    NVRESULT SetBoxSize(std::int32_t width, std::int32_t height);
    NVRESULT SetAlignment(float xAlignment, float yAlignment);

    const String& GetText() const { return mText; }
    const ConstRCPtr<LFont>& GetFont() const { return mFont; }
    float GetXAlignment() const { return mXAlignment; }
    float GetYAlignment() const { return mYAlignment; }
    bool GetWrap() const { return mWrap; }
    std::int32_t GetBoxWidth() const { return mBoxWidth; }
    std::int32_t GetBoxHeight() const { return mBoxHeight; }
    // The kept layout; empty until Layout has run since the last change.
    const Lines& GetLines() const { return mLines; }
    // One rectangle per line (x, y, width, height) relative to the text box.
    const Array<RectT<float>>& GetLineRects() const { return mLineRects; }

    // Lays the text out where the kept layout is stale; the number of line rectangles (at least
    // 1: an empty text is one empty line).
    std::uint32_t Layout();

    // The text's lines at the width: each paragraph (the text between line feeds) is cut into
    // lines of GetFitCount characters; the blanks at a cut stay at the end of the line, the next
    // line starts at the next character that is not a blank, and blanks left over at the end of
    // a paragraph make no line of their own. Every line takes at least one character, so that
    // text wider than the box is still cut and the wrapping ends.
    void WrapText(const ConstRCPtr<LMeasurementRenderer>& renderer, std::int32_t width, Lines& lines) const;
    // How many leading characters of the text go on a line of the width: all of them when they
    // fit; otherwise up to and including the last break character that fits, or, when none
    // does, the characters that fit (an opening bracket that would end such a line goes to the
    // next one). 0 only when not even the first character fits. Without a renderer nothing can
    // be measured, and the whole text is answered.
    std::int32_t GetFitCount(const ConstRCPtr<LMeasurementRenderer>& renderer, std::int32_t width,
                             const String& text) const;

    // The height of the text laid out at the width (wrapped when wrap is on): the line height
    // times the number of lines; 0 without a font. The kept layout is neither used nor changed.
    std::int32_t GetHeightForWidth(std::int32_t width) const;
    // The width of the widest line when nothing is wrapped, rounded up when at least 0.01 over a
    // whole pixel; 0 without a font.
    std::int32_t GetNaturalWidth() const;
    // The size of the laid-out text together with the box origin: the bounds of (0, 0) and every
    // line rectangle, each side limited to 2^23 and rounded half away from zero.
    SizeT<std::int32_t> GetExtent();

private:
    // GetFitCount for the text from the position start on.
    std::int32_t FitCount(const ConstRCPtr<LMeasurementRenderer>& renderer, std::int32_t width,
                          const String& text, std::int32_t start) const;

    // The lines for a width without touching the kept layout.
    void LinesFor(std::int32_t width, Lines& lines) const;
    // Bounds of a line drawn with the text's font; empty without a renderer.
    RectT<float> Measure(const ConstRCPtr<LMeasurementRenderer>& renderer, const String& text) const;
    // The line height of the font; 0 without one.
    std::int32_t GetLineHeight() const;
    void DropLines();

    String mText;
    ConstRCPtr<LFont> mFont;
    float mXAlignment = 0.0f;
    float mYAlignment = 0.0f;
    bool mWrap = false;
    std::int32_t mBoxWidth = 0;
    std::int32_t mBoxHeight = 0;
    Lines mLines;
    Array<RectT<float>> mLineRects;
};
} // namespace NV
