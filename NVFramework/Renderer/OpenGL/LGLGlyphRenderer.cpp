/*
 * Caches each font's glyphs in a single-channel atlas texture and draws or measures text from it.
 * BeginFont selects the cached font and the request flags. LookupGlyph answers whether a character
 * is already cached and copies it into mGlyph. For an uncached character, DrawGlyph places its
 * bitmap in the atlas, optionally uploads the texture and records the glyph; it then draws a quad,
 * widens the gathered bounds, or both. Atlas rows fill left to right, each as tall as its tallest
 * glyph, and the atlas grows downward in powers of two.
 */
#include "Renderer/OpenGL/LGLGlyphRenderer.h"

#include "Renderer/OpenGL/GLUtilities.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace NV
{
LGLGlyphRenderer::LCachedFont::LCachedFont(const ConstRCPtr<LFont>& font) : mFont(font)
{
    // A width of 0 reserves a row as tall as the font size, so the first atlas starts that tall. A
    // null font reserves 0 rows.
    Reserve(0, font ? static_cast<std::int32_t>(font->GetSize()) : 0);
}

LGLGlyphRenderer::LCachedFont::~LCachedFont()
{
    mGlyphs.clear();
    mAtlas = nullptr;
    mFont = nullptr;
}

void LGLGlyphRenderer::LCachedFont::Reserve(std::int32_t w, std::int32_t h)
{
    // A cell that would pass x 511 starts a new row below the current one, and the row height
    // restarts from 0. For example, row x 500 with w 20 gives 520 > 511, so a new row begins at
    // row y + row height.
    if (mRowX + w > kAtlasWidth - 1)
    {
        mRowY += mRowHeight;
        mRowX = 0;
        mRowHeight = 0;
    }
    mRowHeight = std::max(mRowHeight, h);
    if (!mAtlas)
    {
        mAtlas = MakeRC<LPixelBuffer<unsigned char>>(kAtlasWidth, mRowHeight, kAtlasWidth);
    }
    // The atlas grows once the row's bottom reaches its height. For example, needed 70 gives
    // NextPowerOfTwo 128. The loop keeps doubling past 16384, where NextPowerOfTwo stops. The
    // whole atlas is then marked dirty, so the next upload covers it.
    if (mRowY + h >= mAtlas->GetHeight())
    {
        const std::int32_t needed = mRowY + h;
        std::int32_t height = NextPowerOfTwo(needed);
        while (height < needed)
        {
            height *= 2;
        }
        mAtlas->Resize(height);
        mDirty = {0, 0, static_cast<float>(mAtlas->GetWidth()), static_cast<float>(mAtlas->GetHeight())};
    }
}

PointT<std::int32_t> LGLGlyphRenderer::LCachedFont::Place(std::int32_t w, std::int32_t h)
{
    Reserve(w + 2, h + 2);
    // The pixels start one pixel inside the reserved cell, leaving an empty one-pixel border
    // around each glyph.
    const PointT<std::int32_t> at{mRowX + 1, mRowY + 1};
    mRowX += w + 2;
    return at;
}

void LGLGlyphRenderer::LCachedFont::CopyGlyph(const LPixelBuffer<unsigned char>* bitmap, std::int32_t x,
                                              std::int32_t y)
{
    if (bitmap == nullptr || bitmap->GetHeight() == 0 || !mAtlas)
    {
        return;
    }
    // Clipped to the atlas: a glyph wider than a row, or reaching below the atlas, loses the
    // part that does not fit instead of overwriting memory beyond it.
    const std::int32_t width = std::min(bitmap->GetWidth(), mAtlas->GetWidth() - x);
    const std::int32_t rows = std::min(bitmap->GetHeight(), mAtlas->GetHeight() - y);
    for (std::int32_t row = 0; row < rows && width > 0; ++row)
    {
        std::memcpy(mAtlas->GetPixel(x, y + row), bitmap->GetPixel(0, row), static_cast<std::size_t>(width));
    }
    // The dirty rectangle grows to include the glyph's cell with its border, that is (x-1, y-1)
    // with size (w+2) x (h+2). An empty dirty rectangle (width or height not above 0) is replaced
    // rather than united, so its (0, 0) corner is not dragged in.
    const float left = static_cast<float>(x - 1);
    const float top = static_cast<float>(y - 1);
    const float right = left + static_cast<float>(bitmap->GetWidth() + 2);
    const float bottom = top + static_cast<float>(bitmap->GetHeight() + 2);
    const bool empty = mDirty.width <= 0 || mDirty.height <= 0;
    const float newX = empty ? left : std::min(mDirty.x, left);
    const float newY = empty ? top : std::min(mDirty.y, top);
    const float newRight = empty ? right : std::max(mDirty.x + mDirty.width, right);
    const float newBottom = empty ? bottom : std::max(mDirty.y + mDirty.height, bottom);
    mDirty = {newX, newY, newRight - newX, newBottom - newY};
}

void LGLGlyphRenderer::LCachedFont::UploadAtlas()
{
    // Nothing is uploaded when nothing changed. After an upload the dirty rectangle is cleared, so
    // the next one waits for new glyphs.
    if (!(mDirty.width > FLT_EPSILON && mDirty.height > FLT_EPSILON) || !mAtlas)
    {
        return;
    }
    SImage image;
    // The whole atlas becomes the image, as 8-bit alpha. Create, inherited from the texture base,
    // makes the texture from it with nearest filtering.
    image.Set(mAtlas->GetPixel(0, 0), mAtlas->GetWidth(), 1, mAtlas->GetWidth(), mAtlas->GetHeight(),
              GL_ALPHA, GL_UNSIGNED_BYTE);
    Create(image, GL_ALPHA, kNearest, 1.0f);
    image.Free();
    mDirty = {};
}

const LGlyphProcessor::SCachedGlyph* LGLGlyphRenderer::LCachedFont::Find(std::int32_t characterCode) const
{
    const auto found = mGlyphs.find(characterCode);
    return found == mGlyphs.end() ? nullptr : &found->second;
}

void LGLGlyphRenderer::LCachedFont::Add(const SCachedGlyph& glyph)
{
    // Character code 0 marks an unfilled glyph (DrawGlyph tests it), so such a glyph is never
    // stored.
    if (glyph.characterCode != 0)
    {
        mGlyphs[glyph.characterCode] = glyph;
    }
}

RCPtr<LGLGlyphRenderer> LGLGlyphRenderer::Create()
{
    return MakeRC<LGLGlyphRenderer>();
}

LGLGlyphRenderer::LGLGlyphRenderer() = default;

LGLGlyphRenderer::~LGLGlyphRenderer()
{
    mCurrent = nullptr;
}

const RCPtr<LGLGlyphRenderer::LCachedFont>& LGLGlyphRenderer::GetCachedFont(const ConstRCPtr<LFont>& font)
{
    // An empty slot means the font has no cached font in the cache, so one is made in place and
    // kept there.
    RCPtr<LCachedFont>& slot = mFonts.Lookup(font, false);
    if (!slot)
    {
        slot = MakeRC<LCachedFont>(font);
    }
    return slot;
}

NVRESULT LGLGlyphRenderer::BeginFont(const ConstRCPtr<LFont>& font, std::int32_t requestFlags)
{
    mFlags = requestFlags;
    // The bounds restart at 0 for each font, and they only grow by min and max, so the gathered
    // bounds always include the origin.
    std::fill(mBounds, mBounds + 4, 0.0f);
    mCurrent = GetCachedFont(font);
    // With kUpdateTexture, glyphs that were added while the texture was not being made are
    // uploaded now.
    if ((mFlags & kUpdateTexture) != 0)
    {
        mCurrent->UploadAtlas();
    }
    return S_OK;
}

NVRESULT LGLGlyphRenderer::EndFont()
{
    mCurrent = nullptr;
    return S_OK;
}

std::uint32_t LGLGlyphRenderer::LookupGlyph(SGlyphInfo& info)
{
    if (!mCurrent)
    {
        return 0;
    }
    const SCachedGlyph* found = mCurrent->Find(info.characterCode);
    // mGlyph is the hand-off to DrawGlyph. It holds a copy of the cached glyph, or an empty glyph
    // whose character code 0 tells DrawGlyph to add this character.
    mGlyph = found != nullptr ? *found : SCachedGlyph{};
    if (found == nullptr)
    {
        // Asks the font renderer to load the glyph and fill in its box and bitmap before calling
        // DrawGlyph.
        return kNeedLoad | kNeedBox | kNeedBitmap;
    }
    info.box = found->box;
    info.advanceX = found->advanceX;
    info.advanceY = found->advanceY;
    info.glyphIndex = found->glyphIndex;
    return 0;
}

NVRESULT LGLGlyphRenderer::DrawGlyph(const SGlyphInfo& info)
{
    if (!mCurrent)
    {
        return S_OK;
    }
    if (mGlyph.characterCode == 0)
    {
        mGlyph.characterCode = info.characterCode;
        mGlyph.glyphIndex = info.glyphIndex;
        mGlyph.box = info.box;
        mGlyph.advanceX = info.advanceX;
        mGlyph.advanceY = info.advanceY;
        const std::int32_t w = info.bitmap ? info.bitmap->GetWidth() : 0;
        const std::int32_t h = info.bitmap ? info.bitmap->GetHeight() : 0;
        // A glyph without a bitmap still gets a 2 x 2 cell, so its atlas position is valid.
        const PointT<std::int32_t> at = mCurrent->Place(w, h);
        mGlyph.atlasX = static_cast<std::uint16_t>(at.x);
        mGlyph.atlasY = static_cast<std::uint16_t>(at.y);
        mCurrent->CopyGlyph(info.bitmap.Get(), at.x, at.y);
        if ((mFlags & kUpdateTexture) != 0)
        {
            mCurrent->UploadAtlas();
        }
        mCurrent->Add(mGlyph);
    }
    if ((mFlags & (kGatherBounds | kDraw)) == 0)
    {
        return S_OK;
    }
    // The source is a cell of the box's size at the glyph's atlas position. The destination is the
    // box at the pen, lifted by the font's top. For example, pen x 10 with box left 1 and right 7
    // spans x 11 to 17.
    const SBox& box = mGlyph.box;
    if ((mFlags & kDraw) != 0)
    {
        const float fontTop = static_cast<float>(mCurrent->GetFont() ? mCurrent->GetFont()->GetTop() : 0);
        LGLTexture::SCorners source{static_cast<float>(mGlyph.atlasX), static_cast<float>(mGlyph.atlasY),
                                    static_cast<float>(mGlyph.atlasX + box.right - box.left),
                                    static_cast<float>(mGlyph.atlasY + box.bottom - box.top)};
        LGLTexture::SCorners destination{info.penX + box.left, box.top - (fontTop + info.penY),
                                         info.penX + box.right, box.bottom - (fontTop + info.penY)};
        mCurrent->Draw(source, destination);
    }
    if ((mFlags & kGatherBounds) != 0)
    {
        mBounds[0] = std::min(mBounds[0], info.penX);
        mBounds[1] = std::min(mBounds[1], info.penY + box.top);
        // advanceX is in 26.6 fixed point, so >> 6 gives whole pixels: 640 becomes 10.
        mBounds[2] = std::max(mBounds[2], info.penX + static_cast<float>(mGlyph.advanceX >> 6));
        mBounds[3] = std::max(mBounds[3], info.penY + box.bottom);
    }
    return S_OK;
}

void LGLGlyphRenderer::GetBounds(float bounds[4]) const
{
    std::copy(mBounds, mBounds + 4, bounds);
}
} // namespace NV
