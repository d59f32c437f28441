/*
 * Runs bounds-checked walks over a firmware image held as a byte span. WholeRegionLength checks
 * one region at a given start. The chain walk and the CRC walk both step from region to region by
 * the length it returns. So the CRC walk reads section bytes only inside a region it has just
 * checked, and each walk stops at the first region that fails.
 */
#include "FirmwareUpdater/Panel/Engine/VellImageLayout.h"

#include "FirmwareUpdater/Panel/Engine/Crc32.h"

#include <algorithm>

namespace VellImageLayout
{
bool HasMagicAt(std::span<const unsigned char> image, std::size_t start)
{
    // The subtraction runs only after start is known to be inside the image, so it cannot wrap.
    return start <= image.size() && image.size() - start >= sizeof kMagic &&
           std::equal(std::begin(kMagic), std::end(kMagic),
                      image.begin() + static_cast<std::ptrdiff_t>(start));
}

std::size_t WholeRegionLength(std::span<const unsigned char> image, std::size_t start)
{
    if (!HasMagicAt(image, start))
        return 0;
    const std::size_t left = image.size() - start;
    // The header fields below are read only after a whole header is known to remain.
    if (left < kHeaderSize)
        return 0;
    const unsigned char* region = image.data() + start;
    // 64-bit arithmetic throughout: no field can wrap a sum back into range.
    const std::uint64_t length = ReadLE32(region + kLengthOffset);
    const std::uint64_t count = ReadLE32(region + kSectionCountOffset);
    // For example, a region with 2 sections needs a length of at least 68 + 2*16 = 100, and no
    // more than the bytes left in the image.
    if (length > left || length < kHeaderSize + count * kDescriptorSize)
        return 0;
    for (std::uint64_t s = 0; s < count; ++s)
    {
        const unsigned char* d = region + kHeaderSize + s * kDescriptorSize;
        const std::uint64_t sectionLength = ReadLE32(d + kSectionLengthOffset);
        const std::uint64_t offset = ReadLE32(d + kSectionDataOffset);
        // The test compares the length with what is left after the offset, so offset plus length
        // is never formed. With offset 90 and length 20 in a 100-byte region, 20 > 10 fails.
        if (offset > length || sectionLength > length - offset)
            return 0;
    }
    return static_cast<std::size_t>(length);
}

bool IsWholeRegionChain(std::span<const unsigned char> image)
{
    // An empty image is not a chain, even though the loop below would pass it.
    if (image.empty())
        return false;
    for (std::size_t start = 0; start < image.size();)
    {
        const std::size_t length = WholeRegionLength(image, start);
        if (length == 0)
            return false;
        // Each accepted length is at least 68, so start grows on every pass. The walk succeeds
        // only when start lands exactly on the image size.
        start += length;
    }
    return true;
}

bool SectionCrcsMatch(std::span<const unsigned char> image)
{
    // An empty image gives true here. ValidateImage runs the chain walk first, and that walk
    // rejects it.
    for (std::size_t start = 0; start < image.size();)
    {
        const std::size_t length = WholeRegionLength(image, start);
        if (length == 0)
            return false;
        const unsigned char* region = image.data() + start;
        const std::uint32_t count = ReadLE32(region + kSectionCountOffset);
        for (std::uint32_t s = 0; s < count; ++s)
        {
            const unsigned char* d = region + kHeaderSize + std::size_t(s) * kDescriptorSize;
            // The data offset and length were bounded by WholeRegionLength just above, so the CRC
            // reads only bytes inside the region.
            const unsigned char* data = region + ReadLE32(d + kSectionDataOffset);
            if (Crc32(data, ReadLE32(d + kSectionLengthOffset)) != ReadLE32(d + kSectionCrcOffset))
                return false;
        }
        start += length;
    }
    return true;
}
} // namespace VellImageLayout
