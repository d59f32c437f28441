/*
 * Builds test byte images made of regions, and damages them in chosen ways. BuildImage lays out
 * each RegionSpec as a header, then one descriptor per section, then the section bytes, all packed
 * into one vector, and it records where each region starts in regionStarts. The BuiltImage field
 * helpers locate fields from those starts, and every 32-bit value is little-endian. ApplyFault
 * reads one region's length and section count back from the bytes, so it must run after
 * BuildImage, and it sees any fault applied before it. GenerateRegions and SampleRegions make
 * repeatable input, FlashOf gives the address-to-byte view, and WriteImageFile saves an image.
 */
#include "tools/VellImageBuilder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace TestSupport
{
namespace
{
// Writes value least significant byte first; at() throws std::out_of_range instead of writing past
// the vector.
void Put32At(std::vector<unsigned char>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = static_cast<unsigned char>(value >> (8 * i));
}
} // namespace

std::size_t BuiltImage::RegionField(std::size_t region, std::size_t fieldOffset) const
{
    return regionStarts.at(region) + fieldOffset;
}

// Descriptors sit right after the fixed-size header, one kDescriptorSize slot per section, so
// section 2's field is at region start + kHeaderSize + 2 * kDescriptorSize + fieldOffset.
std::size_t BuiltImage::DescriptorField(std::size_t region, std::size_t section,
                                        std::size_t fieldOffset) const
{
    return regionStarts.at(region) + kHeaderSize + section * kDescriptorSize + fieldOffset;
}

std::uint32_t BuiltImage::Get32(std::size_t offset) const
{
    std::uint32_t v = 0;
    // Reads the bytes from the highest to the lowest, shifting each in, which matches the
    // little-endian order Put32At writes.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | bytes.at(offset + i);
    return v;
}

void BuiltImage::Put32(std::size_t offset, std::uint32_t value)
{
    Put32At(bytes, offset, value);
}

// The reflected CRC-32 with polynomial 0xEDB88320, starting from all ones and inverting at the
// end; an empty input gives 0.
std::uint32_t ReferenceCrc32(const unsigned char* data, std::size_t size)
{
    std::uint32_t r = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
    {
        r ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 1u) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
    }
    return r ^ 0xFFFFFFFFu;
}

std::uint32_t RegionCheckValue(const RegionSpec& region)
{
    std::vector<const SectionSpec*> ordered;
    for (const auto& s : region.sections)
        ordered.push_back(&s);
    // stable_sort puts sections in ascending address order and keeps the spec order for equal
    // addresses, so the check value follows the address order even though BuildImage stores the
    // bytes in spec order.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const SectionSpec* a, const SectionSpec* b) { return a->address < b->address; });
    std::vector<unsigned char> all;
    for (const SectionSpec* s : ordered)
        all.insert(all.end(), s->bytes.begin(), s->bytes.end());
    return ReferenceCrc32(all.data(), all.size());
}

BuiltImage BuildImage(const std::vector<RegionSpec>& regions)
{
    BuiltImage image;
    for (const RegionSpec& r : regions)
    {
        const std::size_t start = image.bytes.size();
        image.regionStarts.push_back(start);
        std::size_t total = 0;
        for (const auto& s : r.sections)
            total += s.bytes.size();
        // Data starts right after the descriptor table, and every offset written below counts from
        // the region start, not the image start.
        const std::size_t dataStart = kHeaderSize + r.sections.size() * kDescriptorSize;
        const std::size_t length = dataStart + total;
        // Zero-filling the new space leaves any header byte not written below at zero.
        image.bytes.resize(start + length, 0);

        unsigned char* h = image.bytes.data() + start;
        const unsigned char magic[4] = {'!', 'V', 'b', 'n'};
        std::copy(std::begin(magic), std::end(magic), h);
        for (std::size_t i = 4; i < 36; ++i)
            h[i] = static_cast<unsigned char>(0xA0 + i); // opaque, but not zero
        // The fields bytes go in at offset 44 and run on for as many bytes as the spec holds.
        std::copy(r.fields.begin(), r.fields.end(), h + 44);
        image.Put32(start + kKeyField, r.key);
        image.Put32(start + kIndexField, r.index);
        image.Put32(start + 48, r.opaqueWord);
        // An unset progressSize or checkValue falls back to the sum of the section sizes or to
        // RegionCheckValue; a set value, even a wrong one, is written as given.
        image.Put32(start + kProgressSizeField, r.progressSize.value_or(static_cast<std::uint32_t>(total)));
        image.Put32(start + kCheckValueField, r.checkValue.value_or(RegionCheckValue(r)));
        image.Put32(start + kLengthField, static_cast<std::uint32_t>(length));
        image.Put32(start + kSectionCountField, static_cast<std::uint32_t>(r.sections.size()));

        std::size_t offset = dataStart;
        for (std::size_t s = 0; s < r.sections.size(); ++s)
        {
            const SectionSpec& sec = r.sections[s];
            // regionStarts.size() - 1 is the index of the region being built, because its start
            // was pushed at the top of this loop.
            image.Put32(image.DescriptorField(image.regionStarts.size() - 1, s, kSectionAddressField),
                        sec.address);
            image.Put32(image.DescriptorField(image.regionStarts.size() - 1, s, kSectionLengthField),
                        static_cast<std::uint32_t>(sec.bytes.size()));
            image.Put32(image.DescriptorField(image.regionStarts.size() - 1, s, kSectionCrcField),
                        ReferenceCrc32(sec.bytes.data(), sec.bytes.size()));
            image.Put32(image.DescriptorField(image.regionStarts.size() - 1, s, kSectionOffsetField),
                        static_cast<std::uint32_t>(offset));
            std::copy(sec.bytes.begin(), sec.bytes.end(),
                      image.bytes.begin() + static_cast<std::ptrdiff_t>(start + offset));
            offset += sec.bytes.size();
        }
    }
    return image;
}

// Built once on first call, then the same vector is returned each time.
const std::vector<ImageFaultName>& ImageFaultNames()
{
    static const std::vector<ImageFaultName> names = {
        {ImageFault::WrongMagic, "wrong-magic"},
        {ImageFault::WrongSectionCrc, "wrong-section-crc"},
        {ImageFault::ChangedSectionByte, "changed-section-byte"},
        {ImageFault::LengthPastEnd, "length-past-end"},
        {ImageFault::LengthShort, "length-short"},
        {ImageFault::ZeroLength, "zero-length"},
        {ImageFault::HeaderOverlap, "header-overlap"},
        {ImageFault::DescriptorsPastRegion, "descriptors-past-region"},
        {ImageFault::SectionPastRegion, "section-past-region"},
        {ImageFault::SectionOffsetWraps, "section-offset-wraps"},
        {ImageFault::TrailingByte, "trailing-byte"},
    };
    return names;
}

void ApplyFault(BuiltImage& image, ImageFault fault, std::size_t region)
{
    const std::size_t start = image.regionStarts.at(region);
    const std::size_t lengthAt = image.RegionField(region, kLengthField);
    // The length and count come from the bytes, not the spec, so a fault applied earlier changes
    // what later faults compute.
    const std::uint32_t length = image.Get32(lengthAt);
    const std::uint32_t count = image.Get32(image.RegionField(region, kSectionCountField));
    auto needSection = [&]
    {
        if (count == 0)
            throw std::invalid_argument("the fault needs a region with a section");
    };
    switch (fault)
    {
    case ImageFault::WrongMagic:
        // Flipping the low bit of the first magic byte leaves all other bytes as they were.
        image.bytes.at(start) ^= 0x01;
        break;
    case ImageFault::WrongSectionCrc:
    {
        // Faults on a section always use section 0 of the region.
        needSection();
        const std::size_t at = image.DescriptorField(region, 0, kSectionCrcField);
        image.Put32(at, image.Get32(at) ^ 1u);
        break;
    }
    case ImageFault::ChangedSectionByte:
    {
        needSection();
        if (image.Get32(image.DescriptorField(region, 0, kSectionLengthField)) == 0)
            throw std::invalid_argument("the fault needs a section with bytes");
        image.bytes.at(start + image.Get32(image.DescriptorField(region, 0, kSectionOffsetField))) ^= 0x01;
        break;
    }
    case ImageFault::LengthPastEnd:
        image.Put32(lengthAt, length + 1);
        break;
    case ImageFault::LengthShort:
        // Makes the declared length one byte shorter than the bytes that were built for the
        // region.
        image.Put32(lengthAt, length - 1);
        break;
    case ImageFault::ZeroLength:
        image.Put32(lengthAt, 0);
        break;
    case ImageFault::HeaderOverlap:
    {
        // A region of 40 bytes: its index field holds the next region's magic, and its length
        // and section count lie in the next region's opaque bytes. The chain of lengths and
        // magics is consistent; only the header's own size shows the fault.
        constexpr std::size_t kShort = 40;
        std::vector<unsigned char> prefix(kShort, 0);
        const unsigned char magic[4] = {'!', 'V', 'b', 'n'};
        std::copy(std::begin(magic), std::end(magic), prefix.begin());
        // These writes happen before the insert, so they land 40 bytes earlier in the original
        // region; e.g. with start 100, the original moves to 140 and the write lands at 100 +
        // kLengthField, which is the new short region's length field.
        Put32At(image.bytes, start + (kLengthField - kShort), kShort);
        Put32At(image.bytes, start + (kSectionCountField - kShort), 0x10000000u);
        image.bytes.insert(image.bytes.begin() + static_cast<std::ptrdiff_t>(start), prefix.begin(),
                           prefix.end());
        // Each region from the damaged one onward moves 40 bytes later; the new prefix then takes
        // index region, so the original becomes region + 1.
        for (std::size_t r = region; r < image.regionStarts.size(); ++r)
            image.regionStarts[r] += kShort;
        image.regionStarts.insert(image.regionStarts.begin() + static_cast<std::ptrdiff_t>(region), start);
        break;
    }
    case ImageFault::DescriptorsPastRegion:
        // One more descriptor than the declared length can hold; e.g. if the space after the
        // header holds 3.5 descriptors, the count becomes 4.
        image.Put32(image.RegionField(region, kSectionCountField),
                    static_cast<std::uint32_t>((length - kHeaderSize) / kDescriptorSize + 1));
        break;
    case ImageFault::SectionPastRegion:
    {
        needSection();
        const std::uint32_t offset = image.Get32(image.DescriptorField(region, 0, kSectionOffsetField));
        // Makes offset + length equal to the region length + 1; e.g. length 200 and offset 120
        // give a section length of 81 that ends at 201.
        image.Put32(image.DescriptorField(region, 0, kSectionLengthField), length - offset + 1);
        break;
    }
    case ImageFault::SectionOffsetWraps:
    {
        needSection();
        const std::size_t offsetAt = image.DescriptorField(region, 0, kSectionOffsetField);
        const std::uint32_t offset = image.Get32(offsetAt);
        // In 32 bits the offset plus the new length wraps back to the old offset; e.g. old offset
        // 0x60 gives length 0x160, and 0xFFFFFF00 + 0x160 wraps to 0x60.
        image.Put32(offsetAt, 0xFFFFFF00u);
        image.Put32(image.DescriptorField(region, 0, kSectionLengthField), 0x100u + offset);
        break;
    }
    case ImageFault::TrailingByte:
        // The extra byte follows the last region, and regionStarts is left unchanged.
        image.bytes.push_back('!');
        break;
    }
}

std::vector<RegionSpec> GenerateRegions(std::uint32_t key, std::size_t regionCount, std::size_t sectionCount,
                                        std::size_t sectionSize, std::uint32_t baseAddress,
                                        std::uint32_t seed)
{
    std::vector<RegionSpec> regions(regionCount);
    // One linear congruential state runs across all regions and sections, so the bytes depend on
    // the seed and on every earlier size.
    std::uint32_t x = seed;
    std::uint32_t address = baseAddress;
    for (std::size_t r = 0; r < regionCount; ++r)
    {
        regions[r].key = key;
        regions[r].index = static_cast<std::uint32_t>(r);
        // The first byte is the region index cut to 8 bits.
        regions[r].fields = {static_cast<unsigned char>(r), 0x01, 0x02, 0x03};
        regions[r].opaqueWord = 0x5A5A0000u + static_cast<std::uint32_t>(r);
        for (std::size_t s = 0; s < sectionCount; ++s)
        {
            SectionSpec sec;
            sec.address = address;
            sec.bytes.resize(sectionSize);
            for (auto& b : sec.bytes)
            {
                x = x * 1664525u + 1013904223u;
                // Takes the top 8 bits of each state, which vary more than the low bits of this
                // generator.
                b = static_cast<unsigned char>(x >> 24);
            }
            regions[r].sections.push_back(std::move(sec));
            // Sections keep a gap between them, as pages of flash would.
            address += static_cast<std::uint32_t>((sectionSize + 0xFFFu) & ~std::size_t(0xFFFu)) + 0x1000u;
        }
    }
    return regions;
}

std::vector<RegionSpec> SampleRegions()
{
    // Fixed constants, so each call gives the same regions.
    return GenerateRegions(kSampleKey, kSampleRegions, kSampleSections, kSampleSectionSize, kSampleAddress,
                           kSampleSeed);
}

std::map<std::uint32_t, std::uint8_t> FlashOf(const std::vector<RegionSpec>& regions)
{
    std::map<std::uint32_t, std::uint8_t> flash;
    for (const RegionSpec& region : regions)
    {
        for (const SectionSpec& section : region.sections)
        {
            for (std::size_t i = 0; i < section.bytes.size(); ++i)
                flash[section.address + static_cast<std::uint32_t>(i)] = section.bytes[i];
        }
    }
    return flash;
}

bool WriteImageFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size())))
            return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    // Success means both the write and the rename of the temporary file onto path worked.
    return !ec;
}
} // namespace TestSupport
