// The named-colour table: its size, its alphabetical order with unique names, the alpha of every
// entry, and the entries whose name or value is easy to get wrong.
#include "SkinEditor/NamedColors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cwctype>
#include <map>
#include <string>

namespace NamedColorsTesting
{
// Copies the name and lowercases each character with towlower under the current C locale, so that
// names can be ordered ignoring case, e.g. "AliceBlue" becomes "aliceblue".
std::wstring Lower(const wchar_t* text)
{
    std::wstring lower(text);
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return lower;
}

// Maps each entry's name to its ARGB value; a repeated name would keep the later value. std::map
// compares case-sensitively, so "Firebrick" and "FireBrick" are different keys, which the spelling
// checks below rely on.
std::map<std::wstring, std::uint32_t> ByName()
{
    std::map<std::wstring, std::uint32_t> values;
    for (const NV::NamedColor& entry : NV::GetNamedColors())
        values[entry.name] = entry.argb;
    return values;
}

TEST(NamedColorsTest, HundredFortyOneNamesInAlphabeticalOrderAllOpaqueButTransparent)
{
    const auto table = NV::GetNamedColors();
    ASSERT_EQ(table.size(), 141u);
    EXPECT_STREQ(table.front().name, L"AliceBlue");
    EXPECT_EQ(table.front().argb, 0xFFF0F8FFu);
    EXPECT_STREQ(table.back().name, L"YellowGreen");
    EXPECT_EQ(table.back().argb, 0xFF9ACD32u);
    // A strict less-than on lowercased neighbours checks the order and also fails on two names
    // that are equal or differ only in case.
    for (std::size_t i = 1; i < table.size(); ++i)
        EXPECT_LT(Lower(table[i - 1].name), Lower(table[i].name)) << "at " << i;
    for (const NV::NamedColor& entry : table)
    {
        // The alpha is the top byte, e.g. 0xFFF0F8FF >> 24 is 0xFF; only the entry named
        // Transparent expects 0.
        const bool transparent = std::wstring(entry.name) == L"Transparent";
        EXPECT_EQ(entry.argb >> 24, transparent ? 0u : 0xFFu) << "at " << (&entry - table.data());
    }
}

TEST(NamedColorsTest, TheEntriesThatDifferFromTheWebsAndTheSharedValues)
{
    const auto table = NV::GetNamedColors();
    std::size_t transparent = 0;
    // A linear search for Transparent; if it is absent the index ends at the table's size and the
    // assertion below stops the test.
    while (transparent < table.size() && std::wstring(table[transparent].name) != L"Transparent")
        ++transparent;
    // Being below size - 1 means Transparent was found and is not last, so reading the entry after
    // it stays in range.
    ASSERT_LT(transparent, table.size() - 1);
    EXPECT_STREQ(table[transparent - 1].name, L"Tomato");
    EXPECT_STREQ(table[transparent + 1].name, L"Turquoise");
    // Alpha 0 with white RGB.
    EXPECT_EQ(table[transparent].argb, 0x00FFFFFFu);

    const auto values = ByName();
    // Aqua and Cyan, and Fuchsia and Magenta, are pairs of names that share one value.
    const std::pair<const wchar_t*, std::uint32_t> expected[] = {
        {L"Firebrick", 0xFFB22222}, {L"SeaShell", 0xFFFFF5EE}, {L"DarkSeaGreen", 0xFF8FBC8B},
        {L"Aqua", 0xFF00FFFF},      {L"Cyan", 0xFF00FFFF},     {L"Fuchsia", 0xFFFF00FF},
        {L"Magenta", 0xFFFF00FF},   {L"Black", 0xFF000000},    {L"Red", 0xFFFF0000},
    };
    for (const auto& [name, argb] : expected)
    {
        const auto found = values.find(name);
        ASSERT_NE(found, values.end()) << "missing";
        EXPECT_EQ(found->second, argb);
    }
    // Both counts must be zero: only the table's own spellings of these two names may exist.
    EXPECT_EQ(values.count(L"FireBrick") + values.count(L"Seashell"), 0u) << "the web's spellings";
}
} // namespace NamedColorsTesting
