#pragma once
// LGLGlyphRenderer: the OpenGL glyph processor. Each font gets a cached font: an 8-bit coverage
// atlas 512 pixels wide into which every character is copied once (with a one-pixel border), a
// texture made from the whole atlas (the cached font is that texture), and the list of its
// characters. Drawing a glyph is one textured quad from the atlas; measuring gathers the glyphs'
// bounds. Sixteen fonts are kept, the least recently used making way. Needs the renderer's GL
// context current when the texture is made or drawn (request flags 4 and 8).
//
// A glyph too large for the atlas (wider than 510 pixels) is clipped to the atlas rather than
// written past it, and box values beyond a signed byte are clamped by the font renderer.
#include "Renderer/FontRenderer/LGlyphProcessor.h"
#include "Renderer/OpenGL/LGLTexture.h"
#include "Renderer/PurgableObjectCache.h"

#include <cstdint>
#include <unordered_map>

namespace NV
{
class LGLGlyphRenderer : public LGlyphProcessor
{
public:
    // Request flags of BeginFont.
    static constexpr std::int32_t kGatherBounds = 2;
    static constexpr std::int32_t kUpdateTexture = 4;
    static constexpr std::int32_t kDraw = 8;

    class LCachedFont : public LGLTexture
    {
    public:
        static constexpr std::int32_t kAtlasWidth = 512;

        // Makes the first atlas, as tall as the font's size.
        explicit LCachedFont(const ConstRCPtr<LFont>& font);
        ~LCachedFont() override;

        // Room for a glyph of w x h pixels (border included) at (row x, row y): a new row when
        // the current one would pass x 511, a taller atlas when needed.
        void Reserve(std::int32_t w, std::int32_t h);
        // Reserves room for a glyph of w x h pixels and its border and moves past it; answers
        // where its pixels go.
        PointT<std::int32_t> Place(std::int32_t w, std::int32_t h);
        // Copies the glyph's rows into the atlas at (x, y), clipped to the atlas.
        void CopyGlyph(const LPixelBuffer<unsigned char>* bitmap, std::int32_t x, std::int32_t y);
        // Makes the texture again from the whole atlas when anything changed.
        void UploadAtlas();

        const SCachedGlyph* Find(std::int32_t characterCode) const;
        void Add(const SCachedGlyph& glyph);

        const ConstRCPtr<LFont>& GetFont() const { return mFont; }
        std::int32_t GetRowX() const { return mRowX; }
        std::int32_t GetRowY() const { return mRowY; }
        std::int32_t GetRowHeight() const { return mRowHeight; }
        const RCPtr<LPixelBuffer<unsigned char>>& GetAtlas() const { return mAtlas; }
        const RectT<float>& GetDirty() const { return mDirty; }
        std::size_t GetGlyphCount() const { return mGlyphs.size(); }

    private:
        friend class LGLGlyphRenderer;

        ConstRCPtr<LFont> mFont;
        std::int32_t mRowX = 0;
        std::int32_t mRowY = 0;
        std::int32_t mRowHeight = 0;
        RCPtr<LPixelBuffer<unsigned char>> mAtlas;
        RectT<float> mDirty;
        std::unordered_map<std::int32_t, SCachedGlyph> mGlyphs;
    };

    static RCPtr<LGLGlyphRenderer> Create();
    LGLGlyphRenderer();
    ~LGLGlyphRenderer() override;

    NVRESULT BeginFont(const ConstRCPtr<LFont>& font, std::int32_t requestFlags) override;
    NVRESULT EndFont() override;
    // 0 when the character is cached (the info's glyph index, box and advance are filled) or no
    // font is selected; 7 otherwise.
    std::uint32_t LookupGlyph(SGlyphInfo& info) override;
    NVRESULT DrawGlyph(const SGlyphInfo& info) override;
    void GetBounds(float bounds[4]) const override;

    // The cached font of the font, made on first use.
    const RCPtr<LCachedFont>& GetCachedFont(const ConstRCPtr<LFont>& font);
    const RCPtr<LCachedFont>& GetCurrentFont() const { return mCurrent; }

private:
    static std::int32_t FontId(const ConstRCPtr<LFont>& font) { return LFont::GetUniqueID(font); }
    using FontCache = PurgableObjectCache<LCachedFont, ConstRCPtr<LFont>, std::int32_t,
                                          &LGLGlyphRenderer::FontId, 8, &GetBits<8, 4, std::int32_t>>;

    FontCache mFonts{16};
    RCPtr<LCachedFont> mCurrent;
    SCachedGlyph mGlyph;
    float mBounds[4] = {};
    std::int32_t mFlags = 0;
};
} // namespace NV
