/*
 * Implements the byte-range forms of the 7-bit packing. Both directions check the destination size
 * first and write nothing when it is too small. Each then walks its input once, group by group.
 */
#include "FirmwareUpdater/Panel/Engine/SysExPacking.h"

std::size_t Pack7BitInto(std::span<const unsigned char> source, std::span<unsigned char> destination)
{
    const std::size_t n = source.size();
    const std::size_t m = PackedLength(n);
    if (destination.size() < m)
        return 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        // Group i/7 starts at byte 8*(i/7). For example, source byte 9 is in group 1: its header
        // is byte 8 and its data goes to 8+1+2 = 11.
        const std::size_t header = 8 * (i / 7);
        const std::size_t bit = i % 7;
        // The header is zeroed at each group's first byte because the line below only ORs top bits
        // into it.
        if (bit == 0)
            destination[header] = 0;
        destination[header + 1 + bit] = static_cast<unsigned char>(source[i] & 0x7Fu);
        destination[header] = static_cast<unsigned char>(destination[header] | ((source[i] >> 7) << bit));
    }
    return m;
}

std::size_t Unpack7BitInto(std::span<const unsigned char> packed, std::span<unsigned char> destination)
{
    const std::size_t m = UnpackedLength(packed.size());
    if (destination.size() < m)
        return 0;
    std::size_t out = 0;
    unsigned char header = 0;
    for (std::size_t i = 0; i < packed.size(); ++i)
    {
        // Position 0 of every eight packed bytes is a header. The data byte at position p takes
        // header bit p-1, so a trailing partial group unpacks only the bytes present.
        const std::size_t p = i % 8;
        if (p == 0)
            header = packed[i];
        else
            destination[out++] = static_cast<unsigned char>(packed[i] | (((header >> (p - 1)) & 1u) << 7));
    }
    return out;
}
