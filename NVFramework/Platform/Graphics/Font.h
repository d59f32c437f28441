#pragma once
// FontFamily and Font: installed typefaces for drawing and measuring text (Graphics::DrawString,
// Graphics::MeasureCharacterRanges).
//
// A family is opened by name: the name of an installed family, or a name that the font
// configuration binds to one (a skin's "Arial" opens Liberation Sans). A name that nothing
// installed stands for is refused; the layer never falls back to some other font.
//
// Metrics are the font file's own, in its design units, for the face of a style (the bold and
// italic bits choose the face; underline and strikeout do not change it):
//   em height     units per em
//   cell ascent   the Windows ascent of the OS/2 table (above the baseline)
//   cell descent  the Windows descent of the OS/2 table (below the baseline)
//   line spacing  the hhea table's ascender - descender + line gap
#include "Platform/Graphics/DrawingTypes.h"
#include "Platform/NVResult.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace NV::Platform
{
// Font style bits, under their documented values; any combination.
inline constexpr std::int32_t kFontStyleRegular = 0;
inline constexpr std::int32_t kFontStyleBold = 1;
inline constexpr std::int32_t kFontStyleItalic = 2;
inline constexpr std::int32_t kFontStyleUnderline = 4;
inline constexpr std::int32_t kFontStyleStrikeout = 8;

class FontFamily
{
public:
    // E_FAIL when no installed family stands for name (or its font file cannot be read);
    // E_INVALIDARG for an empty name. out is set only on success.
    static NVRESULT Create(std::wstring_view name, std::unique_ptr<FontFamily>& out);

    FontFamily(const FontFamily&) = delete;
    FontFamily& operator=(const FontFamily&) = delete;
    ~FontFamily();

    // The metrics of the face for style. A style whose face the family lacks answers with the
    // family's nearest face.
    std::uint16_t GetEmHeight(std::int32_t style) const;
    std::uint16_t GetCellAscent(std::int32_t style) const;
    std::uint16_t GetCellDescent(std::int32_t style) const;
    std::uint16_t GetLineSpacing(std::int32_t style) const;

    struct Impl;

private:
    friend class Font;
    explicit FontFamily(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> mImpl;
};

class Font
{
public:
    // A font of family's face for style, emSize units of unit high (Pixel, or Point: 1/72 inch
    // at the resolution it is drawn at). It keeps what it needs of the family, which may go
    // first. E_INVALIDARG for a size that is not finite, not positive or above 32767, style
    // bits beyond the four, or another unit.
    static NVRESULT Create(const FontFamily& family, float emSize, std::int32_t style, Unit unit,
                           std::unique_ptr<Font>& out);

    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    float GetSize() const;
    std::int32_t GetStyle() const;
    Unit GetUnit() const;
    // The line spacing in pixels at dpi dots per inch: spacing / em x size x dpi / 72 for a
    // point size. A pixel size is taken as it is at any resolution: spacing / em x size.
    float GetHeight(float dpi) const;

    struct Impl;

private:
    friend class Graphics;
    explicit Font(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> mImpl;
};

// Starts the font configuration's load on a thread of its own (PrepareFontCatalogAhead) and then
// opens, on that thread, the regular and bold faces of the families, so that a window's first
// texts, measured and drawn once something it waits for has come, find them open. A name that no
// installed family stands for is passed over.
void PrepareFontsAhead(std::vector<std::wstring> families);
} // namespace NV::Platform
