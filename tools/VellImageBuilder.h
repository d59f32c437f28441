#pragma once
// Builds firmware images for tests, the demonstration and the fuzzers' seeds: valid images from
// a list of regions and sections, and images with one chosen fault. The builder writes the
// format from its own description of it (and its own plain CRC-32), so a test that feeds its
// images to the engine checks the engine against an independent writer.
//
// Layout written for each region: the 68-byte header, the descriptors, then the section bytes
// in descriptor order. The check value is the CRC-32 of the region's section bytes in address
// order (what a device that wrote them reports back); the progress size is their total length.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TestSupport
{
struct SectionSpec
{
    std::uint32_t address = 0;
    std::vector<unsigned char> bytes;
};

struct RegionSpec
{
    std::uint32_t key = 0;
    std::uint32_t index = 0;
    std::array<unsigned char, 4> fields{};
    std::uint32_t opaqueWord = 0;
    std::optional<std::uint32_t> progressSize; // default: total section bytes
    std::optional<std::uint32_t> checkValue;   // default: RegionCheckValue
    std::vector<SectionSpec> sections;
};

// A built image and where its parts lie, so tests can change single fields.
struct BuiltImage
{
    std::vector<unsigned char> bytes;
    std::vector<std::size_t> regionStarts;

    // Offsets of a region header field and of a section descriptor field.
    std::size_t RegionField(std::size_t region, std::size_t fieldOffset) const;
    std::size_t DescriptorField(std::size_t region, std::size_t section, std::size_t fieldOffset) const;
    std::uint32_t Get32(std::size_t offset) const;
    void Put32(std::size_t offset, std::uint32_t value);
};

// Header field offsets, written here from the format rather than taken from the engine.
inline constexpr std::size_t kHeaderSize = 68;
inline constexpr std::size_t kDescriptorSize = 16;
inline constexpr std::size_t kKeyField = 36;
inline constexpr std::size_t kIndexField = 40;
inline constexpr std::size_t kProgressSizeField = 52;
inline constexpr std::size_t kCheckValueField = 56;
inline constexpr std::size_t kLengthField = 60;
inline constexpr std::size_t kSectionCountField = 64;
inline constexpr std::size_t kSectionAddressField = 0;
inline constexpr std::size_t kSectionLengthField = 4;
inline constexpr std::size_t kSectionCrcField = 8;
inline constexpr std::size_t kSectionOffsetField = 12;

// Bit-by-bit CRC-32 (reflected 0xEDB88320, preset and final XOR 0xFFFFFFFF).
std::uint32_t ReferenceCrc32(const unsigned char* data, std::size_t size);

// The CRC-32 of the region's section bytes in address order (stable for equal addresses).
std::uint32_t RegionCheckValue(const RegionSpec& region);

BuiltImage BuildImage(const std::vector<RegionSpec>& regions);

// Faults that each make a valid image invalid. The region argument of ApplyFault picks the
// region; faults that need a section use its first one (the region must have one).
enum class ImageFault
{
    WrongMagic,            // the region does not start with the magic
    WrongSectionCrc,       // a descriptor's CRC is off by one bit
    ChangedSectionByte,    // a section byte differs from what its CRC covers
    LengthPastEnd,         // the region's length is one more than its bytes
    LengthShort,           // the region's length is one less than its bytes
    ZeroLength,            // a region length of 0
    HeaderOverlap,         // a 40-byte region before the given one, its header overlapping it
    DescriptorsPastRegion, // one descriptor more than the region holds
    SectionPastRegion,     // the first section reaches one byte past its region
    SectionOffsetWraps,    // offset + length wraps around 32 bits into the region
    TrailingByte,          // one byte after the last region
};

struct ImageFaultName
{
    ImageFault fault;
    std::string_view name;
};
// Every fault with its command-line name ("wrong-magic", ...).
const std::vector<ImageFaultName>& ImageFaultNames();

void ApplyFault(BuiltImage& image, ImageFault fault, std::size_t region);

// Deterministic regions for the demonstration image and the tool: `regionCount` regions of
// `key` with indexes 0, 1, ..., each with `sectionCount` sections of `sectionSize` bytes at
// increasing addresses from `baseAddress`, filled from `seed`.
std::vector<RegionSpec> GenerateRegions(std::uint32_t key, std::size_t regionCount, std::size_t sectionCount,
                                        std::size_t sectionSize, std::uint32_t baseAddress,
                                        std::uint32_t seed);

// The demonstration image "UpdateImage.vbin": three regions whose key is the emulated
// device's first identity word (Krt25Config's default), indexes 0 to 2, two sections of 2000
// bytes each (seven unacknowledged chunks, one acknowledged, and a short tail per section).
inline constexpr std::uint32_t kSampleKey = 0x4B520019u;
inline constexpr std::size_t kSampleRegions = 3;
inline constexpr std::size_t kSampleSections = 2;
inline constexpr std::size_t kSampleSectionSize = 2000;
inline constexpr std::uint32_t kSampleAddress = 0x08004000u;
inline constexpr std::uint32_t kSampleSeed = 25;
std::vector<RegionSpec> SampleRegions();

// What a device's flash holds once every section of these regions is written: byte by address.
std::map<std::uint32_t, std::uint8_t> FlashOf(const std::vector<RegionSpec>& regions);

// Writes the bytes to a temporary name beside `path`, then renames it into place.
bool WriteImageFile(const std::string& path, const std::vector<unsigned char>& bytes);
} // namespace TestSupport
