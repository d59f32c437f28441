#pragma once
// The CRC-32 that guards firmware image sections, acknowledged data chunks and the device's
// region check values: the CRC of IEEE 802.3, zlib and PNG (reflected polynomial 0xEDB88320,
// register preset to 0xFFFFFFFF, result inverted). The CRC of zero bytes is 0.
//
// The result equals one table step per byte; the work is done sixteen bytes per step, because
// validation runs over the whole image before every update.
#include <cstddef>
#include <cstdint>

// The CRC-32 of `size` bytes at `data` (data may be null when size is 0).
std::uint32_t Crc32(const unsigned char* data, std::size_t size);

// Continues a CRC over more bytes: Crc32Update(Crc32(a), b) is the CRC of a followed by b,
// and Crc32Update(0, ...) equals Crc32. Lets a receiver check bytes that arrive in pieces.
std::uint32_t Crc32Update(std::uint32_t crc, const unsigned char* data, std::size_t size);
