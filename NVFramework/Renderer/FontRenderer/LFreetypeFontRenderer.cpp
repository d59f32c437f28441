/*
 * Lays out and rasterises text with FreeType's cache subsystem. The constructor builds the
 * font-file registry and starts a library and a cache manager, kept in file-level globals shared
 * by every instance. The destructor releases them in reverse order and clears the registry. Each
 * call turns the font into a cached size: RequestFace opens the face from the registry, and
 * GetScaler gives the scale. GetFontMetrics reads that size's metrics. RenderString asks the glyph
 * processor, character by character, which parts it needs, loads or renders only those, applies
 * kerning and moves the pen.
 */
#include "Renderer/FontRenderer/LFreetypeFontRenderer.h"

#include "ObjectBase/Exception.h"
#include "Platform/UserInterfaceThread.h"
#include "Renderer/LFontFileInfo.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>

namespace NV
{
namespace
{
// One library and one cache manager for the whole process. The constructor sets them; the
// destructor releases them and sets them back to null.
FT_Library gLibrary = nullptr;
FTC_Manager gManager = nullptr;

// Face ids travel as pointers; 1 is added so that id 0 is not a null pointer.
FTC_FaceID ToFaceId(std::int32_t id)
{
    return reinterpret_cast<FTC_FaceID>(static_cast<std::intptr_t>(id) + 1);
}

std::int32_t FromFaceId(FTC_FaceID faceId)
{
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(faceId) - 1);
}

// Encodes each wchar_t of the registry path as UTF-8, up to the terminating zero, because
// FT_New_Face takes a byte path.
std::string ToUtf8(const LFontFileInfo::String& path)
{
    std::string out;
    for (const wchar_t* p = path.GetBuffer(); *p != 0; ++p)
    {
        const auto c = static_cast<std::uint32_t>(*p);
        if (c < 0x80)
        {
            out += static_cast<char>(c);
        }
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The cache manager calls this when a face id is not cached yet. It opens face 0 of the registered
// file; the request pointer is not used.
FT_Error RequestFace(FTC_FaceID faceId, FT_Library library, FT_Pointer, FT_Face* face)
{
    const std::string path = ToUtf8(LFontFileInfo::GetFilePath(FromFaceId(faceId)));
    return FT_New_Face(library, path.c_str(), 0, face);
}

// The size of the font, or null when the registry, the face or the size fails.
FT_Size LookupSize(const ConstRCPtr<LFont>& font)
{
    // Without a manager (FreeType failed to start), every lookup fails, so GetFontMetrics answers
    // E_FAIL and RenderString draws nothing.
    if (gManager == nullptr || !font)
    {
        return nullptr;
    }
    LFreetypeFontRenderer::SScaler scaler;
    try
    {
        scaler = LFreetypeFontRenderer::GetScaler(font);
    }
    catch (const std::exception&)
    {
        // A family the registry does not know: treated as a face that cannot be opened.
        return nullptr;
    }
    FTC_ScalerRec record{};
    record.face_id = ToFaceId(scaler.faceId);
    // A width of 0 makes FreeType use the height for both axes. pixel 0 means the sizes are points
    // in 26.6 fixed point, scaled by the resolution.
    record.width = static_cast<FT_UInt>(scaler.width);
    record.height = static_cast<FT_UInt>(scaler.height);
    record.pixel = scaler.pixel ? 1 : 0;
    record.x_res = static_cast<FT_UInt>(scaler.xResolution);
    record.y_res = static_cast<FT_UInt>(scaler.yResolution);
    FT_Size size = nullptr;
    // The manager owns the returned size and keeps it cached; callers never release it.
    if (FTC_Manager_LookupSize(gManager, &record, &size) != 0)
    {
        return nullptr;
    }
    return size;
}

std::int8_t ToBoxValue(FT_Pos value)
{
    // Clamped to the signed byte range of the glyph box: an extent of 200 pixels becomes 127.
    return static_cast<std::int8_t>(std::clamp<FT_Pos>(value, -128, 127));
}

// The rendered slot bitmap as one byte per pixel; a monochrome one expanded to 0 and 255.
RCPtr<LPixelBuffer<unsigned char>> CopyBitmap(const FT_Bitmap& bitmap)
{
    const auto width = static_cast<std::int32_t>(bitmap.width);
    const auto rows = static_cast<std::int32_t>(bitmap.rows);
    // An anti-aliased bitmap stored top row first goes to the pixel buffer with its own pitch. Any
    // other mode, or a negative pitch, is converted pixel by pixel below.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.pitch > 0)
    {
        return MakeRC<LPixelBuffer<unsigned char>>(width, rows, bitmap.pitch,
                                                   rows > 0 ? bitmap.buffer : nullptr);
    }
    RCPtr<LPixelBuffer<unsigned char>> copy = MakeRC<LPixelBuffer<unsigned char>>(width, rows);
    for (std::int32_t y = 0; y < rows; ++y)
    {
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (std::int32_t x = 0; x < width; ++x)
        {
            std::uint8_t value = 0;
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
            {
                // Monochrome rows pack eight pixels per byte, most significant bit first. For x 10
                // the loop reads byte 1 under mask 0x20.
                value = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
            }
            else
            {
                value = row[x];
            }
            *copy->GetPixel(x, y) = value;
        }
    }
    return copy;
}
} // namespace

LFreetypeFontRenderer::LFreetypeFontRenderer(const RCPtr<LGlyphProcessor>& glyphRenderer,
                                             const RCPtr<LGlyphProcessor>& processor)
    : LFontRenderer(glyphRenderer, processor)
{
    LFontFileInfo::BuildRegistry();
    if (FT_Init_FreeType(&gLibrary) != 0)
    {
        gLibrary = nullptr;
        return;
    }
    // Allows at most 8 open faces, 16 sizes and 0x400000 bytes of cached data. On failure the
    // manager stays null and every lookup fails.
    if (FTC_Manager_New(gLibrary, 8, 16, 0x400000, &RequestFace, this, &gManager) != 0)
    {
        gManager = nullptr;
    }
}

LFreetypeFontRenderer::~LFreetypeFontRenderer()
{
    if (gManager != nullptr)
    {
        // The manager is released before the library it was made with.
        FTC_Manager_Done(gManager);
        gManager = nullptr;
    }
    if (gLibrary != nullptr)
    {
        FT_Done_FreeType(gLibrary);
        gLibrary = nullptr;
    }
    LFontFileInfo::ClearRegistry();
}

LFreetypeFontRenderer::SScaler LFreetypeFontRenderer::GetScaler(const ConstRCPtr<LFont>& font)
{
    SScaler scaler;
    scaler.faceId = LFontFileInfo::GetFileID(font);
    scaler.width = 0;
    // Points in 26.6 fixed point at 96 dpi: size 9 gives 576, an em of 12 pixels.
    scaler.height = static_cast<std::int32_t>(font->GetSize() * 64);
    scaler.pixel = false;
    scaler.xResolution = 96;
    scaler.yResolution = 96;
    return scaler;
}

NVRESULT LFreetypeFontRenderer::GetFontMetrics(const ConstRCPtr<LFont>& font, std::int32_t& lineHeight,
                                               std::int32_t& top, std::int32_t& bottom)
{
    Platform::CheckUserInterfaceThread("LFreetypeFontRenderer::GetFontMetrics");
    FT_Size size = LookupSize(font);
    if (size == nullptr)
    {
        return E_FAIL;
    }
    const FT_Size_Metrics& metrics = size->metrics;
    // The ascender is in 26.6 and positive upward, so >>6 takes whole pixels and the negation puts
    // top above the baseline. The descender is negative, so bottom comes out positive: -160 shifts
    // to -3, giving bottom 3.
    top = -static_cast<std::int32_t>(metrics.ascender >> 6);
    bottom = -static_cast<std::int32_t>(metrics.descender >> 6);
    // The line height is the largest of three values: the face's line spacing, the em in pixels at
    // 96 dpi (12 for size 9), and ascent plus descent.
    float height = std::max(static_cast<float>(metrics.height >> 6),
                            static_cast<float>(static_cast<std::int32_t>(96 * font->GetSize() / 72)));
    height = std::max(height, static_cast<float>(bottom - top));
    lineHeight = static_cast<std::int32_t>(height);
    return S_OK;
}

// The width limit is unnamed and not used: the whole string is always walked.
std::int32_t LFreetypeFontRenderer::RenderString(const String& text, const ConstRCPtr<LFont>& font,
                                                 const RCPtr<LGlyphProcessor>& processor,
                                                 std::int32_t startIndex, float, std::int32_t requestFlags)
{
    Platform::CheckUserInterfaceThread("LFreetypeFontRenderer::RenderString");
    FT_Size size = LookupSize(font);
    if (size == nullptr || !processor)
    {
        return 0;
    }
    FT_Face face = size->face;
    const bool kerning = FT_HAS_KERNING(face);
    LGlyphProcessor::SGlyphInfo info;
    info.runningIndex = startIndex;
    FT_UInt previous = 0;
    processor->BeginFont(font, requestFlags);
    const std::int32_t length = text.GetLength();
    const wchar_t* units = text.GetBuffer();
    for (std::int32_t i = 0; i < length; ++i)
    {
        // penX and penY carry over from one character to the next; only the per-glyph fields are
        // cleared.
        info.glyphIndex = 0;
        info.box = {};
        info.advanceX = 0;
        info.advanceY = 0;
        info.bitmap = nullptr;
        info.characterCode = static_cast<std::int32_t>(units[i]);
        // The processor answers which parts it still needs. With 0, nothing is loaded, and the
        // index the processor left in info.glyphIndex is used.
        const std::uint16_t need = static_cast<std::uint16_t>(processor->LookupGlyph(info));
        const FT_UInt index = need != 0 ? FT_Get_Char_Index(face, static_cast<FT_ULong>(units[i]))
                                        : static_cast<FT_UInt>(info.glyphIndex);
        // A character without a glyph is skipped without a draw or an advance. Kerning then
        // continues from the glyph before it.
        if (index == 0)
        {
            continue;
        }
        FT_Glyph glyph = nullptr;
        if (need != 0)
        {
            if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Get_Glyph(face->glyph, &glyph) != 0)
            {
                info.runningIndex = i + 1;
                continue;
            }
            info.glyphIndex = static_cast<std::int32_t>(index);
            info.advanceX = static_cast<std::int16_t>(face->glyph->advance.x);
            info.advanceY = static_cast<std::int16_t>(face->glyph->advance.y);
            // Bit 2 or bit 4 asks for the box. It is taken in whole pixels with y negated, so
            // negative values lie above the baseline.
            if ((need & 6) != 0)
            {
                FT_BBox box{};
                FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
                info.box = {ToBoxValue(box.xMin), ToBoxValue(-box.yMax), ToBoxValue(box.xMax),
                            ToBoxValue(-box.yMin)};
            }
            if ((need & 4) != 0)
            {
                // From size 8 up, anti-aliased rendering is tried first; below size 8, monochrome
                // is tried first. Each falls back to the other mode, and if both fail the
                // character is skipped.
                const FT_Render_Mode first =
                    font->GetSize() >= 8 ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
                const FT_Render_Mode second =
                    first == FT_RENDER_MODE_NORMAL ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
                if (FT_Render_Glyph(face->glyph, first) != 0 && FT_Render_Glyph(face->glyph, second) != 0)
                {
                    FT_Done_Glyph(glyph);
                    info.runningIndex = i + 1;
                    continue;
                }
                info.bitmap = CopyBitmap(face->glyph->bitmap);
            }
        }
        if (kerning)
        {
            if (previous == 0)
            {
                // A first glyph that reaches left of its origin moves the pen right by that
                // amount: box.left -2 adds 2. This happens only for faces with kerning.
                if (info.box.left < 0)
                {
                    info.penX -= info.box.left;
                }
            }
            else
            {
                FT_Vector delta{};
                FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta);
                // The kerning delta and the advances are in 26.6, so dividing by 64 gives pixels:
                // a delta of -128 moves the pen 2 pixels left.
                info.penX += static_cast<float>(delta.x) / 64;
            }
        }
        processor->DrawGlyph(info);
        if (glyph != nullptr)
        {
            FT_Done_Glyph(glyph);
        }
        info.penX += static_cast<float>(info.advanceX) / 64;
        info.penY += static_cast<float>(info.advanceY) / 64;
        previous = index;
        info.runningIndex = i + 1;
    }
    processor->EndFont();
    // Answers the full length, skipped characters included.
    return length;
}
} // namespace NV
