#pragma once
// LGDIFontCache: the GDI+ renderer's fonts of the drawing layer, one per (family name, size,
// style, unit), each with its pixel metrics worked out when it is made. Entries are kept sorted
// by size, style, unit and then name (UTF-16 code units, so names that differ only in case are
// different entries), only grow, and live as long as the cache.
//
// A family the layer cannot open leaves its entry without a font: text in it draws nothing and
// its metrics are 0.
#include "ObjectBase/RCPtr.h"
#include "Platform/Graphics/Font.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace NV
{
class LFont;

struct FontCacheEntry
{
    StringT<wchar_t, char> familyName;
    float size = 0;
    std::int32_t style = 0;
    Platform::Unit unit = Platform::Unit::Pixel;
    std::unique_ptr<Platform::FontFamily> family;
    std::unique_ptr<Platform::Font> font;
    std::int32_t lineHeight = 0;
    std::int32_t top = 0;
    std::int32_t bottom = 0;
};

class LGDIFontCache
{
public:
    // The entry for the font at scale x its size in unit, made when missing. The reference
    // stays valid for the life of the cache.
    const FontCacheEntry& GetGdiplusFont(const ConstRCPtr<LFont>& font, Platform::Unit unit, float scale);
    std::uint32_t GetCount() const { return static_cast<std::uint32_t>(mEntries.size()); }
    const FontCacheEntry& GetEntry(std::uint32_t index) const { return *mEntries[index]; }

private:
    std::vector<std::unique_ptr<FontCacheEntry>> mEntries;
};
} // namespace NV
