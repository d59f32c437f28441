#pragma once
// LFontRenderer: turns a string into glyphs and hands each to a glyph processor, which caches,
// draws or measures it; the measuring built on that is shared by implementations.
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Renderer/FontRenderer/LGlyphProcessor.h"
#include "Renderer/LFont.h"
#include "Utilities/Graphics/Geometry.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LFontRenderer : public virtual LRefCountedObject
{
public:
    using String = StringT<wchar_t, char>;

    // Request flags: 3 when measuring, 15 when drawing (passed on to the processor).
    static constexpr std::int32_t kMeasureFlags = 3;
    static constexpr std::int32_t kDrawFlags = 15;

    // The glyph renderer the font renderer was made for and the processor that receives its
    // glyphs (in the OpenGL renderer the same object).
    LFontRenderer(const RCPtr<LGlyphProcessor>& glyphRenderer, const RCPtr<LGlyphProcessor>& processor);

    // The string's box: x the left bound, y the smaller of the top bound and the font's top,
    // width right + 1 - left (the rightmost pixel column counts), height the greater of the
    // bottom bound and the font's bottom, minus y.
    virtual RectT<float> MeasureString(const String& text, const ConstRCPtr<LFont>& font);
    virtual NVRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, std::int32_t& lineHeight,
                                    std::int32_t& top, std::int32_t& bottom) = 0;
    // Walks the string's characters through the processor; answers the number walked.
    virtual std::int32_t RenderString(const String& text, const ConstRCPtr<LFont>& font,
                                      const RCPtr<LGlyphProcessor>& processor, std::int32_t startIndex,
                                      float widthLimit, std::int32_t requestFlags) = 0;
    // Left, top, right, bottom of the processor's bounds; zeros without a processor.
    virtual void GetTextBounds(float bounds[4]) const;

    const RCPtr<LGlyphProcessor>& GetGlyphRenderer() const { return mGlyphRenderer; }
    const RCPtr<LGlyphProcessor>& GetGlyphProcessor() const { return mProcessor; }

private:
    RCPtr<LGlyphProcessor> mGlyphRenderer;
    RCPtr<LGlyphProcessor> mProcessor;
};
} // namespace NV
