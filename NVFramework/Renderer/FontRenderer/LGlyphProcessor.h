#pragma once
// LGlyphProcessor: what receives the glyphs of a string from a font renderer, one call per
// character, and caches, draws or measures them. Per string: BeginFont; for each character
// LookupGlyph and then (unless the font renderer skips the character) DrawGlyph; EndFont;
// GetBounds whenever the caller wants the bounds.
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Renderer/LFont.h"
#include "Utilities/Graphics/LPixelBuffer.h"

#include <cstdint>

namespace NV
{
class LGlyphProcessor : public virtual LRefCountedObject
{
public:
    // A glyph's pixel box relative to its origin, y growing downwards (top is the negated upper
    // edge), as signed bytes.
    struct SBox
    {
        std::int8_t left = 0;
        std::int8_t top = 0;
        std::int8_t right = 0;
        std::int8_t bottom = 0;
        bool operator==(const SBox&) const = default;
    };

    // One character on its way from the font renderer.
    struct SGlyphInfo
    {
        std::int32_t runningIndex = 0;
        // The character's code unit.
        std::int32_t characterCode = 0;
        // The glyph's origin from the start of the string in pixels; y grows upwards.
        float penX = 0;
        float penY = 0;
        SBox box;
        // In 1/64 pixel.
        std::int16_t advanceX = 0;
        std::int16_t advanceY = 0;
        std::int32_t glyphIndex = 0;
        // The rendered coverage, when the font renderer rendered the glyph.
        RCPtr<LPixelBuffer<unsigned char>> bitmap;
    };

    // What a glyph cache keeps per character; code 0 marks an empty record.
    struct SCachedGlyph
    {
        std::int32_t characterCode = 0;
        std::int32_t glyphIndex = 0;
        SBox box;
        std::int16_t advanceX = 0;
        std::int16_t advanceY = 0;
        std::uint16_t atlasX = 0;
        std::uint16_t atlasY = 0;
    };

    // What LookupGlyph asks of the font renderer: load (1), measure (2) and render (4) the glyph.
    static constexpr std::uint32_t kNeedLoad = 1;
    static constexpr std::uint32_t kNeedBox = 2;
    static constexpr std::uint32_t kNeedBitmap = 4;

    virtual NVRESULT BeginFont(const ConstRCPtr<LFont>& font, std::int32_t requestFlags) = 0;
    virtual NVRESULT EndFont() = 0;
    // 0 when the processor has the glyph (and filled the info's glyph index, box and advance),
    // else what the font renderer must do for it.
    virtual std::uint32_t LookupGlyph(SGlyphInfo& info) = 0;
    virtual NVRESULT DrawGlyph(const SGlyphInfo& info) = 0;
    // Left, top, right and bottom of what the last string covered.
    virtual void GetBounds(float bounds[4]) const = 0;
};
} // namespace NV
