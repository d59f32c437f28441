// Any byte string as a firmware image: validation must end, read nothing outside the bytes and
// agree with itself.
#include "FirmwareUpdater/Panel/Engine/VellImageLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const unsigned char> image(data, size);
    const bool whole = VellImageLayout::IsWholeRegionChain(image);
    const bool valid = whole && VellImageLayout::SectionCrcsMatch(image);
    if (valid && size == 0)
        std::abort();
    // A region checked on its own at any offset stays inside the image.
    for (std::size_t start = 0; start < size && start < 256; ++start)
        if (VellImageLayout::WholeRegionLength(image, start) > size - start)
            std::abort();
    return 0;
}
