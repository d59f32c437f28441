#include "Platform/Graphics/Font.h"

#include "Platform/Graphics/FontCatalog.h"
#include "Platform/Graphics/FontSupport.h"
#include "Platform/WideText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace NV::Platform
{
namespace
{
// One FreeType library for the process. It is never closed: Cairo's caches may close their
// faces late in the process's teardown.
FT_Library Library()
{
    static const FT_Library library = []
    {
        FT_Library made = nullptr;
        return Drawing().FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// Opening and closing faces changes the library's list of faces.
std::mutex& LibraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::uint16_t ToDesignUnits(long value)
{
    return static_cast<std::uint16_t>(std::clamp<long>(value, 0, 0xFFFF));
}

// The families and faces that the process has opened. The font configuration is loaded once and
// never reloaded, so the installed family that a name stands for and the file of a family's face
// stay what they were first found to be; a window asks for a family again for every size and
// style of its texts, and each time the configuration's lists were searched and the font file
// opened anew. A face is shared by every family and font of it: they only read its metrics, and
// its glyph lookups take its own lock.
class FaceStore
{
public:
    std::string InstalledFamily(const std::string& name)
    {
        // Outside the lock: the work ahead takes it too.
        WaitForFontCatalogAhead();
        const std::lock_guard lock(mLock);
        const auto found = mInstalled.find(name);
        if (found != mInstalled.end())
            return found->second;
        std::string installed = FindInstalledFamily(name);
        mInstalled.emplace(name, installed);
        return installed;
    }

    // Null when the family has no face for the style, or its file cannot be read (asked again
    // next time).
    std::shared_ptr<FontFace> Face(const std::string& family, std::int32_t style)
    {
        const std::pair<std::string, std::int32_t> key(family, style & (kFontStyleBold | kFontStyleItalic));
        WaitForFontCatalogAhead();
        const std::lock_guard lock(mLock);
        std::shared_ptr<FontFace>& face = mFaces[key];
        if (!face)
        {
            std::string file;
            int index = 0;
            if (FindFontFace(family, (style & kFontStyleBold) != 0, (style & kFontStyleItalic) != 0, file,
                             index))
                face = FontFace::Open(file, index);
        }
        return face;
    }

private:
    // Held while a face opens, so that a face asked for on two threads at once opens once.
    std::mutex mLock;
    std::map<std::string, std::string> mInstalled;
    std::map<std::pair<std::string, std::int32_t>, std::shared_ptr<FontFace>> mFaces;
};

// Never destroyed: a face may be let go late in the process's teardown, after the statics it
// would need to close it.
FaceStore& Faces()
{
    static FaceStore* const store = new FaceStore();
    return *store;
}

std::shared_ptr<FontFace> OpenFace(const std::string& family, std::int32_t style)
{
    return Faces().Face(family, style);
}

bool IsSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\u00A0' || c == U'\u3000';
}
} // namespace

std::shared_ptr<FontFace> FontFace::Open(const std::string& file, int index)
{
    FT_Library library = Library();
    if (library == nullptr)
        return nullptr;
    std::shared_ptr<FontFace> face(new FontFace());
    {
        const std::lock_guard lock(LibraryMutex());
        if (Drawing().FT_New_Face(library, file.c_str(), index, &face->mFace) != 0)
        {
            face->mFace = nullptr;
            return nullptr;
        }
    }
    FT_Face ft = face->mFace;
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0)
        return nullptr;
    face->em = ft->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(Drawing().FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(Drawing().FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
    if (os2 != nullptr && os2->version != 0xFFFF)
    {
        face->ascent = ToDesignUnits(os2->usWinAscent);
        face->descent = ToDesignUnits(os2->usWinDescent);
        face->strikeoutPosition = os2->yStrikeoutPosition;
        face->strikeoutThickness = os2->yStrikeoutSize;
    }
    else
    {
        face->ascent = ToDesignUnits(ft->ascender);
        face->descent = ToDesignUnits(-static_cast<long>(ft->descender));
    }
    if (face->strikeoutThickness <= 0)
    {
        // Fonts without the OS/2 table: a stroke at about half the height of small letters.
        face->strikeoutPosition = face->em / 4.0;
        face->strikeoutThickness = face->em / 20.0;
    }
    face->spacing = hhea != nullptr
                        ? ToDesignUnits(static_cast<long>(hhea->Ascender) - hhea->Descender + hhea->Line_Gap)
                        : ToDesignUnits(ft->height);
    face->underlinePosition = ft->underline_position;
    face->underlineThickness = ft->underline_thickness > 0 ? ft->underline_thickness : face->em / 20.0;

    // Cairo opens the file on its own, so its use of the face never meets the layout's.
    FcPattern* pattern = Drawing().FcPatternCreate();
    if (pattern == nullptr)
        return nullptr;
    if (Drawing().FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str())) &&
        Drawing().FcPatternAddInteger(pattern, FC_INDEX, index))
        face->mCairoFace = Drawing().cairo_ft_font_face_create_for_pattern(pattern);
    Drawing().FcPatternDestroy(pattern);
    if (face->mCairoFace == nullptr ||
        Drawing().cairo_font_face_status(face->mCairoFace) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    for (char32_t c = 0; c < kKnownGlyphs; ++c)
        face->LookUp(c, face->mKnown[c].glyph, face->mKnown[c].advance);
    return face;
}

FontFace::~FontFace()
{
    if (mCairoFace != nullptr)
        Drawing().cairo_font_face_destroy(mCairoFace);
    if (mFace != nullptr)
    {
        const std::lock_guard lock(LibraryMutex());
        Drawing().FT_Done_Face(mFace);
    }
}

void FontFace::GlyphOf(char32_t character, unsigned int& glyph, double& advance) const
{
    if (character < kKnownGlyphs)
    {
        glyph = mKnown[character].glyph;
        advance = mKnown[character].advance;
        return;
    }
    LookUp(character, glyph, advance);
}

void FontFace::LookUp(char32_t character, unsigned int& glyph, double& advance) const
{
    const std::lock_guard lock(mMutex);
    glyph = Drawing().FT_Get_Char_Index(mFace, character);
    FT_Fixed units = 0;
    advance = Drawing().FT_Get_Advance(mFace, glyph, FT_LOAD_NO_SCALE, &units) == 0
                  ? static_cast<double>(units)
                  : 0;
}

namespace
{
// A line break and a carriage return: no glyph, no advance.
bool DrawsNothing(char32_t c)
{
    return c == U'\n' || c == U'\r';
}

// One step of the pen over a text: the character at index, its glyph, and the pen before and after
// it. A line break and a carriage return draw nothing and leave the pen where it was.
struct PenStep
{
    std::size_t index = 0;
    char32_t character = 0;
    unsigned int glyph = 0;
    double pen = 0;
    double next = 0;
};

// The pen's walk that the layouts and the character edges share, so that a caret stands exactly
// where the glyphs are drawn: from start, by each character's advance times scale, back to start
// after a line break. Hands every step to visit and gives the pen's place after the text.
template <class Visit>
double WalkPen(const FontFace& face, double scale, std::wstring_view text, double start, Visit&& visit)
{
    double pen = start;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        PenStep step{i, static_cast<char32_t>(text[i]), 0, pen, pen};
        if (!DrawsNothing(step.character))
        {
            double advance = 0;
            face.GlyphOf(step.character, step.glyph, advance);
            step.next = pen + advance * scale;
        }
        visit(step);
        pen = step.character == U'\n' ? start : step.next;
    }
    return pen;
}

// The lines of a text laid out from (x, y) into layout, each step handed to visit while its line
// is the layout's last one (a line break before the line it starts).
template <class Visit>
void LayOutLines(TextLayout& layout, const FontFace& face, double pixelSize, std::wstring_view text, double x,
                 double y, Visit&& visit)
{
    const double scale = pixelSize / face.em;
    layout.lineHeight = face.spacing * scale;
    const double ascent = face.ascent * scale;
    layout.lines.push_back({y, y + ascent, 0, 0});
    WalkPen(face, scale, text, x + pixelSize / 6,
            [&](const PenStep& step)
            {
                visit(layout, step);
                if (step.character != U'\n')
                    return;
                layout.lines.back().end = step.index;
                const double top = layout.lines.back().top + layout.lineHeight;
                layout.lines.push_back({top, top + ascent, step.index + 1, step.index + 1});
            });
    layout.lines.back().end = text.size();
}
} // namespace

TextLayout LayOutText(const FontFace& face, double pixelSize, std::wstring_view text, double x, double y)
{
    TextLayout layout;
    layout.characters.reserve(text.size());
    layout.glyphs.reserve(text.size());
    LayOutLines(layout, face, pixelSize, text, x, y,
                [](TextLayout& laidOut, const PenStep& step)
                {
                    const std::size_t line = laidOut.lines.size() - 1;
                    if (DrawsNothing(step.character))
                    {
                        laidOut.characters.push_back({step.pen, step.pen, line, true});
                        return;
                    }
                    laidOut.glyphs.push_back({step.glyph, step.pen, laidOut.lines.back().baseline});
                    laidOut.characters.push_back({step.pen, step.next, line, IsSpace(step.character)});
                });
    return layout;
}

namespace
{
// Lines at least this long keep their pens in the face (FontFace::PenMarks).
constexpr std::size_t kLongLine = 4096;

// LayOutVisibleText's glyphs for a long line without line feeds. The pens are the same sums,
// added in the same order, as a pass from the line's start gives: a pass that starts at a kept
// pen continues the very sequence of additions that reached it.
void LayOutVisibleLongLine(const FontFace& face, double scale, double start, double pixelSize,
                           std::wstring_view text, double left, double right, TextLayout& layout)
{
    using Marks = FontFace::PenMarks;
    const std::lock_guard lock(face.penMarksMutex);
    Marks& marks = face.penMarks;
    const double baseline = layout.lines.back().baseline;
    const bool known = marks.pixelSize == pixelSize && marks.start == start &&
                       marks.text.size() == text.size() && std::wstring_view(marks.text) == text;
    if (!known)
    {
        marks.text.assign(text);
        marks.pixelSize = pixelSize;
        marks.start = start;
        marks.pens.clear();
        marks.pens.reserve(text.size() / Marks::kPenStep + 1);
        marks.forward = true;
    }
    std::size_t first = 0;
    // With pens that only grow, a character before a kept pen left of the clip ends left of it,
    // and once a pen lies right of the clip every later one does.
    const bool skip = known && marks.forward;
    if (skip)
    {
        std::size_t mark = 0;
        while (mark + 1 < marks.pens.size() && marks.pens[mark + 1] < left)
            ++mark;
        first = mark * Marks::kPenStep;
    }
    double pen = known ? marks.pens[first / Marks::kPenStep] : start;
    for (std::size_t i = first; i < text.size(); ++i)
    {
        if (!known && i % Marks::kPenStep == 0)
            marks.pens.push_back(pen);
        if (skip && pen > right)
            break;
        const auto c = static_cast<char32_t>(text[i]);
        if (c == U'\r')
            continue;
        unsigned int glyph = 0;
        double advance = 0;
        face.GlyphOf(c, glyph, advance);
        if (advance < 0)
            marks.forward = false;
        const double next = pen + advance * scale;
        if (next >= left && pen <= right)
            layout.glyphs.push_back({glyph, pen, baseline});
        pen = next;
    }
}
} // namespace

TextLayout LayOutVisibleText(const FontFace& face, double pixelSize, std::wstring_view text, double x,
                             double y, double left, double right)
{
    TextLayout layout;
    if (text.size() >= kLongLine && text.find(L'\n') == std::wstring_view::npos)
    {
        const double scale = pixelSize / face.em;
        layout.lineHeight = face.spacing * scale;
        layout.lines.push_back({y, y + face.ascent * scale, 0, 0});
        LayOutVisibleLongLine(face, scale, x + pixelSize / 6, pixelSize, text, left, right, layout);
        layout.lines.back().end = text.size();
        return layout;
    }
    LayOutLines(layout, face, pixelSize, text, x, y,
                [left, right](TextLayout& laidOut, const PenStep& step)
                {
                    if (!DrawsNothing(step.character) && step.next >= left && step.pen <= right)
                        laidOut.glyphs.push_back({step.glyph, step.pen, laidOut.lines.back().baseline});
                });
    return layout;
}

void CharacterEdges(const FontFace& face, double pixelSize, std::wstring_view text, double scale,
                    std::vector<float>& edges)
{
    edges.resize(text.size() + 1);
    const double end = WalkPen(face, pixelSize / face.em, text, pixelSize / 6,
                               [&edges, scale](const PenStep& step)
                               { edges[step.index] = static_cast<float>(step.pen * scale); });
    edges[text.size()] = static_cast<float>(end * scale);
}

namespace
{
// Characters between the restarts an edge walk keeps: an edit re-walks at most this many
// characters before it.
constexpr std::size_t kRestartStep = 512;
} // namespace

void UpdateCharacterEdges(const FontFace& face, double pixelSize, std::wstring_view text, double scale,
                          std::size_t first, std::size_t removed, std::size_t inserted,
                          std::vector<float>& edges, EdgeRestarts& restarts)
{
    const double start = pixelSize / 6;
    const double advanceScale = pixelSize / face.em;
    const bool fits = inserted <= text.size() && first <= text.size() - inserted &&
                      edges.size() == text.size() - inserted + removed + 1 && !restarts.empty() &&
                      restarts.front().first == 0;
    if (!fits)
    {
        first = 0;
        removed = edges.empty() ? 0 : edges.size() - 1;
        inserted = text.size();
        edges.clear();
        restarts.assign(1, {0, start});
    }
    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(inserted) - static_cast<std::ptrdiff_t>(removed);

    // The walk starts at the last restart at or before the edit: the pens before it are unchanged.
    auto from = std::upper_bound(restarts.begin(), restarts.end(), first,
                                 [](std::size_t index, const std::pair<std::size_t, double>& restart)
                                 { return index < restart.first; });
    --from;
    std::size_t i = from->first;
    double pen = from->second;

    // The edges after the edit move with the text behind it. Whenever they outgrow their block
    // they get one with room for an eighth more, however the text grew (a whole new text or an
    // edit), so that the keys typed next move no edges to a new block.
    const auto at = static_cast<std::ptrdiff_t>(first) + 1;
    if (edges.capacity() < text.size() + 1)
        edges.reserve(text.size() + 1 + text.size() / 8);
    if (edges.empty())
        edges.resize(text.size() + 1);
    else if (shift > 0)
        edges.insert(edges.begin() + at, static_cast<std::size_t>(shift), 0.0f);
    else if (shift < 0)
        edges.erase(edges.begin() + at, edges.begin() + at - shift);

    // Walk as CharacterEdges does, keeping a restart every kRestartStep characters, until the pen
    // starts a line again after the inserted characters.
    EdgeRestarts walked;
    std::size_t lastRestart = i;
    const std::size_t editEnd = first + inserted;
    for (; i < text.size(); ++i)
    {
        if (i - lastRestart >= kRestartStep)
        {
            walked.emplace_back(i, pen);
            lastRestart = i;
        }
        edges[i] = static_cast<float>(pen * scale);
        const auto c = static_cast<char32_t>(text[i]);
        if (c == U'\n')
        {
            pen = start;
            if (i >= editEnd)
            {
                ++i;
                break;
            }
        }
        else if (!DrawsNothing(c))
        {
            unsigned int glyph = 0;
            double advance = 0;
            face.GlyphOf(c, glyph, advance);
            pen += advance * advanceScale;
        }
    }
    if (i == text.size())
        edges[i] = static_cast<float>(pen * scale);

    // The restarts: those before the walk's start, the walk's own, then the ones behind the line
    // feed it stopped at, moved with the text.
    const std::size_t stop = i;
    auto behind = std::lower_bound(from + 1, restarts.end(),
                                   static_cast<std::size_t>(static_cast<std::ptrdiff_t>(stop) - shift),
                                   [](const std::pair<std::size_t, double>& restart, std::size_t index)
                                   { return restart.first < index; });
    EdgeRestarts kept(behind, restarts.end());
    for (auto& restart : kept)
        restart.first = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(restart.first) + shift);
    restarts.erase(from + 1, restarts.end());
    restarts.insert(restarts.end(), walked.begin(), walked.end());
    restarts.insert(restarts.end(), kept.begin(), kept.end());
}

std::shared_ptr<FontFace> FontFamily::Impl::FaceFor(std::int32_t style) const
{
    const std::size_t which = static_cast<std::size_t>(style & (kFontStyleBold | kFontStyleItalic));
    const std::lock_guard lock(mutex);
    if (!faces[which])
    {
        faces[which] = OpenFace(family, style);
        if (!faces[which])
            faces[which] = faces[0];
    }
    return faces[which];
}

FontFamily::FontFamily(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

FontFamily::~FontFamily() = default;

NVRESULT FontFamily::Create(std::wstring_view name, std::unique_ptr<FontFamily>& out)
{
    if (name.empty())
        return E_INVALIDARG;
    auto impl = std::make_unique<Impl>();
    impl->family = Faces().InstalledFamily(WideToUtf8(name));
    if (impl->family.empty())
        return E_FAIL;
    impl->faces[0] = OpenFace(impl->family, kFontStyleRegular);
    if (!impl->faces[0])
        return E_FAIL;
    out.reset(new FontFamily(std::move(impl)));
    return S_OK;
}

std::uint16_t FontFamily::GetEmHeight(std::int32_t style) const
{
    return mImpl->FaceFor(style)->em;
}

std::uint16_t FontFamily::GetCellAscent(std::int32_t style) const
{
    return mImpl->FaceFor(style)->ascent;
}

std::uint16_t FontFamily::GetCellDescent(std::int32_t style) const
{
    return mImpl->FaceFor(style)->descent;
}

std::uint16_t FontFamily::GetLineSpacing(std::int32_t style) const
{
    return mImpl->FaceFor(style)->spacing;
}

Font::Font(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}

Font::~Font() = default;

NVRESULT Font::Create(const FontFamily& family, float emSize, std::int32_t style, Unit unit,
                      std::unique_ptr<Font>& out)
{
    constexpr float kLargestSize = 32767;
    if (!std::isfinite(emSize) || emSize <= 0 || emSize > kLargestSize || (style & ~0xF) != 0 ||
        (unit != Unit::Pixel && unit != Unit::Point))
        return E_INVALIDARG;
    auto impl = std::make_unique<Impl>();
    impl->face = family.mImpl->FaceFor(style);
    impl->size = emSize;
    impl->style = style;
    impl->unit = unit;
    out.reset(new Font(std::move(impl)));
    return S_OK;
}

float Font::GetSize() const
{
    return mImpl->size;
}

std::int32_t Font::GetStyle() const
{
    return mImpl->style;
}

Unit Font::GetUnit() const
{
    return mImpl->unit;
}

float Font::GetHeight(float dpi) const
{
    const FontFace& face = *mImpl->face;
    return static_cast<float>(face.spacing * mImpl->PixelSize(dpi) / face.em);
}

void PrepareFontsAhead(std::vector<std::wstring> families)
{
    PrepareFontCatalogAhead(
        [families = std::move(families)]
        {
            for (const std::wstring& name : families)
            {
                const std::string family = Faces().InstalledFamily(WideToUtf8(name));
                if (family.empty())
                    continue;
                Faces().Face(family, kFontStyleRegular);
                Faces().Face(family, kFontStyleBold);
            }
        });
}
} // namespace NV::Platform
