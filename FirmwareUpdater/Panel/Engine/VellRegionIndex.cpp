/*
 * Builds and queries the performer's region list over a caller's image. ValidateImage clears the
 * list, runs the structure walk and then the CRC walk, and only then lets IndexRegions fill the
 * list with pointers into the image. CoversDevice and FindRegion only read that list. IndexRegions
 * appends without clearing, so calling it directly on a filled list adds a second copy of each
 * region, and FindRegion then returns the first match.
 */
#include "FirmwareUpdater/Panel/Engine/VellRegionIndex.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
std::span<const unsigned char> Bytes(const NV::IArray<unsigned char>& image)
{
    // Gives a span view over the framework array's bytes, without copying, so every walk reads the
    // caller's storage.
    return {image.GetData(), image.GetCount()};
}
} // namespace

bool VellRegionIndex::ValidateImage(const NV::IArray<unsigned char>& image)
{
    // The list is cleared first, so a failed validation leaves it empty rather than holding the
    // previous image's regions.
    mRegions.Clear();
    const auto bytes = Bytes(image);
    if (!VellImageLayout::IsWholeRegionChain(bytes) || !VellImageLayout::SectionCrcsMatch(bytes))
        return false;
    // Its result is always S_OK, so it is not checked.
    IndexRegions(image);
    return true;
}

NVRESULT VellRegionIndex::IndexRegions(const NV::IArray<unsigned char>& image)
{
    using namespace VellImageLayout;
    const auto bytes = Bytes(image);
    for (std::size_t start = 0; start < bytes.size();)
    {
        // A region that is not whole ends the indexing as a missing magic would: nothing
        // past the image is ever read, even on an image that was not validated.
        const std::size_t length = WholeRegionLength(bytes, start);
        if (length == 0)
            break;
        VellFileRegion region;
        region.header = bytes.data() + start;
        const std::uint32_t count = region.SectionCount();
        for (std::uint32_t s = 0; s < count; ++s)
        {
            VellFileSection section;
            section.descriptor = region.header + kHeaderSize + std::size_t(s) * kDescriptorSize;
            // WholeRegionLength bounded this offset, so data points inside the region.
            section.data = region.header + ReadLE32(section.descriptor + kSectionDataOffset);
            region.sections.Append(section);
        }
        mRegions.Append(region);
        start += length;
    }
    return S_OK;
}

bool VellRegionIndex::CoversDevice(std::uint32_t key) const
{
    // Collects the indexes of the matching regions; they are sorted below to test for exactly 0 to
    // n-1.
    std::vector<std::uint32_t> positions;
    bool anyByte = false;
    for (std::uint32_t i = 0; i < mRegions.GetCount(); ++i)
    {
        const VellFileRegion& region = *mRegions.GetAt(i);
        // A default region has no header, and its field readers would dereference null, so it is
        // skipped.
        if (region.header == nullptr || region.Key() != key)
            continue;
        positions.push_back(region.Index());
        for (std::uint32_t s = 0; s < region.sections.GetCount(); ++s)
            anyByte = anyByte || region.sections.GetAt(s)->Length() > 0;
    }
    std::sort(positions.begin(), positions.end());
    // For example, indexes {2,0,1} sort to 0,1,2 and pass, while {0,0,1} and {0,2} both fail at
    // position 1. With no matching region this loop passes but anyByte stays false, so the result
    // is false.
    for (std::size_t p = 0; p < positions.size(); ++p)
        if (positions[p] != p)
            return false;
    return anyByte;
}

NVRESULT VellRegionIndex::FindRegion(std::uint32_t key, std::uint32_t index,
                                     FirmwareRegionHeader& header) const
{
    using namespace VellImageLayout;
    for (std::uint32_t i = 0; i < mRegions.GetCount(); ++i)
    {
        const VellFileRegion& region = *mRegions.GetAt(i);
        // The magic is checked again here because entries can also reach the list through the
        // non-const GetRegions.
        if (region.header == nullptr || !std::equal(std::begin(kMagic), std::end(kMagic), region.header) ||
            region.Key() != key || region.Index() != index)
            continue;
        // Each field is copied separately and numbers are decoded from little-endian bytes, so the
        // result does not depend on the host's byte order.
        const unsigned char* h = region.header;
        std::memcpy(header.magic, h, sizeof header.magic);
        std::memcpy(header.opaque, h + kOpaqueOffset, sizeof header.opaque);
        header.key = ReadLE32(h + VellImageLayout::kKeyOffset);
        header.index = ReadLE32(h + kIndexOffset);
        std::memcpy(header.fields, h + kFieldsOffset, sizeof header.fields);
        header.opaqueWord = ReadLE32(h + kOpaqueWordOffset);
        header.progressSize = ReadLE32(h + kProgressSizeOffset);
        header.checkValue = ReadLE32(h + kCheckValueOffset);
        header.length = ReadLE32(h + kLengthOffset);
        header.sectionCount = ReadLE32(h + kSectionCountOffset);
        return S_OK;
    }
    return E_FAIL;
}
