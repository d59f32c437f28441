// LTextBox, editing: the text and its notifications, the geometry of characters and the caret,
// the caret and selection model, word movement, typed characters, the key chords and the mouse.
// The looks, the caret's drawing and blink, focus, validation and the edit requests are in
// LTextBoxDisplay.cpp.
#include "Controls/LTextBox.h"

#include "ControlBase/ApplicationServices.h"
#include "Notification/NotificationNames.h"
#include "Renderer/LFont.h"
#include "Renderer/LRenderer.h"
#include "Renderer/RendererServices.h"
#include "SkinModel/LFontText.h"
#include "SkinModel/LLook.h"
#include "System/KeyCode.h"
#include "System/LKeyParam.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cwctype>
#include <locale>
#include <string>
#include <string_view>

namespace NV
{
namespace
{
// Sizes handed to the look's text placement are kept within what a float holds exactly.
constexpr float kSizeLimit = 8388608.0f;
// Laid-out extents are kept within what a double holds exactly.
constexpr double kExtentLimit = 4503599627370496.0; // 2^52

// Key words of the chords.
constexpr std::uint32_t kCtrlA = 0x21410000;
// Each chord is compared with the whole key word in OnKeyHook's switch, so a word with any further
// bit set does not match and falls through to the character and virtual-key handling.
constexpr std::uint32_t kLeft = 0x20250000;
constexpr std::uint32_t kRight = 0x20270000;
constexpr std::uint32_t kShiftLeft = 0x22250000;
constexpr std::uint32_t kShiftRight = 0x22270000;
constexpr std::uint32_t kCtrlLeft = 0x21250000;
constexpr std::uint32_t kCtrlRight = 0x21270000;
constexpr std::uint32_t kCtrlShiftLeft = 0x23250000;
constexpr std::uint32_t kCtrlShiftRight = 0x23270000;
constexpr std::uint32_t kHome = 0x20240000;
constexpr std::uint32_t kEnd = 0x20230000;
constexpr std::uint32_t kShiftHome = 0x22240000;
constexpr std::uint32_t kShiftEnd = 0x22230000;
constexpr std::uint32_t kBack = 0x20080000;
constexpr std::uint32_t kShiftDelete = 0x222e0000;
constexpr std::uint32_t kDelete = 0x202e0000;
constexpr std::uint32_t kCtrlDelete = 0x212e0000;
constexpr std::uint32_t kReturn = 0x200d0000;
constexpr std::uint32_t kUpDown[] = {0x20260000, 0x20280000, 0x22260000, 0x22280000,
                                     0x21260000, 0x21280000, 0x23260000, 0x23280000};

// Pixels per second that a drag past an end of the text scrolls for each pixel it is past.
constexpr double kDragScrollSpeedPerPixel = 15.0;

// Pointer modifiers.
constexpr std::uint32_t kPointerCtrl = 0x1;
// Read from the mouse parameters' modifiers: Shift extends the selection on a press, and Ctrl
// makes a click select a word.
constexpr std::uint32_t kPointerShift = 0x8;

// Wide-character classes. The process keeps the "C" locale, whose wide classes know only ASCII
// on this system; the classes are taken from the UTF-8 variant of it when there is one, so that
// letters beyond ASCII can be typed.
const std::locale& CharacterLocale()
{
    // Built once, on first use, and kept for the process, so a later change of the global locale
    // does not reach it.
    static const std::locale locale = []
    {
        try
        {
            // Only a global locale named "C" is swapped. When "C.UTF-8" does not exist the
            // constructor throws, and the global locale is used as it is.
            if (std::locale().name() == "C")
                return std::locale("C.UTF-8");
        }
        catch (const std::exception&)
        {
        }
        return std::locale();
    }();
    return locale;
}

bool IsSpace(wchar_t c)
{
    // Used by the word movements. What counts as space follows CharacterLocale, so spaces beyond
    // ASCII count only when the UTF-8 variant was found.
    return std::isspace(c, CharacterLocale());
}

bool IsTypeable(wchar_t c)
{
    const std::locale& locale = CharacterLocale();
    return std::isprint(c, locale) || std::isxdigit(c, locale);
}

// A copy of the text for indexed reading. Its indexes are the same wchar_t units as the caret's
// and GetTextLength's.
std::wstring Wide(const LTextBox::String& text)
{
    return std::wstring(text.GetBuffer(), static_cast<std::size_t>(text.GetLength()));
}

std::int32_t Length(const std::wstring& text)
{
    return static_cast<std::int32_t>(text.size());
}

// The part of a text an edit replaced: count units at first of the text before it became
// inserted units.
struct Edit
{
    std::int32_t first = 0;
    std::int32_t removed = 0;
    std::int32_t inserted = 0;
};

// Texts shorter than this come from the heap's small blocks, which it hands out again at little
// cost; only a long text's block is worth keeping aside for the next edit.
constexpr std::int32_t kReusedLength = 16384;

// Finds the shortest middle part that differs: first the common prefix, then the common suffix
// within what is left. For "abcd" to "abXd" the prefix is 2 and the suffix 1, giving {2, 1, 1}.
Edit FindEdit(const LTextBox::String& before, const LTextBox::String& after)
{
    const std::wstring_view a(before.GetBuffer(), static_cast<std::size_t>(before.GetLength()));
    const std::wstring_view b(after.GetBuffer(), static_cast<std::size_t>(after.GetLength()));
    const std::size_t shorter = std::min(a.size(), b.size());
    // Compared a block at a time, so that a long text costs a pass of the library's comparison.
    constexpr std::size_t kBlock = 256;
    std::size_t head = 0;
    // Whole blocks first, then unit by unit for the rest of the prefix.
    while (head + kBlock <= shorter && a.compare(head, kBlock, b, head, kBlock) == 0)
        head += kBlock;
    while (head < shorter && a[head] == b[head])
        ++head;
    std::size_t tail = 0;
    // The suffix may only use what the prefix left of the shorter text, so the two never overlap.
    // For "aa" to "aaa" the prefix is 2, room is 0, and the edit is {2, 0, 1}.
    const std::size_t room = shorter - head;
    while (tail + kBlock <= room &&
           a.compare(a.size() - tail - kBlock, kBlock, b, b.size() - tail - kBlock, kBlock) == 0)
        tail += kBlock;
    while (tail < room && a[a.size() - tail - 1] == b[b.size() - tail - 1])
        ++tail;
    return {static_cast<std::int32_t>(head), static_cast<std::int32_t>(a.size() - head - tail),
            static_cast<std::int32_t>(b.size() - head - tail)};
}
} // namespace

LTextBox::LTextBox(const ControlRCPtr& parent, const String& name) : LScrollView(parent, name) {}

// The value notification of a text box is the validation one; the per-edit NID_TEXTBOX_TEXT_CHANGE
// is posted by ReplaceText.
const wchar_t* LTextBox::GetValueNotificationName() const
{
    return NID_TEXTBOX_VALIDATED;
}

// --- Text -----------------------------------------------------------------------------------------

NVRESULT LTextBox::SetText(const String& text)
{
    // Stored as the last validated text before the replacement; the caret then goes to 0.
    mLastValidatedText = text;
    return ReplaceText(text, true);
}

NVRESULT LTextBox::ReplaceText(const String& text, bool caretToStart)
{
    // Holds a reference to the control for the whole call, since the steps below run other code.
    const ControlRCPtr hold(this);
    // When SetTextInternal refuses the text, the call ends with 1, before any layout, selection,
    // caret or notification change.
    if (!SetTextInternal(text, true))
        return 1;
    // A kept spare block is dropped once the new text's length no longer qualifies it (see
    // KeepsBlockOf).
    if (!KeepsBlockOf(mReusableText))
        mReusableText = String();
    // The client extent follows the laid-out text, so that it scrolls.
    if (!mLooks.empty() && mLooks[0])
    {
        if (const ConstRCPtr<LFontText> fontText = mLooks[0]->GetFontText())
        {
            LFontText& layout = const_cast<LFontText&>(*fontText);
            layout.Layout();
            const SizeT<std::int32_t> extent = layout.GetExtent();
            // The layout runs first, so the extent matches the new text. The extent is clamped to
            // ±2^52 before it becomes the client extent.
            SetClientExtent(std::clamp(static_cast<double>(extent.width), -kExtentLimit, kExtentLimit),
                            std::clamp(static_cast<double>(extent.height), -kExtentLimit, kExtentLimit));
        }
    }
    // The old selection may lie beyond the new text, so it is cleared. Callers that pass false for
    // caretToStart place the caret themselves afterwards, as SetMaxLength and ReplaceRange's
    // callers do.
    ClearSelection();
    if (caretToStart)
        SetCaret(0, true);
    // Setting the text gave every look the content; the cue look shows the cue.
    ApplyCueText();
    // Posted on every accepted replacement, with the control itself as the payload.
    PostNotificationNamed(NID_TEXTBOX_TEXT_CHANGE, RCPtr<LRefCountedObject>(ControlRCPtr(this)));
    return S_OK;
}

bool LTextBox::KeepsBlockOf(const String& text) const
{
    // A much longer text is not kept for one that became short.
    const std::int32_t length = GetTextLength();
    // True only when the current text has at least kReusedLength units and the candidate is at
    // most twice as long. With 20000 units now, a 30000-unit block is kept and a 50000-unit one is
    // not.
    return length >= kReusedLength && text.GetLength() <= 2 * length;
}

std::int32_t LTextBox::GetTextLength() const
{
    return mText.GetLength();
}

NVRESULT LTextBox::SetMaxLength(std::int32_t maximum)
{
    // Zero or a negative maximum sets no limit. A positive one below the current length truncates
    // the text and puts the caret at the new end: 3 on "hello" leaves "hel" with the caret at 3.
    mMaxLength = maximum;
    if (maximum > 0 && GetTextLength() > maximum)
    {
        const ControlRCPtr hold(this);
        if (ReplaceText(mText.Mid(0, maximum), false) == S_OK)
            SetCaret(GetTextLength(), true);
    }
    return S_OK;
}

NVRESULT LTextBox::SetReadOnly(bool readOnly)
{
    // Checked by DeleteRange and TypeCharacter. SetText, ReplaceText and ReplaceRange still change
    // the text.
    mReadOnly = readOnly;
    return S_OK;
}

NVRESULT LTextBox::SetKeepsUpDownKeys(bool keeps)
{
    mKeepsUpDownKeys = keeps;
    return S_OK;
}

void LTextBox::SetCharacterFilter(const String& characters, bool acceptListed)
{
    // An empty list turns the filter off. Otherwise a typed character is kept when its being
    // listed matches acceptListed. With "0123456789" and true only digits go in; with false,
    // digits are dropped.
    mAcceptedCharacters = characters;
    mAcceptListed = acceptListed;
}

// --- Geometry -------------------------------------------------------------------------------------

RectT<float> LTextBox::GetTextArea() const
{
    // Without a first look there is no text area, and the geometry below works from an empty
    // rectangle.
    if (mLooks.empty() || !mLooks[0])
        return {};
    // The control's size is clamped to ±2^23 before the look places the text in it.
    return mLooks[0]->GetTextRectForSize(std::clamp(static_cast<float>(mWidth), -kSizeLimit, kSizeLimit),
                                         std::clamp(static_cast<float>(mHeight), -kSizeLimit, kSizeLimit));
}

PointT<float> LTextBox::GetLineOffset() const
{
    // The position of the first laid-out line, from which the character edges are measured. It is
    // (0, 0) without a look, a font text or any line.
    if (mLooks.empty() || !mLooks[0])
        return {};
    const ConstRCPtr<LFontText> fontText = mLooks[0]->GetFontText();
    if (!fontText)
        return {};
    LFontText& layout = const_cast<LFontText&>(*fontText);
    layout.Layout();
    if (layout.GetLineRects().GetCount() == 0)
        return {};
    const RectT<float>& line = *layout.GetLineRects().GetAt(0);
    return {line.x, line.y};
}

// Returns one x position per caret index, so length + 1 entries. The cache is reused as is when
// the font, the renderer and the very storage of the text are those it was measured with.
const std::vector<float>& LTextBox::CharacterEdges() const
{
    const ConstRCPtr<LRenderer> renderer = GetApplicationRenderer();
    const std::int32_t length = GetTextLength();
    const bool sameMeasure = mEdgesValid && mEdgesFont == mFont.Get() && mEdgesRenderer == renderer.Get();
    if (sameMeasure && mEdgesText.GetStorage().Get() == mText.GetStorage().Get())
        return mEdges.edges;
    if (renderer)
    {
        // With the same font and renderer, only the differing middle found by FindEdit is
        // remeasured, on top of the stored edges.
        if (sameMeasure)
        {
            // Only the part between the texts' common start and common end was edited.
            const Edit edit = FindEdit(mEdgesText, mText);
            renderer->UpdateCharacterEdges(mText, mFont, edit.first, edit.removed, edit.inserted, mEdges);
        }
        else
        {
            mEdges.edges.clear();
            mEdges.restarts.clear();
            renderer->UpdateCharacterEdges(mText, mFont, 0, 0, length, mEdges);
        }
    }
    // Whatever the renderer did, the vector ends with length + 1 entries. They are all zero when
    // there is no renderer or the size came out wrong, so callers may index any caret position.
    if (!renderer || mEdges.edges.size() != static_cast<std::size_t>(length) + 1)
    {
        mEdges.edges.assign(static_cast<std::size_t>(length) + 1, 0.0f);
        mEdges.restarts.clear();
    }
    mEdgesValid = true;
    // The measured text is kept for the next call's storage comparison and for FindEdit.
    mEdgesText = mText;
    mEdgesFont = mFont.Get();
    mEdgesRenderer = renderer.Get();
    return mEdges.edges;
}

RectT<float> LTextBox::GetCharacterRect(std::int32_t index)
{
    const std::int32_t length = GetTextLength();
    // An index equal to length is allowed and gives a zero-width rectangle at the end. Anything
    // outside 0..length gives an empty rectangle.
    if (index < 0 || index > length)
        return {};
    const RectT<float> area = GetTextArea();
    const PointT<float> offset = GetLineOffset();
    const std::vector<float>& edges = CharacterEdges();
    const auto at = static_cast<std::size_t>(index);
    // The character spans from its own edge to the next one's, where its glyph is drawn; past the
    // end there is no character.
    const float width = index < length ? edges[at + 1] - edges[at] : 0.0f;
    const ConstRCPtr<LRenderer> renderer = GetApplicationRenderer();
    // The height is that of the single character measured alone. It is zero at the end or without
    // a renderer.
    const float height =
        renderer && index < length ? renderer->MeasureString(mText.Mid(index, 1), mFont).height : 0.0f;
    return {area.x + offset.x + edges[at], area.y + offset.y, width, height};
}

// mCaret must lie within 0..length here, since it indexes the edges. SetCaret checks that before
// it calls this.
void LTextBox::UpdateCaretRect()
{
    const RectT<float> area = GetTextArea();
    const PointT<float> offset = GetLineOffset();
    // The pixel column just before the character at the caret.
    mCaretRect.x = area.x + offset.x + (CharacterEdges()[static_cast<std::size_t>(mCaret)] - 1.0f);
    mCaretRect.y = area.y + offset.y;
    mCaretRect.width = 1.0f;
    // One pixel wide and one font line high; zero high without a font.
    mCaretRect.height = mFont ? static_cast<float>(mFont->GetLineHeight()) : 0.0f;
}

void LTextBox::ScrollCaretIntoView()
{
    const RectT<float> area = GetTextArea();
    // A text area of one pixel or less has no room to scroll to.
    if (area.width <= 1.0f)
        return;
    // The least scroll that shows the caret's column inside the text area; never before the
    // text's start.
    const double column = mCaretRect.x;
    // Worked case: area x 4, width 100, caret column 150 and no scroll. Then least is 47 and most
    // is 146, so the scroll becomes 47, and the caret shows in the area's last column, 103.
    const double least = column + 1.0 - (static_cast<double>(area.x) + area.width);
    const double most = column - area.x;
    double offset = mContentOriginX;
    if (offset < least)
        offset = least;
    else if (offset > most)
        offset = most;
    // Clamped to 0 last, so the scroll never goes before the text's start. The result is rounded
    // up to whole pixels.
    offset = std::max(offset, 0.0);
    if (offset != mContentOriginX)
        SetScrollOffset({std::ceil(offset), mContentOriginY});
}

std::int32_t LTextBox::CharacterIndexFromPoint(const PointT<std::int32_t>& point)
{
    const RectT<float> area = GetTextArea();
    const float right = area.x + area.width;
    const float bottom = area.y + area.height;
    // The point is clamped into the text area, then moved into content coordinates by the scroll
    // origin.
    float x = std::max(area.x, std::min(static_cast<float>(point.x), right));
    float y = std::max(area.y, std::min(static_cast<float>(point.y), bottom));
    x += static_cast<float>(mContentOriginX);
    y += static_cast<float>(mContentOriginY);

    // The line under the point, and its text.
    String line;
    if (!mLooks.empty() && mLooks[0])
    {
        if (const ConstRCPtr<LFontText> fontText = mLooks[0]->GetFontText())
        {
            LFontText& layout = const_cast<LFontText&>(*fontText);
            layout.Layout();
            const std::int32_t lines = static_cast<std::int32_t>(layout.GetLines().GetCount());
            const float first =
                layout.GetLineRects().GetCount() > 0 ? layout.GetLineRects().GetAt(0)->height : 0.0f;
            std::int32_t index = 0;
            const float lineHeight = mFont ? static_cast<float>(mFont->GetLineHeight()) : 0.0f;
            if (y > area.y + first && lineHeight > 0.0f)
                index = std::min(static_cast<std::int32_t>((y - area.y - first) / lineHeight) + 1,
                                 std::max(lines - 1, 0));
            if (index < lines)
                line = *layout.GetLines().GetAt(static_cast<std::uint32_t>(index));
        }
    }

    // The character whose span [edge, next edge) holds the middle of the pixel pointed at; the
    // caret goes after it from its middle on. Left of the line's first character the caret goes to
    // 0, right of its last to its end.
    x += 0.5f;
    // count is at most the text length, so every edge index below stays inside the length + 1
    // entries.
    const std::int32_t count = std::min(line.GetLength(), GetTextLength());
    const std::vector<float>& edges = CharacterEdges();
    const float start = area.x + GetLineOffset().x;
    const auto edge = [&](std::int32_t i)
    {
        return start + edges[static_cast<std::size_t>(i)];
    };
    if (count <= 0 || x < edge(0))
        return 0;
    if (x >= edge(count))
        return line.GetLength();
    // Binary search for the last character whose left edge is at or before x. With edges 0, 10,
    // 20, 30 and x 14.5 it stops at 1; the midpoint 15 is not reached, so the result is 1, while x
    // 15.5 would give 2.
    std::int32_t lo = 0;
    std::int32_t hi = count - 1;
    while (lo < hi)
    {
        const std::int32_t mid = lo + (hi - lo + 1) / 2;
        if (edge(mid) <= x)
            lo = mid;
        else
            hi = mid - 1;
    }
    return x >= (edge(lo) + edge(lo + 1)) * 0.5f ? lo + 1 : lo;
}

// --- Words ----------------------------------------------------------------------------------------

std::int32_t LTextBox::NextWordIndex() const
{
    // Skips spaces, then the word, then the spaces after it, ending at the next word's start or at
    // the end. In "ab  cd", from 0 it gives 4.
    const std::wstring text = Wide(mText);
    const std::int32_t length = Length(text);
    std::int32_t i = std::min(mCaret, length);
    while (i < length && IsSpace(text[static_cast<std::size_t>(i)]))
        ++i;
    while (i < length && !IsSpace(text[static_cast<std::size_t>(i)]))
        ++i;
    while (i < length && IsSpace(text[static_cast<std::size_t>(i)]))
        ++i;
    return i;
}

std::int32_t LTextBox::PreviousWordIndex() const
{
    // Steps back over spaces, then over the word, to its first character. In "ab  cd", from 6 it
    // gives 4, and from 4 it gives 0.
    if (mCaret <= 0)
        return 0;
    const std::wstring text = Wide(mText);
    std::int32_t i = std::min(mCaret, Length(text)) - 1;
    if (i < 0)
        return 0;
    while (i > 0 && IsSpace(text[static_cast<std::size_t>(i)]))
        --i;
    while (i > 0 && !IsSpace(text[static_cast<std::size_t>(i)]))
        --i;
    // The scan stops on the space before the word, or at 0 whether or not that is a space. Only a
    // space there means the word starts one later.
    return IsSpace(text[static_cast<std::size_t>(i)]) ? i + 1 : i;
}

// --- Caret and selection ---------------------------------------------------------------------------

NVRESULT LTextBox::SetCaret(std::int32_t position, bool force)
{
    // A position outside 0..length is refused, with nothing changed.
    if (position < 0 || position > GetTextLength())
        return E_INVALIDARG;
    // Same position without force: nothing is redrawn. With no selection the anchor is set back
    // onto the caret, and 1 is returned.
    if (position == mCaret && !force)
    {
        if (mSelectionLength <= 0)
            mAnchor = mCaret;
        return 1;
    }
    const bool moved = position != mCaret;
    mCaret = position;
    // The anchor follows the caret only when nothing is selected, so a selection keeps its fixed
    // end while the caret moves.
    if (mSelectionLength <= 0)
        mAnchor = position;
    UpdateCaretRect();
    ScrollCaretIntoView();
    mCaretShown = true;
    // Every placement shows the caret, restarts the blink and invalidates the whole control.
    mNextBlinkTime = GetApplicationTime() + kCaretShownTime;
    Invalidate({0.0, 0.0, mWidth, mHeight}, IsClipped());
    // S_OK only when the position changed; a forced call to the same position redraws and returns
    // 1.
    return moved ? S_OK : 1;
}

void LTextBox::SetSelectionFields(std::int32_t start, std::int32_t length)
{
    // The looks update only on an actual change.
    const bool changed = start != mSelectionStart || length != mSelectionLength;
    mSelectionStart = start;
    mSelectionLength = length;
    if (changed)
        UpdateLooks();
}

void LTextBox::SetSelection(std::int32_t first, std::int32_t last)
{
    const std::int32_t length = GetTextLength();
    // -1 clears, and (0, -1) selects all. Any other pair must name two characters inside the text
    // and selects them inclusively, in either order: (5, 2) gives start 2, length 4. Pairs outside
    // that change nothing, not even the anchor.
    if (first == -1)
    {
        mAnchor = 0;
        SetSelectionFields(0, 0);
    }
    else if (first == 0 && last == -1)
    {
        mAnchor = 0;
        SetSelectionFields(0, length);
    }
    else if (first >= 0 && first < length && last >= 0 && last < length)
    {
        const std::int32_t start = std::min(first, last);
        // The anchor moves to the start, which is why the Shift movements and ExtendSelectionTo
        // save it and put it back around this call.
        mAnchor = start;
        SetSelectionFields(start, std::abs(last - first) + 1);
    }
}

void LTextBox::ExtendSelectionTo(std::int32_t position)
{
    // Selects from the anchor to the position, the later end excluded. Anchor 3 and position 7
    // give start 3, length 4; position 1 gives start 1, length 2.
    const std::int32_t anchor = mAnchor;
    if (position != anchor)
    {
        const std::int32_t start = std::min(position, anchor);
        SetSelection(start, start + std::abs(position - anchor) - 1);
    }
    else if (mSelectionLength > 0 || mSelectionStart != anchor)
    {
        SetSelectionFields(anchor, 0);
    }
    mAnchor = anchor;
    // A position outside 0..length is refused by SetSelection and here, so neither the selection
    // nor the caret moves.
    if (position < 0 || position > GetTextLength())
        return;
    if (position != mCaret)
        SetCaret(position, false);
    else if (mSelectionLength <= 0)
        mAnchor = mCaret;
}

void LTextBox::ClearSelection()
{
    // The anchor returns to 0, not to the caret. SetCaret moves it back onto the caret on its next
    // call while nothing is selected.
    mAnchor = 0;
    SetSelectionFields(0, 0);
}

void LTextBox::SelectAll()
{
    mAnchor = 0;
    SetSelectionFields(0, GetTextLength());
}

NVRESULT LTextBox::DeleteRange(std::int32_t index, std::int32_t count)
{
    // Read-only refuses with 1 and makes no change.
    if (mReadOnly)
        return 1;
    const ControlRCPtr hold(this);
    if (ReplaceRange(index, count, String()) != S_OK)
        return 1;
    // The caret goes to the start of the removed range, forced so it redraws even when it was
    // already there.
    SetCaret(index, true);
    return S_OK;
}

void LTextBox::DeleteSelection()
{
    if (mSelectionLength <= 0)
        return;
    const ControlRCPtr hold(this);
    const std::int32_t start = mSelectionStart;
    if (ReplaceRange(start, mSelectionLength, String()) == S_OK)
        SetCaret(start, true);
}

NVRESULT LTextBox::ReplaceRange(std::int32_t index, std::int32_t count, const String& inserted)
{
    const ControlRCPtr hold(this);
    // The old text is kept aside, both as the source for the edit and as the candidate block for
    // the next edit.
    const String replaced = mText;
    // The spare block from the previous edit becomes the target, and the field is emptied while
    // that block is in use.
    String text = mReusableText;
    mReusableText = String();
    // A no-op edit, or one AssignEdited refuses, falls back to the unchanged text, which still
    // goes through ReplaceText.
    if ((count == 0 && inserted.IsEmpty()) || text.AssignEdited(replaced, index, count, inserted) != S_OK)
        text = replaced;
    const NVRESULT result = ReplaceText(text, false);
    // The replaced text's block serves the next edit once the looks and the character edges
    // have let go of it.
    if (result == S_OK && KeepsBlockOf(replaced))
        mReusableText = replaced;
    return result;
}

// With nothing selected, it selects the character before the caret, with the anchor at the old
// caret. Otherwise the selection grows leftwards while the caret is at or before the anchor. When
// the caret is after it, the selection shrinks from the right, and a one-character selection
// becomes empty.
void LTextBox::ShiftLeft()
{
    if (mCaret <= 0)
        return;
    if (mSelectionLength <= 0)
    {
        const std::int32_t caret = mCaret;
        SetSelection(caret - 1, caret - 1);
        mAnchor = caret;
        SetCaret(caret - 1, false);
        return;
    }
    const std::int32_t anchor = mAnchor;
    const std::int32_t last = mSelectionStart + mSelectionLength - 1;
    if (mCaret <= anchor)
        SetSelection(mSelectionStart - 1, last);
    else if (mSelectionLength == 1)
        SetSelectionFields(mSelectionStart, 0);
    else
        SetSelection(mSelectionStart, last - 1);
    // Put back, because SetSelection moved it to the selection's start.
    mAnchor = anchor;
    SetCaret(mCaret - 1, false);
}

// The mirror of ShiftLeft: it selects the character at the caret and grows rightwards, never past
// the end, while the caret is at or after the anchor. Otherwise it drops the selection's first
// character.
void LTextBox::ShiftRight()
{
    const std::int32_t length = GetTextLength();
    if (mCaret >= length)
        return;
    if (mSelectionLength <= 0)
    {
        const std::int32_t caret = mCaret;
        SetSelection(caret, caret);
        mAnchor = caret;
        SetCaret(caret + 1, false);
        return;
    }
    const std::int32_t anchor = mAnchor;
    if (mCaret >= anchor)
    {
        if (mSelectionStart + mSelectionLength < length)
            SetSelectionFields(mSelectionStart, mSelectionLength + 1);
    }
    else if (mSelectionLength == 1)
    {
        SetSelectionFields(mSelectionStart + 1, 0);
    }
    else
    {
        SetSelectionFields(mSelectionStart + 1, mSelectionLength - 1);
    }
    mAnchor = anchor;
    SetCaret(mCaret + 1, false);
}

// Selects from 0 up to the anchor, the anchor excluded, and puts the caret at 0. With the anchor
// at 0, nothing is selected.
void LTextBox::ShiftHome()
{
    if (mCaret == 0)
        return;
    const std::int32_t anchor = mAnchor;
    if (anchor > 0)
        SetSelectionFields(0, anchor);
    else
        ClearSelection();
    mAnchor = anchor;
    SetCaret(0, false);
}

// Selects from the anchor to the end and puts the caret at the end. An anchor already at the end
// leaves an empty selection there.
void LTextBox::ShiftEnd()
{
    const std::int32_t length = GetTextLength();
    if (mCaret == length)
        return;
    const std::int32_t anchor = mAnchor;
    if (anchor < length)
        SetSelectionFields(anchor, length - anchor);
    else
        SetSelectionFields(anchor, 0);
    mAnchor = anchor;
    SetCaret(length, false);
}

// --- Keys -----------------------------------------------------------------------------------------

NVRESULT LTextBox::TypeCharacter(std::uint32_t word)
{
    // S_OK consumes the key and 1 passes it on. A backspace character is consumed here without
    // editing; any other untypeable character is passed on.
    const wchar_t c = KeyCode::GetCharacter(word);
    if (!IsTypeable(c))
        return c == L'\b' ? S_OK : 1;
    // Tab belongs to the focus navigation.
    if (c == L'\t')
        return 1;
    if (!mAcceptedCharacters.IsEmpty())
    {
        const bool listed = Wide(mAcceptedCharacters).find(c) != std::wstring::npos;
        // A character refused by the filter is consumed without any change.
        if (listed != mAcceptListed)
            return S_OK;
    }
    // Read-only consumes the character without editing.
    if (mReadOnly)
        return S_OK;

    const ControlRCPtr hold(this);
    // The selection the character replaces, when there is one, and where the character goes.
    const std::int32_t length = GetTextLength();
    std::int32_t at = std::min(mCaret, length);
    std::int32_t removed = 0;
    // Typing over a selection puts the caret at its start and clears it. The selection counts as
    // removed only when it lies wholly inside the text.
    if (mSelectionLength > 0)
    {
        if (mSelectionStart >= 0 && mSelectionStart < length && mSelectionLength <= length - mSelectionStart)
            removed = mSelectionLength;
        SetCaret(mSelectionStart, false);
        ClearSelection();
        at = std::min(mCaret, length - removed);
    }
    // Zero means no limit. Otherwise the character goes in only while the text less the removed
    // selection is below the maximum: maximum 5, length 5 and a 2-unit selection give 3 < 5, so it
    // is typed.
    const bool inserted = mMaxLength == 0 || length - removed < mMaxLength;
    // A character the maximum length refused does not move the caret past the removed selection.
    if (ReplaceRange(at, removed, inserted ? String(c) : String()) == S_OK && inserted)
        SetCaret(mCaret + 1, true);
    return S_OK;
}

NVRESULT LTextBox::OnKeyHook(const RCPtr<LKeyParam>& key)
{
    // As in TypeCharacter, S_OK consumes the key and 1 passes it on.
    if (!key)
        return 1;
    const ControlRCPtr hold(this);
    const std::uint32_t word = key->GetKeyWord();
    const std::int32_t length = GetTextLength();
    if (word == kCtrlA)
    {
        // Selected, and still passed on as a key with Ctrl.
        SelectAll();
        return 1;
    }
    // The kUpDown words are consumed only when SetKeepsUpDownKeys asked for them.
    if (std::find(std::begin(kUpDown), std::end(kUpDown), word) != std::end(kUpDown))
        return mKeepsUpDownKeys ? S_OK : 1;
    switch (word)
    {
    // Plain arrows drop the selection first, then move the caret one unit, stopping at either end.
    case kLeft:
        ClearSelection();
        if (mCaret > 0)
            SetCaret(mCaret - 1, false);
        return S_OK;
    case kRight:
        ClearSelection();
        if (mCaret < length)
            SetCaret(mCaret + 1, false);
        return S_OK;
    case kShiftLeft:
        ShiftLeft();
        return S_OK;
    case kShiftRight:
        ShiftRight();
        return S_OK;
    // Ctrl with an arrow jumps through PreviousWordIndex and NextWordIndex. With Shift added, the
    // jump extends the selection from the anchor instead.
    case kCtrlLeft:
        ClearSelection();
        SetCaret(PreviousWordIndex(), false);
        return S_OK;
    case kCtrlRight:
        ClearSelection();
        SetCaret(NextWordIndex(), false);
        return S_OK;
    case kCtrlShiftLeft:
        ExtendSelectionTo(PreviousWordIndex());
        return S_OK;
    case kCtrlShiftRight:
        ExtendSelectionTo(NextWordIndex());
        return S_OK;
    case kHome:
        ClearSelection();
        SetCaret(0, false);
        return S_OK;
    case kEnd:
        ClearSelection();
        SetCaret(length, false);
        return S_OK;
    case kShiftHome:
        ShiftHome();
        return S_OK;
    case kShiftEnd:
        ShiftEnd();
        return S_OK;
    // kBack and kShiftDelete both delete backwards: the selection when there is one, else the unit
    // before the caret.
    case kBack:
    case kShiftDelete:
        if (mSelectionLength > 0)
            DeleteRange(mSelectionStart, mSelectionLength);
        else if (mCaret > 0)
            DeleteRange(mCaret - 1, 1);
        return S_OK;
    case kDelete:
        if (mSelectionLength > 0)
            DeleteRange(mSelectionStart, mSelectionLength);
        else if (mCaret < length)
            DeleteRange(mCaret, 1);
        return S_OK;
    // Removes the selection, or else everything from the caret to the end.
    case kCtrlDelete:
        if (mSelectionLength > 0)
            DeleteRange(mSelectionStart, mSelectionLength);
        else
            DeleteRange(mCaret, length - mCaret);
        return S_OK;
    case kReturn:
        // An accepting validation passes Return on; a refusing one consumes it.
        return Validate()->accept ? 1 : S_OK;
    default:
        break;
    }
    // Past the switch, words with the no-key bit are consumed, and words without virtual-key bits
    // are characters for TypeCharacter.
    if ((word & KeyCode::kNoKey) != 0)
        return S_OK;
    if ((word & KeyCode::kVirtualKeyBits) == 0)
        return TypeCharacter(word);
    // Releases are consumed; so are the presses that also arrive as characters.
    if ((word & KeyCode::kKeyDown) == 0)
        return S_OK;
    // Space, digits and letters pressed without Ctrl, Alt or the Windows key also come as
    // characters, so their presses are consumed. Every other press is passed on.
    const std::uint32_t virtualKey = (word & KeyCode::kVirtualKeyBits) >> 16;
    const bool typed = virtualKey == 0x20 || (virtualKey >= '0' && virtualKey <= '9') ||
                       (virtualKey >= 'A' && virtualKey <= 'Z');
    if (typed && (word & (KeyCode::kCtrl | KeyCode::kAlt | KeyCode::kWindows)) == 0)
        return S_OK;
    return 1;
}

// --- Mouse ----------------------------------------------------------------------------------------

void LTextBox::OnLButtonDown(const RCPtr<LMouseButtonParam>& button)
{
    if (!button)
        return;
    const ControlRCPtr hold(this);
    // Shift with the press extends from the anchor to the index under the pointer. A plain press
    // drops the selection and puts the caret and the anchor at that index.
    const std::int32_t index = CharacterIndexFromPoint({button->x, button->y});
    if ((button->modifiers & kPointerShift) != 0)
    {
        ExtendSelectionTo(index);
        return;
    }
    ClearSelection();
    SetCaret(index, false);
    mAnchor = index;
}

void LTextBox::MoveHook(const RCPtr<LPointWithModifiersParam>& point)
{
    // Acts only while a left drag is in progress.
    if (!point || !mLeftDragging)
        return;
    const ControlRCPtr hold(this);
    const RectT<float> area = GetTextArea();
    // Past the left or right end of the text area the text scrolls on by itself, the faster the
    // further the pointer is; each step extends the selection to the pointer (SetScrollOffset).
    const float right = area.x + area.width;
    const float past = static_cast<float>(point->x) < area.x  ? static_cast<float>(point->x) - area.x
                       : static_cast<float>(point->x) > right ? static_cast<float>(point->x) - right
                                                              : 0.0f;
    // Scrolls only when the pointer is past an end and there is room to scroll. The speed is (past
    // ± 1) × 15, so 10 pixels past the right end gives 165 pixels a second toward the maximum.
    // Back inside, the animation stops.
    if (past != 0.0f && GetMaxScroll(0) > 0.0)
        BeginAnimation(0, (past + (past < 0.0f ? -1.0f : 1.0f)) * kDragScrollSpeedPerPixel, GetMaxScroll(0),
                       0.0, ControlRCPtr());
    else
        StopAnimation(0);
    // The point is clamped into the text area, so the selection ends at the visible edge while the
    // scroll runs.
    const float x = std::max(area.x, std::min(static_cast<float>(point->x), area.x + area.width));
    const float y = std::max(area.y, std::min(static_cast<float>(point->y), area.y + area.height));
    ExtendSelectionTo(CharacterIndexFromPoint({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)}));
}

void LTextBox::LeftClicked(const RCPtr<LMouseButtonParam>& button)
{
    // Only a double click or a Ctrl click selects a word.
    if (!button || !(button->doubleClick || (button->modifiers & kPointerCtrl) != 0))
        return;
    const ControlRCPtr hold(this);
    ClearSelection();
    // The caret goes to the start of the word at or before it. The selection then runs to the next
    // word's start, less the spaces before it: in "ab  cd" with the caret at 1, the caret goes to
    // 0 and "ab" is selected.
    SetCaret(PreviousWordIndex(), false);
    const std::wstring text = Wide(mText);
    std::int32_t end = NextWordIndex();
    while (end > 0 && IsSpace(text[static_cast<std::size_t>(end - 1)]))
        --end;
    ExtendSelectionTo(end);
}
} // namespace NV
