/*
 * Computes a CRC-32 over a reflected polynomial, low bit first, sixteen bytes per step through
 * tables built at compile time, with a byte-wise loop for the tail. The register is inverted on
 * entry and exit, so passing one call's result as the next call's crc continues the same checksum
 * across split buffers.
 */
#include "FirmwareUpdater/Panel/Engine/Crc32.h"

#include <array>

namespace
{
constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320u;
constexpr std::size_t kSlices = 16;

using SliceTables = std::array<std::array<std::uint32_t, 256>, kSlices>;

// Table k gives the effect of a byte followed by k zero bytes, so sixteen independent lookups
// replace sixteen dependent steps of the byte-wise loop.
constexpr SliceTables MakeTables()
{
    SliceTables t{};
    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t r = i;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1u) ? (r >> 1) ^ kReflectedPolynomial : r >> 1;
        t[0][i] = r;
    }
    for (std::size_t k = 1; k < kSlices; ++k)
        for (std::uint32_t i = 0; i < 256; ++i)
            t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFFu];
    return t;
}

// Built at compile time: 16 tables of 256 words, 16 KiB.
constexpr SliceTables kTables = MakeTables();

inline std::uint32_t LoadLE32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}
} // namespace

std::uint32_t Crc32Update(std::uint32_t crc, const unsigned char* data, std::size_t size)
{
    const auto& t = kTables;
    std::uint32_t r = ~crc;
    while (size >= kSlices)
    {
        // The first four bytes carry the running register in; their tables reach furthest since
        // twelve more bytes follow them.
        const std::uint32_t a = r ^ LoadLE32(data);
        r = t[15][a & 0xFFu] ^ t[14][(a >> 8) & 0xFFu] ^ t[13][(a >> 16) & 0xFFu] ^ t[12][a >> 24] ^
            t[11][data[4]] ^ t[10][data[5]] ^ t[9][data[6]] ^ t[8][data[7]] ^ t[7][data[8]] ^ t[6][data[9]] ^
            t[5][data[10]] ^ t[4][data[11]] ^ t[3][data[12]] ^ t[2][data[13]] ^ t[1][data[14]] ^
            t[0][data[15]];
        data += kSlices;
        size -= kSlices;
    }
    // A 20-byte input takes one sliced step and four of these.
    while (size-- > 0)
        r = (r >> 8) ^ t[0][(r ^ *data++) & 0xFFu];
    return ~r;
}

std::uint32_t Crc32(const unsigned char* data, std::size_t size)
{
    return Crc32Update(0, data, size);
}
