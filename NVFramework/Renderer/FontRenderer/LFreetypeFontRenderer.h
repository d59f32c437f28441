#pragma once
// LFreetypeFontRenderer: the font renderer over FreeType and its cache manager. Font files come
// from the installed-font registry, which construction builds and destruction empties. The
// FreeType library and cache manager are process-wide: one such renderer exists at a time, on
// the user-interface thread.
//
// Characters are the string's code units as they stand (wchar_t here holds whole code points).
// A family missing from the registry, like a face that cannot be opened, makes GetFontMetrics
// answer E_FAIL and RenderString 0, without raising through the caller's paint.
#include "Renderer/FontRenderer/LFontRenderer.h"

#include <cstdint>

namespace NV
{
class LFreetypeFontRenderer : public LFontRenderer
{
public:
    // The size FreeType is asked for: a face id of the registry, 26.6 points at 96 x 96 dpi.
    struct SScaler
    {
        std::int32_t faceId = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        bool pixel = false;
        std::int32_t xResolution = 0;
        std::int32_t yResolution = 0;
    };

    LFreetypeFontRenderer(const RCPtr<LGlyphProcessor>& glyphRenderer,
                          const RCPtr<LGlyphProcessor>& processor);
    ~LFreetypeFontRenderer() override;

    // Top = -(ascender >> 6), bottom = -(descender >> 6), line height the greatest of
    // height >> 6, trunc(96 x size / 72) and bottom - top. E_FAIL, with nothing written, when the
    // face cannot be had.
    NVRESULT GetFontMetrics(const ConstRCPtr<LFont>& font, std::int32_t& lineHeight, std::int32_t& top,
                            std::int32_t& bottom) override;
    // Fonts below 8 points render monochrome first (bytes 0 and 255); kerning applies only to
    // faces that carry it. The width limit is not used (no caller passes one).
    std::int32_t RenderString(const String& text, const ConstRCPtr<LFont>& font,
                              const RCPtr<LGlyphProcessor>& processor, std::int32_t startIndex,
                              float widthLimit, std::int32_t requestFlags) override;

    // The scaler of a font; raises when the registry has no entry for its family.
    static SScaler GetScaler(const ConstRCPtr<LFont>& font);
};
} // namespace NV
