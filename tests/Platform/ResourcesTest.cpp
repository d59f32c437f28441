/*
 * Checks the embedded-resource table. FindResource matches type and name ignoring case but not
 * spelling, and returns nullptr when either differs. The embedded files keep all 256 byte values,
 * and an empty file keeps size 0. RegisterResources adds tables whose entries lose to earlier ones
 * of the same type and name.
 */
#include "Platform/Resources.h"

#include <gtest/gtest.h>

namespace
{
using NV::Platform::FindResource;

// The files of tests/Platform/Resources are compiled into this test program.
TEST(EmbeddedResources, KeepEveryByteOfTheirFiles)
{
    const auto* all = FindResource("BINARY", "ALL_BYTES_BIN");
    ASSERT_NE(all, nullptr);
    ASSERT_EQ(all->size, 256u);
    // data[i] == i means the file holds bytes 0 to 255 in order, so no byte value is dropped or
    // changed.
    for (std::size_t i = 0; i < all->size; ++i)
        ASSERT_EQ(all->data[i], i);

    const auto* empty = FindResource("BINARY", "EMPTY_TXT");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size, 0u);
}

TEST(EmbeddedResources, AreFoundByTypeAndNameIgnoringCase)
{
    EXPECT_NE(FindResource("binary", "All_Bytes_Bin"), nullptr);
    EXPECT_EQ(FindResource("NVJSON", "ALL_BYTES_BIN"), nullptr) << "another type";
    EXPECT_EQ(FindResource("BINARY", "ALL_BYTES"), nullptr);
    EXPECT_EQ(FindResource("BINARY", "all bytes.bin"), nullptr)
        << "names are stored as the generator spells them";
}

TEST(EmbeddedResources, FirstRegisteredTableWinsOnEqualNames)
{
    static const unsigned char kOther[] = {1};
    static const NV::Platform::EmbeddedResource kTable[] = {{"BINARY", "EMPTY_TXT", kOther, 1},
                                                            {"OTHER", "ONE", kOther, 1}};
    ASSERT_TRUE(NV::Platform::RegisterResources(kTable, 2));
    // Size 0 shows the embedded EMPTY_TXT still answers, not the new entry of size 1.
    EXPECT_EQ(FindResource("BINARY", "EMPTY_TXT")->size, 0u);
    EXPECT_EQ(FindResource("OTHER", "ONE")->data, kOther);
}
} // namespace
