#pragma once
// The 7-bit packing that carries 8-bit data inside SysEx. Seven payload bytes travel as a
// header byte and the seven bytes with their top bit cleared; bit k of the header holds the
// top bit of the group's byte k. A last group of r bytes (1 to 6) is a header and r bytes.
//
// These work on plain byte ranges; the framework-array forms in BootloaderSysEx.h are built on
// them, and the emulated device uses them directly.
#include <cstddef>
#include <span>

// Bytes on the wire for n payload bytes: ceil(8n / 7).
constexpr std::size_t PackedLength(std::size_t n)
{
    return (8 * n + 6) / 7;
}

// Payload bytes that n packed bytes carry: n - ceil(n / 8).
constexpr std::size_t UnpackedLength(std::size_t n)
{
    return n - (n + 7) / 8;
}

// Packs `source` into the first PackedLength(source.size()) bytes of `destination` and returns
// that count; returns 0, writing nothing, when the destination is too small.
std::size_t Pack7BitInto(std::span<const unsigned char> source, std::span<unsigned char> destination);

// Reverses the packing: returns UnpackedLength(packed.size()), or 0, writing nothing, when
// the destination is too small. A data byte is joined with its header bit by OR, as the
// device does; its own top bit is not cleared.
std::size_t Unpack7BitInto(std::span<const unsigned char> packed, std::span<unsigned char> destination);
