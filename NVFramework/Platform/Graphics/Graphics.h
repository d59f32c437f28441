#pragma once
// Graphics: draws into a Bitmap, with the quality settings the renderers choose per pass, a
// world transform and a clip.
//
// Coordinates. The caller draws in world coordinates; the world transform (identity at first)
// maps them to the target's pixels. The clip is set in world coordinates under the transform in
// force at that moment and then stays where it landed on the target, whatever the transform
// does afterwards. The resolution is 96 dots per inch both ways.
//
// Pixel conventions, with edges not antialiased (the default smoothing):
//   - a fill covers the pixels whose centres lie inside the shape: FillRectangle (2, 2, 4, 3)
//     covers columns 2 to 5 and rows 2 to 4, w by h pixels;
//   - a line or outline of width 1 at whole coordinates covers whole pixels, the pixel to the
//     right of and below each coordinate: DrawRectangle (2, 2, 4, 3) covers its border on
//     columns 2 to 6 and rows 2 to 5, (w + 1) by (h + 1) pixels; lines end flat at their end
//     points, so DrawLine (1, 3) to (6, 3) covers columns 1 to 5 of row 3.
// With edges antialiased, lines lie centred on their coordinates, so a 1-pixel line at a whole
// coordinate covers half of the two pixels beside it.
//
// On an owned bitmap it draws straight into the bitmap's surface. On a wrapped bitmap (whose
// caller's block holds straight pixels) every drawing operation reads the block into a
// premultiplied working surface, draws, and writes back the pixels the drawing changed; the
// block is thus current after each call and may be read or written between calls. Bitmaps drawn
// as images are read the same way.
//
// Pixel centres always lie half a pixel inside their corners (the high-quality offset), so an
// image drawn 1:1 at whole coordinates lands on whole pixels whatever the offset setting says;
// the setting is kept for callers that read it back. Drawing fails with E_FAIL while the target,
// or the image drawn, holds a lock that may write, and once the target is gone.
#include "Platform/Graphics/Bitmap.h"
#include "Platform/Graphics/DrawingTypes.h"
#include "Platform/Graphics/Matrix.h"
#include "Platform/NVResult.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace NV::Platform
{
class Brush;
class CachedBitmap;
class Font;
class GraphicsPath;
class Pen;

// The settings, under their documented numbers.
enum class SmoothingMode : std::int32_t
{
    Default = 0,
    HighSpeed = 1,
    HighQuality = 2, // edges antialiased
    None = 3,
    AntiAlias = 4, // edges antialiased
};

enum class InterpolationMode : std::int32_t
{
    Default = 0,
    LowQuality = 1,
    HighQuality = 2,
    Bilinear = 3,
    Bicubic = 4,
    NearestNeighbor = 5,
    HighQualityBilinear = 6,
    HighQualityBicubic = 7,
};

enum class PixelOffsetMode : std::int32_t
{
    Default = 0,
    HighSpeed = 1,
    HighQuality = 2,
    None = 3,
    Half = 4,
};

enum class CompositingMode : std::int32_t
{
    SourceOver = 0, // blends by the source's alpha
    SourceCopy = 1, // replaces colour and alpha under the shape
};

// How text edges are drawn. Only the drawing differs; the layout is the same for all.
enum class TextRenderingHint : std::int32_t
{
    SystemDefault = 0, // antialiased
    SingleBitPerPixelGridFit = 1,
    SingleBitPerPixel = 2,
    AntiAliasGridFit = 3,
    AntiAlias = 4,
    ClearTypeGridFit = 5, // antialiased in grey: a bitmap may be shown on any background
};

// The flag of MeasureCharacterRanges that counts the spaces at the end of a line.
inline constexpr std::int32_t kStringFormatFlagsMeasureTrailingSpaces = 0x800;

// Characters first to first + length - 1 of a text.
struct CharacterRange
{
    std::int32_t first = 0;
    std::int32_t length = 0;
};

class Graphics
{
public:
    // A graphics drawing into target, with the default settings (edges not antialiased,
    // bilinear scaling, source-over). E_FAIL when no working surface can be made for target
    // (a wrapped bitmap beyond Bitmap::kMaximumSide). out is set only on success.
    static NVRESULT Create(Bitmap& target, std::unique_ptr<Graphics>& out);

    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    // Flushes.
    ~Graphics();

    // Each setter answers E_INVALIDARG (nothing changed) for a value outside its enumeration.
    NVRESULT SetSmoothingMode(SmoothingMode mode);
    NVRESULT SetInterpolationMode(InterpolationMode mode);
    NVRESULT SetPixelOffsetMode(PixelOffsetMode mode);
    NVRESULT SetCompositingMode(CompositingMode mode);
    SmoothingMode GetSmoothingMode() const;
    InterpolationMode GetInterpolationMode() const;
    PixelOffsetMode GetPixelOffsetMode() const;
    CompositingMode GetCompositingMode() const;

    NVRESULT SetTextRenderingHint(TextRenderingHint hint);
    TextRenderingHint GetTextRenderingHint() const;
    // 96 both ways.
    float GetDpiX() const;
    float GetDpiY() const;

    // The world transform. E_INVALIDARG (nothing changed) for values that are not finite and
    // for a matrix that cannot be undone.
    NVRESULT ResetTransform();
    NVRESULT TranslateTransform(float dx, float dy, MatrixOrder order = MatrixOrder::Prepend);
    NVRESULT SetTransform(const Matrix& matrix);
    Matrix GetTransform() const;

    // Replaces the clip by rect, taken under the world transform in force now. An empty rect
    // lets nothing through. E_INVALIDARG (nothing changed) for a rect that is not finite.
    NVRESULT SetClip(const RectF& rect);
    // Lets everything through again.
    NVRESULT ResetClip();

    // Every drawing operation below answers E_INVALIDARG for coordinates that are not finite,
    // and S_OK when there is nothing to draw (a fill without area, an outline of negative size,
    // an empty path or text).

    // Fills rect with brush. A rectangle without area draws nothing (S_OK); one that is not
    // finite is E_INVALIDARG.
    NVRESULT FillRectangle(const Brush& brush, const RectF& rect);
    // Outlines rect with pen (see the pixel conventions above).
    NVRESULT DrawRectangle(const Pen& pen, const RectF& rect);
    NVRESULT DrawLine(const Pen& pen, float x1, float y1, float x2, float y2);
    NVRESULT DrawPath(const Pen& pen, const GraphicsPath& path);
    NVRESULT FillPath(const Brush& brush, const GraphicsPath& path);

    // Draws the whole of image scaled into destination, with the interpolation setting. Edge
    // pixels are extended outwards while scaling, so the drawn rectangle has no faded border.
    NVRESULT DrawImage(const Bitmap& image, const RectF& destination);
    // Draws the source rectangle of image (in pixels, sourceUnit Pixel) scaled into destination,
    // as above; the pixels around the source rectangle never blend in. E_INVALIDARG for another
    // unit, or a source rectangle that is empty or reaches outside the image.
    NVRESULT DrawImage(const Bitmap& image, const RectF& destination, const RectF& source, Unit sourceUnit);
    // Draws image unscaled with its corner at (x, y).
    NVRESULT DrawImage(const Bitmap& image, float x, float y);
    // Copies cached's pixels with their corner at (x, y) moved by the translation of the world
    // transform alone (its scaling and rotation are ignored), rounded to whole pixels, under the
    // clip and the compositing setting.
    NVRESULT DrawCachedBitmap(const CachedBitmap& cached, std::int32_t x, std::int32_t y);

    // Text. Both operations lay the text out alike: one line per line break ('\n'), no
    // wrapping; a leading padding of 1/6 of the font's size in pixels, then each character's
    // advance from the font file; the first line's top at layout.y and its baseline the font's
    // cell ascent below it, each further line one line spacing lower. A layout rectangle with
    // a width and a height clips the drawing and the measure to it; width and height 0 clip
    // nothing. Points are 1/72 inch at the graphics' resolution.

    // Draws text with font, filled with brush, under the text rendering hint. E_FAIL (nothing
    // drawn) when the glyphs would be above 65000 pixels on the target; glyphs below 1/64 of a
    // pixel draw nothing.
    NVRESULT DrawString(std::wstring_view text, const Font& font, const RectF& layout, const Brush& brush);
    // The bounds of the characters of range (inside the text): from the left of its first
    // character to the right of its last, over the full height of the lines it covers.
    // Spaces at the end of a line count only with kStringFormatFlagsMeasureTrailingSpaces in
    // formatFlags (other flags are ignored). The bounds are in world coordinates, like layout.
    // An empty range measures 0, 0, 0, 0; E_INVALIDARG for a range reaching outside the text.
    NVRESULT MeasureCharacterRanges(std::wstring_view text, const Font& font, const RectF& layout,
                                    std::int32_t formatFlags, CharacterRange range, RectF& bounds);
    // Where DrawString puts each character of a text drawn at x = 0: the left edge of every
    // character, then the right edge of the last (one value more than the text has units). The
    // edges are not rounded: they are the positions the glyphs are drawn from. A line feed starts
    // the next character at the line's start again. Each edge is multiplied by scale; the vector
    // keeps its storage from one call to the next, so that measuring a long text again costs no
    // new memory.
    NVRESULT MeasureCharacterEdges(std::wstring_view text, const Font& font, double scale,
                                   std::vector<float>& edges);
    // The same edges for a text after an edit, from the ones measured before it and the walk's
    // restarts kept with them: the units first to first + removed - 1 of the text measured before
    // became inserted units of this one. Only the edited part and the rest of its line are
    // measured again; the answer is the one MeasureCharacterEdges gives. Edges and restarts that
    // do not fit (empty ones included) are measured for the whole text.
    NVRESULT UpdateCharacterEdges(std::wstring_view text, const Font& font, double scale, std::size_t first,
                                  std::size_t removed, std::size_t inserted, std::vector<float>& edges,
                                  std::vector<std::pair<std::size_t, double>>& restarts);

    // Completes pending drawing into the target's pixels.
    NVRESULT Flush();

    struct Impl;

private:
    friend class Bitmap;
    explicit Graphics(std::unique_ptr<Impl> impl);
    // The target is going: drawing fails from now on.
    void Detach();

    std::unique_ptr<Impl> mImpl;
};
} // namespace NV::Platform
