// The caches' hash index: its answers against a plain map over random operations in crowded
// buckets, replacement without a second pair, a hash that answers more bits than the list has
// buckets, and the bit picker that makes bucket numbers from address-like ids.
#include "Utilities/Storage/HashedList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

namespace
{
// The stored element, which the lists find by key through KeyOf.
struct ListItem
{
    int key = 0;
    std::string payload;
};

int KeyOf(const ListItem& item)
{
    return item.key;
}

// Keys 0 to 63 fall into four buckets, so every bucket holds many pairs.
using CrowdedList = NV::HashedList<ListItem, int, &KeyOf, 8, &NV::GetBits<8, 4, int>>;

// A hash that ignores the bucket range altogether.
std::uint32_t WideHash(const int& key)
{
    // The product wraps in 32 bits and may fall far outside the list's bucket range, so the list
    // has to fold it into range itself.
    return static_cast<std::uint32_t>(key) * 2654435761u;
}
using WideHashList = NV::HashedList<ListItem, int, &KeyOf, 4, &WideHash>;

TEST(HashedListTest, AnswersAsAMapDoesOverRandomOperations)
{
    CrowdedList list;
    std::map<int, std::string> model;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> keyOf(0, 63);
    std::uniform_int_distribution<int> operation(0, 8);
    const ListItem none{-1, "none"};

    // Five of nine operations add and four remove. Add must return true only for a new key, as
    // insert_or_assign reports, and Remove only when a pair was actually removed.
    for (int step = 0; step < 5000; ++step)
    {
        const int key = keyOf(random);
        const int op = operation(random);
        if (op < 5)
        {
            const std::string payload = "v" + std::to_string(step);
            const bool added = model.insert_or_assign(key, payload).second;
            ASSERT_EQ(list.Add(ListItem{key, payload}), added) << "step " << step;
        }
        else
        {
            ASSERT_EQ(list.Remove(key), model.erase(key) == 1) << "step " << step;
        }
        // Both sides are cleared every 997 steps, so Clear is exercised between runs of
        // operations.
        if (step % 997 == 996)
        {
            list.Clear();
            model.clear();
        }
        ASSERT_EQ(list.GetCount(), model.size());
    }
    // Keys -1 and 64 are never used, so they check that Find returns the exact fallback object
    // passed in, compared by address.
    for (int key = -1; key <= 64; ++key)
    {
        const auto found = model.find(key);
        const ListItem& item = list.Find(key, none);
        if (found == model.end())
            EXPECT_EQ(&item, &none) << key;
        else
            EXPECT_EQ(item.payload, found->second) << key;
    }
}

TEST(HashedListTest, AddOfAPresentKeyReplacesTheValueInPlace)
{
    CrowdedList list;
    const ListItem none;
    ASSERT_TRUE(list.Add(ListItem{0x30, "first"}));
    // GetBits<8, 4> keeps bits 4 to 11: 0x30 gives 0x03, and 0x1030 >> 4 = 0x103, masked to 0x03.
    // The two keys therefore share a bucket.
    ASSERT_TRUE(list.Add(ListItem{0x1030, "same bucket"}));
    const std::uint32_t bucket = CrowdedList::BucketNumber(0x30);
    ASSERT_EQ(CrowdedList::BucketNumber(0x1030), bucket);

    // Adding a present key returns false and replaces its value without adding a pair to the count
    // or to the bucket.
    EXPECT_FALSE(list.Add(ListItem{0x30, "second"}));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetBucketCount(bucket), 2u);
    EXPECT_EQ(list.Find(0x30, none).payload, "second");
    EXPECT_EQ(list.Find(0x1030, none).payload, "same bucket");
}

TEST(HashedListTest, RemovingOnePairOfABucketKeepsTheOthersFindable)
{
    CrowdedList list;
    const ListItem none{-1, ""};
    // All four keys land in bucket 1: for example, 0x2010 >> 4 = 0x201, masked to 0x01.
    for (int key : {0x10, 0x1010, 0x2010, 0x3010})
        list.Add(ListItem{key, std::to_string(key)});

    EXPECT_TRUE(list.Remove(0x1010));
    EXPECT_FALSE(list.Remove(0x1010));
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.Find(0x1010, none).key, -1);
    for (int key : {0x10, 0x2010, 0x3010})
        EXPECT_EQ(list.Find(key, none).key, key);
}

TEST(HashedListTest, AHashWiderThanTheBucketRangeStaysInsideIt)
{
    WideHashList list;
    const ListItem none{-1, ""};
    for (int key = 0; key < 200; ++key)
    {
        // BucketNumber must stay below kBucketCount for every key, whatever WideHash returns.
        ASSERT_LT(WideHashList::BucketNumber(key), WideHashList::kBucketCount);
        ASSERT_TRUE(list.Add(ListItem{key, ""}));
    }
    for (int key = 0; key < 200; ++key)
        EXPECT_EQ(list.Find(key, none).key, key);
    EXPECT_EQ(list.Find(200, none).key, -1);
}

TEST(HashedListTest, GetBitsTakesTheBitsAboveTheShift)
{
    // The key is shifted right by 4 and its low 8 bits are kept: 0x1230 >> 4 = 0x123, masked to
    // 0x23.
    EXPECT_EQ((NV::GetBits<8, 4>)(0x1230), 0x23u);
    EXPECT_EQ((NV::GetBits<8, 4>)(0x0F), 0u);
    EXPECT_EQ((NV::GetBits<8, 4>)(0xABCDE), 0xCDu);
    // Signed ids shift arithmetically: the bits above the sign repeat it.
    EXPECT_EQ((NV::GetBits<8, 4>)(-16), 0xFFu);
    // -0x7FFFF000 has the 32-bit pattern 0x80001000. Shifting it right by 4 gives 0xF8000100,
    // whose low 8 bits are 0.
    EXPECT_EQ((NV::GetBits<8, 4>)(std::int32_t{-0x7FFFF000}), 0x00u);
    // 0x7FFD12345670 >> 4 ends in 0x67, showing the shift works on 64-bit ids too.
    EXPECT_EQ((NV::GetBits<8, 4>)(std::uint64_t{0x7FFD12345670}), 0x67u);
    EXPECT_EQ((NV::GetBits<2, 0>)(7), 3u);
    // GetSelf returns its argument unchanged, for elements that are their own key.
    EXPECT_EQ(NV::GetSelf(std::string("key")), "key");
}
} // namespace
