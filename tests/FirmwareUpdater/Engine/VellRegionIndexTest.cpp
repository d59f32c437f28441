/*
 * Checks how VellRegionIndex turns an image from the test image builder into a list of regions and
 * sections whose pointers lead into the image's own bytes. ValidateImage checks the whole image
 * and leaves the list empty when it fails, IndexRegions appends regions without validation and
 * stops before a broken one, and FindRegion copies the header of a region found by key and index.
 * The last test ties the sample image to the emulated device's key and to the check value a device
 * computes over what it wrote.
 */
#include "FirmwareUpdater/Panel/Engine/VellRegionIndex.h"

#include "FirmwareUpdater/Panel/Engine/Crc32.h"

#include "tests/support/LKrt25Device.h"
#include "tools/VellImageBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace
{
using namespace TestSupport;
using Bytes = std::vector<unsigned char>;

// The image as the engine holds it. Sized once from empty, so its block is exactly the image
// and AddressSanitizer sees any read past the end.
NV::Array<unsigned char> ImageArray(const Bytes& bytes)
{
    NV::Array<unsigned char> image;
    image.SetCount(static_cast<std::uint32_t>(bytes.size()));
    if (!bytes.empty())
        std::memcpy(image.GetData(), bytes.data(), bytes.size());
    return image;
}

SectionSpec IndexSection(std::uint32_t address, std::size_t size, unsigned char fill)
{
    return SectionSpec{address, Bytes(size, fill)};
}

std::vector<RegionSpec> Regions()
{
    // Region 0 holds an empty section between two filled ones, region 1 has no sections and region
    // 2 another key, so empty sections, header-only regions and mixed keys are all covered.
    std::vector<RegionSpec> regions(3);
    regions[0].key = 0x11;
    regions[0].index = 0;
    regions[0].sections = {IndexSection(0x1000, 300, 0x11), IndexSection(0x2000, 0, 0),
                           IndexSection(0x3000, 5, 0x22)};
    regions[1].key = 0x11;
    regions[1].index = 1;
    regions[2].key = 0x22;
    regions[2].index = 0;
    regions[2].sections = {IndexSection(0x4000, 1, 0x44)};
    return regions;
}

TEST(VellRegionIndex, ValidImageIsIndexedWithSectionsPointingIntoIt)
{
    const auto specs = Regions();
    const BuiltImage built = BuildImage(specs);
    const auto image = ImageArray(built.bytes);
    VellRegionIndex index;
    ASSERT_TRUE(index.ValidateImage(image));

    const auto& regions = index.GetRegions();
    ASSERT_EQ(regions.GetCount(), specs.size());
    // Each pointer is checked against the array itself: headers at the builder's region starts,
    // descriptors right after the header at kHeaderSize + s * kDescriptorSize, and section data
    // whose bytes and CRC match the spec.
    for (std::uint32_t r = 0; r < regions.GetCount(); ++r)
    {
        const VellFileRegion& region = *regions.GetAt(r);
        EXPECT_EQ(region.header, image.GetData() + built.regionStarts[r]);
        EXPECT_EQ(region.Key(), specs[r].key);
        EXPECT_EQ(region.Index(), specs[r].index);
        EXPECT_EQ(region.CheckValue(), RegionCheckValue(specs[r]));
        ASSERT_EQ(region.sections.GetCount(), specs[r].sections.size());
        for (std::uint32_t s = 0; s < region.sections.GetCount(); ++s)
        {
            const VellFileSection& section = *region.sections.GetAt(s);
            const SectionSpec& spec = specs[r].sections[s];
            EXPECT_EQ(section.descriptor, region.header + kHeaderSize + s * kDescriptorSize);
            EXPECT_EQ(section.TargetAddress(), spec.address);
            EXPECT_EQ(Bytes(section.data, section.data + section.Length()), spec.bytes);
            EXPECT_EQ(section.Crc(), ReferenceCrc32(spec.bytes.data(), spec.bytes.size()));
        }
    }
}

TEST(VellRegionIndex, SingleHeaderOnlyRegionAndEmptyImage)
{
    VellRegionIndex index;
    const auto single = ImageArray(BuildImage({RegionSpec{}}).bytes);
    ASSERT_TRUE(index.ValidateImage(single));
    ASSERT_EQ(index.GetRegions().GetCount(), 1u);
    EXPECT_EQ(index.GetRegions().GetAt(0)->sections.GetCount(), 0u);

    // An empty image fails and keeps nothing from the valid image indexed just before.
    EXPECT_FALSE(index.ValidateImage(ImageArray({})));
    EXPECT_EQ(index.GetRegions().GetCount(), 0u);
}

// An invalid image empties a list that a valid one filled before, whatever the fault and
// wherever it lies.
TEST(VellRegionIndex, InvalidImageLeavesTheListEmpty)
{
    const auto good = ImageArray(BuildImage(Regions()).bytes);
    for (const auto& f : ImageFaultNames())
        for (std::size_t region : {0u, 2u})
        {
            BuiltImage built = BuildImage(Regions());
            ApplyFault(built, f.fault, region);
            const auto bad = ImageArray(built.bytes);
            VellRegionIndex index;
            // Filling the list from the good image first is what lets an empty list after the bad
            // one show that failure clears it.
            ASSERT_TRUE(index.ValidateImage(good));
            EXPECT_FALSE(index.ValidateImage(bad)) << f.name << " in region " << region;
            EXPECT_EQ(index.GetRegions().GetCount(), 0u) << f.name << " in region " << region;
        }
}

TEST(VellRegionIndex, IndexRegionsAppendsAndStopsAtTheFirstBrokenRegion)
{
    const auto image = ImageArray(BuildImage(Regions()).bytes);
    VellRegionIndex index;
    // IndexRegions does not clear the list: two calls on the three-region image give six entries.
    EXPECT_EQ(index.IndexRegions(image), S_OK);
    EXPECT_EQ(index.IndexRegions(image), S_OK);
    EXPECT_EQ(index.GetRegions().GetCount(), 6u);

    // Without validation, indexing still never leaves the image: it keeps the whole regions
    // before the fault.
    for (const auto& f : ImageFaultNames())
    {
        BuiltImage built = BuildImage(Regions());
        // With the fault in region 2, regions 0 and 1 must survive and region 2 may or may not, so
        // two or three entries are accepted.
        ApplyFault(built, f.fault, 2);
        VellRegionIndex unchecked;
        unchecked.IndexRegions(ImageArray(built.bytes));
        EXPECT_LE(unchecked.GetRegions().GetCount(), 3u) << f.name;
        EXPECT_GE(unchecked.GetRegions().GetCount(), 2u) << f.name;
    }
}

TEST(VellRegionIndex, FindRegionCopiesTheHeaderOfTheFirstMatch)
{
    auto specs = Regions();
    // The copy shares region 1's key and index; the two opaque words tell which of them FindRegion
    // returns.
    specs.push_back(specs[1]); // same key and index as region 1, later in the file
    specs.back().opaqueWord = 0xBEEF;
    specs[1].fields = {1, 2, 3, 4};
    specs[1].opaqueWord = 0xCAFE;
    const BuiltImage built = BuildImage(specs);
    const auto image = ImageArray(built.bytes);
    VellRegionIndex index;
    ASSERT_TRUE(index.ValidateImage(image));

    FirmwareRegionHeader header;
    ASSERT_EQ(index.FindRegion(0x11, 1, header), S_OK);
    EXPECT_EQ(header.opaqueWord, 0xCAFEu) << "the earlier of two equal keys and indexes";
    // Field by field, the record is the header's 68 bytes on this little-endian machine.
    EXPECT_EQ(std::memcmp(&header, built.bytes.data() + built.regionStarts[1], kHeaderSize), 0);
    EXPECT_EQ(header.key, 0x11u);
    EXPECT_EQ(header.index, 1u);
    // length spans from region 1's start to region 2's, header included.
    EXPECT_EQ(header.length, built.regionStarts[2] - built.regionStarts[1]);

    struct Miss
    {
        std::uint32_t key, index;
    };
    // A known key with a wrong index, a key at a position it lacks, and an unknown key: each must
    // give E_FAIL and leave the output header as it was.
    for (const Miss m : {Miss{0x11, 2}, Miss{0x22, 1}, Miss{0x33, 0}})
    {
        FirmwareRegionHeader untouched;
        untouched.key = 0x5555;
        EXPECT_EQ(index.FindRegion(m.key, m.index, untouched), E_FAIL);
        EXPECT_EQ(untouched.key, 0x5555u);
    }
    ASSERT_EQ(index.FindRegion(0x22, 0, header), S_OK);
    EXPECT_EQ(header.sectionCount, 1u);
}
// The demonstration image is valid, carries the emulated device's key (else every region would
// be skipped), and each region's check value is what a device computes over the bytes it
// wrote, in address order.
TEST(VellRegionIndex, SampleImageCheckValuesCoverTheSectionsInAddressOrder)
{
    EXPECT_EQ(kSampleKey, Krt25Config{}.identityWord1);
    const auto image = ImageArray(BuildImage(SampleRegions()).bytes);
    VellRegionIndex index;
    ASSERT_TRUE(index.ValidateImage(image));
    ASSERT_EQ(index.GetRegions().GetCount(), kSampleRegions);
    for (std::uint32_t r = 0; r < index.GetRegions().GetCount(); ++r)
    {
        const VellFileRegion& region = *index.GetRegions().GetAt(r);
        EXPECT_EQ(region.Key(), kSampleKey);
        EXPECT_EQ(region.Index(), r);
        // Sections are sorted by target address and their CRCs chained with Crc32Update from 0;
        // the region's check value must equal the result and its progress size the sum of the
        // section lengths.
        std::vector<const VellFileSection*> byAddress;
        for (std::uint32_t s = 0; s < region.sections.GetCount(); ++s)
            byAddress.push_back(region.sections.GetAt(s));
        std::sort(byAddress.begin(), byAddress.end(),
                  [](auto a, auto b) { return a->TargetAddress() < b->TargetAddress(); });
        std::uint32_t crc = 0;
        std::uint32_t bytes = 0;
        for (const VellFileSection* section : byAddress)
        {
            crc = Crc32Update(crc, section->data, section->Length());
            bytes += section->Length();
        }
        EXPECT_EQ(region.CheckValue(), crc);
        EXPECT_EQ(region.ProgressSize(), bytes);
    }
}
} // namespace
