/*
 * Checks Crc32 in three ways: against well-known CRC-32 check values, against the byte-at-a-time
 * reference from the test tools over many lengths and start offsets, and by continuing a sum with
 * Crc32Update from every split point of one buffer.
 */
#include "FirmwareUpdater/Panel/Engine/Crc32.h"

#include "tools/VellImageBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
TEST(Crc32, KnownValues)
{
    struct Case
    {
        const char* text;
        std::uint32_t crc;
    };
    const Case cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Crc32(reinterpret_cast<const unsigned char*>(c.text), std::strlen(c.text)), c.crc)
            << c.text;
    // A null pointer with length 0 gives the same 0 as the empty string.
    EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

// The sixteen-byte steps must give the byte-wise result for every length and alignment,
// including the tails shorter than a step.
TEST(Crc32, MatchesBitwiseReferenceAtEveryLengthAndAlignment)
{
    std::mt19937 random(7);
    std::vector<unsigned char> data(600);
    for (auto& b : data)
        b = static_cast<unsigned char>(random());
    // Start offsets 0..15 cover each alignment within a sixteen-byte step; lengths go one by one
    // up to 70, then in steps of 37 until the buffer ends.
    for (std::size_t start = 0; start < 16; ++start)
        for (std::size_t n = 0; start + n <= data.size(); n += (n < 70 ? 1 : 37))
            ASSERT_EQ(Crc32(data.data() + start, n), TestSupport::ReferenceCrc32(data.data() + start, n))
                << "start " << start << " length " << n;
}

TEST(Crc32, UpdateContinuesAcrossAnySplit)
{
    std::vector<unsigned char> data(100);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7 + 3);
    const std::uint32_t whole = Crc32(data.data(), data.size());
    // Split 0 starts from Crc32 of nothing, which is 0, and split 100 updates with zero bytes;
    // both must still give the whole-buffer value.
    for (std::size_t split = 0; split <= data.size(); ++split)
        EXPECT_EQ(Crc32Update(Crc32(data.data(), split), data.data() + split, data.size() - split), whole);
}
} // namespace
