#include "Utilities/Storage/CaseMapping.h"

#include <cstdint>

namespace NV
{
namespace
{
// A block where upper and lower case alternate: the first of each pair is upper case when
// upperEven is set for an even first code point (and odd otherwise).
struct PairBlock
{
    std::uint32_t first;
    std::uint32_t last;
};

// Latin Extended-A pairs with the upper-case letter on the even code point...
constexpr PairBlock kEvenUpperPairs[] = {{0x0100, 0x012F}, {0x0132, 0x0137}, {0x014A, 0x0177}};
// ... and with the upper-case letter on the odd code point.
constexpr PairBlock kOddUpperPairs[] = {{0x0139, 0x0148}, {0x0179, 0x017E}};

// Blocks where lower case is upper case plus a fixed distance.
struct ShiftBlock
{
    std::uint32_t upperFirst;
    std::uint32_t upperLast;
    std::uint32_t distance;
};

constexpr ShiftBlock kShiftBlocks[] = {
    {0x0041, 0x005A, 0x20},                         // A-Z
    {0x00C0, 0x00D6, 0x20},                         // Latin-1 letters before the multiplication sign
    {0x00D8, 0x00DE, 0x20},                         // and after it
    {0x0388, 0x038A, 0x25},                         // Greek accented
    {0x038E, 0x038F, 0x3F}, {0x0391, 0x03A1, 0x20}, // Greek before the unassigned U+03A2
    {0x03A3, 0x03AB, 0x20}, {0x0400, 0x040F, 0x50}, // Cyrillic
    {0x0410, 0x042F, 0x20},
};

// Single pairs outside the blocks.
struct SinglePair
{
    std::uint32_t upper;
    std::uint32_t lower;
};

constexpr SinglePair kSinglePairs[] = {{0x0178, 0x00FF}, {0x0386, 0x03AC}, {0x038C, 0x03CC}};

std::uint32_t MapPairBlocks(std::uint32_t unit, bool toUpper)
{
    for (const auto& block : kEvenUpperPairs)
        if (unit >= block.first && unit <= block.last)
            return toUpper ? (unit & ~1u) : (unit | 1u);
    for (const auto& block : kOddUpperPairs)
        if (unit >= block.first && unit <= block.last)
        {
            const bool isUpper = (unit & 1u) != 0;
            if (toUpper)
                return isUpper ? unit : unit - 1;
            return isUpper ? unit + 1 : unit;
        }
    return unit;
}

std::uint32_t Map(std::uint32_t unit, bool toUpper)
{
    for (const auto& block : kShiftBlocks)
    {
        if (toUpper && unit >= block.upperFirst + block.distance && unit <= block.upperLast + block.distance)
            return unit - block.distance;
        if (!toUpper && unit >= block.upperFirst && unit <= block.upperLast)
            return unit + block.distance;
    }
    for (const auto& pair : kSinglePairs)
    {
        if (toUpper && unit == pair.lower)
            return pair.upper;
        if (!toUpper && unit == pair.upper)
            return pair.lower;
    }
    return MapPairBlocks(unit, toUpper);
}
} // namespace

wchar_t ToUpperCase(wchar_t unit)
{
    const auto value = static_cast<std::uint32_t>(unit);
    if (value < 0x80)
        return value >= 'a' && value <= 'z' ? static_cast<wchar_t>(value - 0x20) : unit;
    return static_cast<wchar_t>(Map(value, true));
}

wchar_t ToLowerCase(wchar_t unit)
{
    const auto value = static_cast<std::uint32_t>(unit);
    if (value < 0x80)
        return value >= 'A' && value <= 'Z' ? static_cast<wchar_t>(value + 0x20) : unit;
    return static_cast<wchar_t>(Map(value, false));
}

char ToUpperCase(char unit)
{
    return unit >= 'a' && unit <= 'z' ? static_cast<char>(unit - 0x20) : unit;
}

char ToLowerCase(char unit)
{
    return unit >= 'A' && unit <= 'Z' ? static_cast<char>(unit + 0x20) : unit;
}

int CompareIgnoringCase(const wchar_t* a, std::size_t lengthA, const wchar_t* b, std::size_t lengthB)
{
    const std::size_t common = lengthA < lengthB ? lengthA : lengthB;
    for (std::size_t i = 0; i < common; ++i)
    {
        // Equal units are equal in any case; texts compared here (paths, names) share long
        // beginnings, so most units never need mapping.
        if (a[i] == b[i])
            continue;
        const auto x = static_cast<std::uint32_t>(ToLowerCase(a[i]));
        const auto y = static_cast<std::uint32_t>(ToLowerCase(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
}
} // namespace NV
