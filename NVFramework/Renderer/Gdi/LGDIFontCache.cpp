/*
 * Finds or makes the GDI+ renderer's font entries by binary search over the sorted vector. A Key
 * built from the request is compared with the entries without making an entry. A missing entry
 * gets its family, font and pixel metrics and is inserted where the search stopped, which keeps
 * the order.
 */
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
    // 2.5 gives 3 and -2.5 gives -3.
    return static_cast<std::int32_t>(value >= 0.0f ? value + 0.5f : value - 0.5f);
}

// What an entry is looked up by, without making one: every text drawn and measured looks its
// font up.
struct Key
{
    const StringT<wchar_t, char>& familyName;
    float size;
    std::int32_t style;
    Platform::Unit unit;
};

// Size, style, unit, then name in code-unit order.
template <class A, class B>
bool Less(const A& a, const B& b)
{
    // The one template compares an entry with a key in either order, as lower_bound and the
    // equality test in GetGdiplusFont need.
    if (a.size != b.size)
        return a.size < b.size;
    if (a.style != b.style)
        return a.style < b.style;
    if (a.unit != b.unit)
        return a.unit < b.unit;
    return a.familyName < b.familyName;
}

// Each failed step returns early, so lineHeight, top and bottom stay 0 whenever the family, the
// font or a positive em height is missing.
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
    // The extra 0.499 rounds positive values up unless they are barely above a whole number. A
    // height of 13.8 at 72 dpi is 18.4 at 96, plus 0.499 is 18.899, and that rounds to 19. Top
    // subtracts it, so its negative value moves away from zero the same way.
    entry.lineHeight = RoundMetric(h * 96.0f / 72.0f + 0.499f);
    entry.top = RoundMetric(ascent * 96.0f * -fs / (em * 72.0f) - 0.499f);
    entry.bottom = RoundMetric(descent * 96.0f * fs / (em * 72.0f) + 0.499f);
}
} // namespace

const FontCacheEntry& LGDIFontCache::GetGdiplusFont(const ConstRCPtr<LFont>& font, Platform::Unit unit,
                                                    float scale)
{
    static const StringT<wchar_t, char> kNoName;
    // A null font looks up an entry with an empty name, size 0 and style 0.
    const Key wanted{font ? font->GetName() : kNoName, font ? scale * font->GetSize() : 0.0f,
                     font ? font->GetStyle() : 0, unit};
    const auto at = std::lower_bound(mEntries.begin(), mEntries.end(), wanted,
                                     [](const std::unique_ptr<FontCacheEntry>& entry, const Key& key)
                                     { return Less(*entry, key); });
    // Neither side less than the other means they are equal, so the entry is reused.
    if (at != mEntries.end() && !Less(wanted, **at))
        return **at;
    auto key = std::make_unique<FontCacheEntry>();
    key->familyName = wanted.familyName;
    key->size = wanted.size;
    key->style = wanted.style;
    key->unit = unit;
    MakeFont(*key);
    return **mEntries.insert(at, std::move(key));
}
} // namespace NV
