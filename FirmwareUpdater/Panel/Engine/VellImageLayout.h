#pragma once
// The layout of a firmware image and the bounds-checked walks over it. An image is a chain of
// regions laid end to end; a region is a 68-byte header, its 16-byte section descriptors and
// the section bytes, which lie anywhere inside the region. Every number is a 32-bit
// little-endian integer.
//
// The walks trust nothing in the file: a region must hold its header and descriptors, every
// section must lie inside its region, and no length may pass the end of the image. Such an
// image is invalid rather than read outside its bytes, and since every region is at least a
// header long, every walk ends.
#include <cstddef>
#include <cstdint>
#include <span>

namespace VellImageLayout
{
inline constexpr unsigned char kMagic[4] = {'!', 'V', 'b', 'n'};

// Region header.
inline constexpr std::size_t kHeaderSize = 68;
inline constexpr std::size_t kOpaqueOffset = 4;
inline constexpr std::size_t kOpaqueSize = 32;
inline constexpr std::size_t kKeyOffset = 36;
inline constexpr std::size_t kIndexOffset = 40;
inline constexpr std::size_t kFieldsOffset = 44;
inline constexpr std::size_t kOpaqueWordOffset = 48;
inline constexpr std::size_t kProgressSizeOffset = 52;
inline constexpr std::size_t kCheckValueOffset = 56;
inline constexpr std::size_t kLengthOffset = 60;
inline constexpr std::size_t kSectionCountOffset = 64;
// Header bytes 36 to 59 travel unchanged in the region-header command.
inline constexpr std::size_t kSentHeaderOffset = 36;
inline constexpr std::size_t kSentHeaderSize = 24;

// Section descriptor.
inline constexpr std::size_t kDescriptorSize = 16;
inline constexpr std::size_t kSectionAddressOffset = 0;
inline constexpr std::size_t kSectionLengthOffset = 4;
inline constexpr std::size_t kSectionCrcOffset = 8;
inline constexpr std::size_t kSectionDataOffset = 12;

inline std::uint32_t ReadLE32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// True when the four bytes at `start` exist and are the magic.
bool HasMagicAt(std::span<const unsigned char> image, std::size_t start);

// The length of the region at `start` when it is whole: the magic, a length that reaches no
// further than the image and holds the header and every descriptor, and every section inside
// the region. 0 when any of these fails.
std::size_t WholeRegionLength(std::span<const unsigned char> image, std::size_t start);

// The structure walk: true when the image is a non-empty chain of whole regions that ends
// exactly at its last byte.
bool IsWholeRegionChain(std::span<const unsigned char> image);

// The section walk over a whole chain: true when every section's bytes have the CRC-32 its
// descriptor states. Stops at the first mismatch.
bool SectionCrcsMatch(std::span<const unsigned char> image);
} // namespace VellImageLayout
