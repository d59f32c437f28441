#pragma once
// The performer's view of a firmware image: validation, the region list it rebuilds and the
// lookup of a region by key and index. The list points into the caller's image bytes; the
// image is never copied, and must stay alive and unchanged while the list is used.
//
// Validation first walks the structure (magic, lengths, descriptor tables and sections all
// inside their region and the image), then checks every section's CRC-32, and only then
// indexes the regions. An invalid image leaves the list empty.
#include "FirmwareUpdater/Panel/Engine/VellFileRegion.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/IArray.h"

class VellRegionIndex
{
public:
    // True when the image is valid; the region list is then rebuilt from it. Empty otherwise.
    bool ValidateImage(const NV::IArray<unsigned char>& image);

    // Appends the image's regions to the list, in file order, up to the first position that
    // does not hold a whole region. Always S_OK.
    NVRESULT IndexRegions(const NV::IArray<unsigned char>& image);

    // S_OK and the header of the first listed region with this key and index, else E_FAIL with
    // `header` untouched.
    NVRESULT FindRegion(std::uint32_t key, std::uint32_t index, FirmwareRegionHeader& header) const;

    // True when the listed regions of this key hold the positions 0 to n-1, each once, and give
    // the device at least one byte to write. The format protects neither a region's key nor its
    // index, so an image can validate and still leave a position of the device's unwritten.
    bool CoversDevice(std::uint32_t key) const;

    const NV::Array<VellFileRegion>& GetRegions() const { return mRegions; }
    NV::Array<VellFileRegion>& GetRegions() { return mRegions; }

private:
    NV::Array<VellFileRegion> mRegions;
};
