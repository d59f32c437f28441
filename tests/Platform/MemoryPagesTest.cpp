// Memory taken ahead keeps what it holds: the range may begin and end inside pages and cover
// pages already written, untouched ones and a mapping of its own.
#include "Platform/MemoryPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
TEST(MemoryPages, MappingAheadLeavesEveryByteAsItWas)
{
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // Heap memory written in a pattern, the range taken from inside its first page to inside
    // its last.
    std::vector<std::uint8_t> written(5 * page);
    for (std::size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const std::vector<std::uint8_t> before = written;
    NV::Platform::MapPagesNow(written.data() + 13, written.size() - 13 - 29);
    EXPECT_EQ(written, before);

    // A fresh mapping never written: it reads as zeros after, and is the process's (resident).
    const std::size_t size = 8 * page;
    void* fresh = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(fresh, MAP_FAILED);
    NV::Platform::MapPagesNow(static_cast<std::uint8_t*>(fresh) + 1, size - 1);
    std::vector<unsigned char> resident(size / page);
    ASSERT_EQ(mincore(fresh, size, resident.data()), 0);
    for (std::size_t i = 0; i < resident.size(); ++i)
        EXPECT_TRUE(resident[i] & 1) << "page " << i;
    const auto* bytes = static_cast<const std::uint8_t*>(fresh);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + size), std::vector<std::uint8_t>(size, 0));
    munmap(fresh, size);

    // Nothing to do, nothing done.
    NV::Platform::MapPagesNow(nullptr, page);
    NV::Platform::MapPagesNow(written.data(), 0);
}
} // namespace
