#include "Utilities/Storage/GapArray.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
using NV::GapArray;

// Elements that own something: an erased one must let go of it at once, and none may be lost
// or kept twice as the gap moves and the block grows.
using Element = std::shared_ptr<int>;

std::vector<int> Values(const GapArray<Element>& array)
{
    std::vector<int> values;
    array.ForEach([&](const Element& element) { values.push_back(element ? *element : -1); });
    return values;
}

TEST(GapArrayTest, InsertsAndErasesAnywhereAsAVectorDoesAndReleasesWhatItErases)
{
    std::mt19937 random(7);
    GapArray<Element> array;
    std::vector<int> expected;
    std::vector<std::weak_ptr<int>> erased;
    int next = 0;
    for (int step = 0; step < 4000; ++step)
    {
        const bool insert = expected.empty() || random() % 5 < 3;
        // Runs near the last place changed, as lists are edited, mixed with jumps anywhere.
        const std::size_t size = expected.size();
        std::size_t at = random() % (size + 1);
        if (step % 3 != 0 && size > 0)
            at = std::min<std::size_t>(size - (insert ? 0 : 1), random() % 2 == 0 ? 0 : size);
        if (insert)
        {
            array.insert(at, std::make_shared<int>(next));
            expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(at), next++);
        }
        else
        {
            at = std::min(at, size - 1);
            erased.push_back(array[at]);
            array.erase(at);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
        }
        ASSERT_EQ(array.size(), expected.size());
    }
    EXPECT_EQ(Values(array), expected);
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        ASSERT_TRUE(array[i]);
        EXPECT_EQ(*array[i], expected[i]);
        EXPECT_EQ(array[i].use_count(), 1);
    }
    for (const std::weak_ptr<int>& gone : erased)
        EXPECT_TRUE(gone.expired());

    array.clear();
    EXPECT_TRUE(array.empty());
    EXPECT_TRUE(Values(array).empty());
}
} // namespace
