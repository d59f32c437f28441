#pragma once
// A one-line account of an emulated flash: how many cells were written and a CRC-32 over the
// address (4 bytes, little-endian) and value of every written cell, in address order. The
// emulator program prints it on its way out, so that a process on the other side of a MIDI
// link can tell whether the flash holds exactly the image it sent (every byte at its address,
// nothing else) without reading the flash back.
#include "FirmwareUpdater/Panel/Engine/Crc32.h"

#include <cstdint>
#include <map>

namespace TestSupport
{
inline std::uint32_t FlashDigest(const std::map<std::uint32_t, std::uint8_t>& flash)
{
    std::uint32_t crc = 0;
    for (const auto& [address, value] : flash)
    {
        const unsigned char cell[5] = {
            static_cast<unsigned char>(address), static_cast<unsigned char>(address >> 8),
            static_cast<unsigned char>(address >> 16), static_cast<unsigned char>(address >> 24), value};
        crc = Crc32Update(crc, cell, sizeof cell);
    }
    return crc;
}
} // namespace TestSupport
