#include "Renderer/Gdi/LGDIFontCache.h"

#include "Renderer/LFont.h"

#include <algorithm>
#include <string_view>

namespace NV
{
namespace
{
// Half away from zero, then truncated, in single precision as the metrics are computed.
std::int32_t RoundMetric(float value)
{
    return static_cast<std::int32_t>(value >= 0.0f ? value + 0.5f : value - 0.5f);
}

// Size, style, unit, then name in code-unit order.
bool Less(const FontCacheEntry& entry, const FontCacheEntry& key)
{
    if (entry.size != key.size)
        return entry.size < key.size;
    if (entry.style != key.style)
        return entry.style < key.style;
    if (entry.unit != key.unit)
        return entry.unit < key.unit;
    return entry.familyName < key.familyName;
}

void MakeFont(FontCacheEntry& entry)
{
    const std::wstring_view name(entry.familyName.GetBuffer(),
                                 static_cast<std::size_t>(entry.familyName.GetLength()));
    if (FAILED(Platform::FontFamily::Create(name, entry.family)))
        return;
    if (FAILED(Platform::Font::Create(*entry.family, entry.size, entry.style, entry.unit, entry.font)))
        return;
    const float em = entry.family->GetEmHeight(entry.style);
    const float ascent = entry.family->GetCellAscent(entry.style);
    const float descent = entry.family->GetCellDescent(entry.style);
    const float fs = entry.font->GetSize();
    const float h = entry.font->GetHeight(72.0f);
    if (em <= 0.0f)
        return;
    entry.lineHeight = RoundMetric(h * 96.0f / 72.0f + 0.499f);
    entry.top = RoundMetric(ascent * 96.0f * -fs / (em * 72.0f) - 0.499f);
    entry.bottom = RoundMetric(descent * 96.0f * fs / (em * 72.0f) + 0.499f);
}
} // namespace

const FontCacheEntry& LGDIFontCache::GetGdiplusFont(const ConstRCPtr<LFont>& font, Platform::Unit unit,
                                                    float scale)
{
    auto key = std::make_unique<FontCacheEntry>();
    if (font)
    {
        key->familyName = font->GetName();
        key->size = scale * font->GetSize();
        key->style = font->GetStyle();
    }
    key->unit = unit;
    const auto at =
        std::lower_bound(mEntries.begin(), mEntries.end(), key,
                         [](const std::unique_ptr<FontCacheEntry>& entry,
                            const std::unique_ptr<FontCacheEntry>& wanted) { return Less(*entry, *wanted); });
    if (at != mEntries.end() && !Less(*key, **at))
        return **at;
    MakeFont(*key);
    return **mEntries.insert(at, std::move(key));
}
} // namespace NV
