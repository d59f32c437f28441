// Any byte string as a firmware image: validation and indexing must end, read nothing outside
// the bytes, and agree with each other.
#include "FirmwareUpdater/Panel/Engine/VellRegionIndex.h"
#include "Utilities/Storage/Array.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using FuzzSupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Sized once from empty: the array's block is exactly the input, so a read past the end
    // is caught.
    NV::Array<unsigned char> image;
    FuzzSupport::CopyInput(data, size, image);
    const unsigned char* begin = image.GetData();
    const unsigned char* end = begin + size;

    VellRegionIndex index;
    const bool valid = index.ValidateImage(image);
    const auto& regions = index.GetRegions();
    Check(valid == (regions.GetCount() > 0));
    std::size_t total = 0;
    for (std::uint32_t r = 0; r < regions.GetCount(); ++r)
    {
        const VellFileRegion& region = *regions.GetAt(r);
        Check(region.header == begin + total);
        total += region.Length();
        Check(region.sections.GetCount() == region.SectionCount());
        for (std::uint32_t s = 0; s < region.sections.GetCount(); ++s)
        {
            const VellFileSection& section = *region.sections.GetAt(s);
            Check(section.data >= region.header &&
                  section.data + section.Length() <= region.header + region.Length());
        }
        FirmwareRegionHeader header;
        Check(index.FindRegion(region.Key(), region.Index(), header) == S_OK);
    }
    Check(!valid || total == size);
    Check(total <= static_cast<std::size_t>(end - begin));

    // Indexing without validation stops at the first region that is not whole.
    VellRegionIndex unchecked;
    unchecked.IndexRegions(image);
    Check(unchecked.GetRegions().GetCount() >= regions.GetCount());
    return 0;
}
