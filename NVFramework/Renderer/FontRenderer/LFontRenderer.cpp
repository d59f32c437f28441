/*
 * Base font renderer that holds the glyph renderer and the processor. MeasureString runs the
 * implementation's RenderString through its own processor with the measuring flags, then reads the
 * bounds that this processor collected.
 */
#include "Renderer/FontRenderer/LFontRenderer.h"

#include <algorithm>

namespace NV
{
LFontRenderer::LFontRenderer(const RCPtr<LGlyphProcessor>& glyphRenderer,
                             const RCPtr<LGlyphProcessor>& processor)
    : mGlyphRenderer(glyphRenderer), mProcessor(processor)
{
}

RectT<float> LFontRenderer::MeasureString(const String& text, const ConstRCPtr<LFont>& font)
{
    RenderString(text, font, mProcessor, 0, 0, kMeasureFlags);
    float bounds[4] = {};
    GetTextBounds(bounds);
    const float top = font ? static_cast<float>(font->GetTop()) : 0.0f;
    const float bottom = font ? static_cast<float>(font->GetBottom()) : 0.0f;
    RectT<float> rect;
    rect.x = bounds[0];
    rect.y = std::min(bounds[1], top);
    // Bounds {2, -10, 20, 3} with font top -12 and bottom 4 give x 2, y -12, width 19 and height
    // 16.
    rect.width = bounds[2] + 1 - bounds[0];
    rect.height = std::max(bounds[3], bottom) - rect.y;
    return rect;
}

void LFontRenderer::GetTextBounds(float bounds[4]) const
{
    if (mProcessor)
    {
        mProcessor->GetBounds(bounds);
        return;
    }
    std::fill(bounds, bounds + 4, 0.0f);
}
} // namespace NV
