#pragma once
// Bytes by address over a 32-bit address space, as an emulated flash holds them: only what was
// written exists. Kept in pages, so that storing a data chunk is a copy into one or two pages
// rather than a map node per byte: the emulated device shares the machine with the program it
// serves and must not take its time.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace TestSupport
{
class LSparseBytes
{
public:
    // Addresses wrap around at 2^32, as the device's own arithmetic does.
    void Write(std::uint32_t address, const std::uint8_t* bytes, std::size_t count)
    {
        Page* page = nullptr;
        std::uint32_t pageBase = 0;
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::uint32_t at = address + static_cast<std::uint32_t>(i);
            const std::uint32_t base = at - at % kPageSize;
            if (!page || base != pageBase)
            {
                page = &mPages[base];
                pageBase = base;
            }
            page->bytes[at - base] = bytes[i];
            page->written.set(at - base);
        }
    }

    void Clear() { mPages.clear(); }

    // Every written byte, in address order.
    std::vector<std::uint8_t> InAddressOrder() const
    {
        std::vector<std::uint8_t> bytes;
        for (const auto& [base, page] : mPages)
            for (std::uint32_t i = 0; i < kPageSize; ++i)
                if (page.written.test(i))
                    bytes.push_back(page.bytes[i]);
        return bytes;
    }

    std::map<std::uint32_t, std::uint8_t> ToMap() const
    {
        std::map<std::uint32_t, std::uint8_t> map;
        for (const auto& [base, page] : mPages)
            for (std::uint32_t i = 0; i < kPageSize; ++i)
                if (page.written.test(i))
                    map.emplace_hint(map.end(), base + i, page.bytes[i]);
        return map;
    }

private:
    static constexpr std::uint32_t kPageSize = 4096;
    struct Page
    {
        std::array<std::uint8_t, kPageSize> bytes{};
        std::bitset<kPageSize> written;
    };
    std::map<std::uint32_t, Page> mPages;
};
} // namespace TestSupport
