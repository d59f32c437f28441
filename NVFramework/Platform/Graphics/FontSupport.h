#pragma once
// Inside the drawing layer only: an opened font face with its metrics, and the text layout that
// drawing and measuring share.
#include "Platform/Graphics/DrawingLibraries.h"
#include "Platform/Graphics/Font.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace NV::Platform
{
// One face of a font file, opened twice: FreeType's face answers metrics and advances for the
// layout, Cairo's draws the glyphs.
class FontFace
{
public:
    // Null when the file cannot be read as a scalable font.
    static std::shared_ptr<FontFace> Open(const std::string& file, int index);
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();

    // The glyph of a character and its advance in design units.
    void GlyphOf(char32_t character, unsigned int& glyph, double& advance) const;

    cairo_font_face_t* CairoFace() const { return mCairoFace; }

    // Design units.
    std::uint16_t em = 0;
    std::uint16_t ascent = 0;
    std::uint16_t descent = 0;
    std::uint16_t spacing = 0;
    // Below (underline, negative) or above (strikeout) the baseline, and thickness.
    double underlinePosition = 0;
    double underlineThickness = 0;
    double strikeoutPosition = 0;
    double strikeoutThickness = 0;

    // The last long line laid out through a clip in this face, with the pen before every
    // kPenStep-th character: drawing the same line again (a caret's blink in a text box holding
    // a long text) starts near the clip instead of at the line's start.
    struct PenMarks
    {
        static constexpr std::size_t kPenStep = 1024;
        std::wstring text;
        double pixelSize = 0;
        double start = 0;
        std::vector<double> pens;
        // No advance was negative: the pens only grow along the line.
        bool forward = true;
    };
    mutable std::mutex penMarksMutex;
    mutable PenMarks penMarks;

private:
    FontFace() = default;

    // The glyph and advance of one character, looked up in FreeType's face.
    void LookUp(char32_t character, unsigned int& glyph, double& advance) const;

    FT_Face mFace = nullptr;
    cairo_font_face_t* mCairoFace = nullptr;
    // FreeType's face is not for several threads at once.
    mutable std::mutex mMutex;
    // The first characters' glyphs and advances, looked up once when the face opens and only read
    // after: nearly every character laid out is one of them, and each lookup in the face took
    // the lock and two of FreeType's tables.
    struct KnownGlyph
    {
        unsigned int glyph = 0;
        double advance = 0;
    };
    static constexpr char32_t kKnownGlyphs = 256;
    std::array<KnownGlyph, kKnownGlyphs> mKnown{};
};

struct FontFamily::Impl
{
    std::string family; // as installed
    // Regular, bold, italic, bold italic; opened when first asked for.
    mutable std::array<std::shared_ptr<FontFace>, 4> faces;
    mutable std::mutex mutex;

    // Never null: a face that cannot be opened answers with the regular one.
    std::shared_ptr<FontFace> FaceFor(std::int32_t style) const;
};

struct Font::Impl
{
    std::shared_ptr<FontFace> face;
    float size = 0;
    std::int32_t style = 0;
    Unit unit = Unit::Pixel;

    double PixelSize(double dpi) const { return unit == Unit::Point ? size * dpi / 72 : size; }
};

// Text laid out from a corner: one line per line break, a leading padding of 1/6 of the pixel
// size, the characters' own advances, each line's baseline the cell ascent below its top.
struct TextLayout
{
    struct Character
    {
        double left = 0;
        double right = 0;
        std::size_t line = 0;
        bool space = false;
    };
    struct Line
    {
        double top = 0;
        double baseline = 0;
        // Characters first to end - 1, the line break excluded.
        std::size_t first = 0;
        std::size_t end = 0;
    };

    double lineHeight = 0;
    std::vector<Character> characters;
    std::vector<Line> lines;
    std::vector<cairo_glyph_t> glyphs;
};

TextLayout LayOutText(const FontFace& face, double pixelSize, std::wstring_view text, double x, double y);
// The same for drawing only what shows between left and right: glyphs whose pen lies outside are
// left out, and so are all characters (the layout keeps its lines). A long line drawn through a
// narrow clip thus costs one cheap pass over its text, not a glyph for every character.
TextLayout LayOutVisibleText(const FontFace& face, double pixelSize, std::wstring_view text, double x,
                             double y, double left, double right);
// The pen positions LayOutText gives a text drawn at x = 0, times scale: each character's left
// edge, then the right edge of the last; a line feed starts the pen again at the line's start.
// Walks the text without laying out its glyphs, so that a long text costs little more than one
// pass.
void CharacterEdges(const FontFace& face, double pixelSize, std::wstring_view text, double scale,
                    std::vector<float>& edges);
// Where CharacterEdges' walk may be taken up again: a character's index and the pen before it
// (not yet times scale).
using EdgeRestarts = std::vector<std::pair<std::size_t, double>>;
// CharacterEdges' answer for a text after an edit, from the edges and restarts of the text before
// it: the characters first to first + removed - 1 of that text became inserted new ones. The walk
// starts at the last restart at or before the edit and ends at the end of the text or at the
// first line feed after the inserted characters (behind it the pens are the ones before, only
// shifted), so that the answer is the very sums a whole walk gives. Edges that do not fit the
// edit (of another length, without restarts) are measured whole, as is first = 0 with nothing
// measured before.
void UpdateCharacterEdges(const FontFace& face, double pixelSize, std::wstring_view text, double scale,
                          std::size_t first, std::size_t removed, std::size_t inserted,
                          std::vector<float>& edges, EdgeRestarts& restarts);
} // namespace NV::Platform
