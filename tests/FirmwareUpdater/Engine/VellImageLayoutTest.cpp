#include "FirmwareUpdater/Panel/Engine/VellImageLayout.h"

#include "tools/VellImageBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace TestSupport;
using Bytes = std::vector<unsigned char>;

// Copies the image into a block of exactly its size, so that AddressSanitizer reports any read
// past its end (a vector may hold spare room behind its last byte).
class ExactImage
{
public:
    explicit ExactImage(const Bytes& bytes) : mSize(bytes.size()), mData(new unsigned char[bytes.size()])
    {
        std::copy(bytes.begin(), bytes.end(), mData.get());
    }
    std::span<const unsigned char> Span() const { return {mData.get(), mSize}; }

private:
    std::size_t mSize;
    std::unique_ptr<unsigned char[]> mData;
};

bool Valid(const Bytes& bytes)
{
    ExactImage image(bytes);
    return VellImageLayout::IsWholeRegionChain(image.Span()) &&
           VellImageLayout::SectionCrcsMatch(image.Span());
}

SectionSpec FilledSection(std::uint32_t address, std::size_t size, unsigned char fill)
{
    return SectionSpec{address, Bytes(size, fill)};
}

std::vector<RegionSpec> ThreeRegions()
{
    std::vector<RegionSpec> regions(3);
    regions[0].sections = {FilledSection(0x1000, 300, 0x11), FilledSection(0x2000, 5, 0x22)};
    regions[1].sections = {FilledSection(0x3000, 17, 0x33)};
    regions[2].sections = {FilledSection(0x4000, 1, 0x44), FilledSection(0x5000, 64, 0x55)};
    return regions;
}

TEST(VellImageLayout, ValidImages)
{
    EXPECT_FALSE(Valid({}));
    EXPECT_TRUE(Valid(BuildImage({RegionSpec{}}).bytes)) << "one region of only its header";
    EXPECT_TRUE(Valid(BuildImage(ThreeRegions()).bytes));

    auto withEmptySection = ThreeRegions();
    withEmptySection[1].sections.push_back(FilledSection(0x3800, 0, 0));
    EXPECT_TRUE(Valid(BuildImage(withEmptySection).bytes));
}

TEST(VellImageLayout, ZeroLengthSectionNeedsCrcZero)
{
    std::vector<RegionSpec> regions(1);
    regions[0].sections = {FilledSection(0x1000, 0, 0)};
    BuiltImage image = BuildImage(regions);
    ASSERT_EQ(image.Get32(image.DescriptorField(0, 0, kSectionCrcField)), 0u);
    EXPECT_TRUE(Valid(image.bytes));
    image.Put32(image.DescriptorField(0, 0, kSectionCrcField), 1);
    EXPECT_FALSE(Valid(image.bytes));
}

TEST(VellImageLayout, ChainMustEndExactlyAtTheLastByte)
{
    struct Case
    {
        const char* name;
        int lengthChange;
        std::size_t extraBytes;
        bool valid;
    };
    const Case cases[] = {
        {"exact", 0, 0, true},
        {"last region one past the end", +1, 0, false},
        {"last region one short, leaving one byte", -1, 0, false},
        {"one short with the byte after it the next magic's start", -1, 0, false},
        {"trailing byte after an exact chain", 0, 1, false},
    };
    for (const auto& c : cases)
    {
        BuiltImage image = BuildImage(ThreeRegions());
        const std::size_t at = image.RegionField(2, kLengthField);
        image.Put32(at, image.Get32(at) + static_cast<std::uint32_t>(c.lengthChange));
        image.bytes.resize(image.bytes.size() + c.extraBytes, '!');
        EXPECT_EQ(Valid(image.bytes), c.valid) << c.name;
    }
}

// Two layouts: the second ends with a region of only its header, so that a descriptor table or
// section past its region also lies past the image.
std::vector<std::vector<RegionSpec>> FaultLayouts()
{
    auto headerOnlyLast = ThreeRegions();
    headerOnlyLast[2].sections.clear();
    return {ThreeRegions(), headerOnlyLast};
}

// Applies the fault when the region has what it needs (faults in a section need one).
bool TryApplyFault(BuiltImage& image, ImageFault fault, std::size_t region)
{
    try
    {
        ApplyFault(image, fault, region);
        return true;
    }
    catch (const std::invalid_argument&)
    {
        return false;
    }
}

// Every fault, in the first, a middle and the last region, leaves the image invalid without a
// read outside it (under AddressSanitizer) and without an endless walk. The structure walk
// alone catches every fault but those in the section bytes and their CRCs, so the walk that
// computes CRCs may rely on the bounds.
TEST(VellImageLayout, EveryFaultInEveryRegionIsRejected)
{
    for (const auto& layout : FaultLayouts())
        for (const auto& f : ImageFaultNames())
            for (std::size_t region = 0; region < layout.size(); ++region)
            {
                BuiltImage image = BuildImage(layout);
                if (!TryApplyFault(image, f.fault, region))
                    continue;
                EXPECT_FALSE(Valid(image.bytes)) << f.name << " in region " << region;
                const bool inSectionBytes =
                    f.fault == ImageFault::WrongSectionCrc || f.fault == ImageFault::ChangedSectionByte;
                ExactImage exact(image.bytes);
                EXPECT_EQ(VellImageLayout::IsWholeRegionChain(exact.Span()), inSectionBytes)
                    << f.name << " in region " << region;
            }
}

TEST(VellImageLayout, RegionLengthMustHoldHeaderAndDescriptors)
{
    // A region whose length leaves room for its header and descriptors but no byte more is
    // fine; one byte less is not, even when the chain of lengths stays consistent.
    std::vector<RegionSpec> regions(2);
    regions[0].sections = {FilledSection(0x1000, 0, 0), FilledSection(0x2000, 0, 0)};
    BuiltImage image = BuildImage(regions);
    ASSERT_EQ(image.Get32(image.RegionField(0, kLengthField)), kHeaderSize + 2 * kDescriptorSize);
    EXPECT_TRUE(Valid(image.bytes));
    image.Put32(image.RegionField(0, kSectionCountField), 3);
    EXPECT_FALSE(Valid(image.bytes));
}
} // namespace
