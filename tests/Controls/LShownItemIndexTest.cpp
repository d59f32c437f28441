#include "Controls/LShownItemIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
using NV::LShownItemIndex;

// Every count before a place and every k-th shown item, against a walk over the flags.
void ExpectAnswersOfAWalk(const LShownItemIndex& index, const std::vector<bool>& hidden)
{
    const auto count = static_cast<std::uint32_t>(hidden.size());
    ASSERT_TRUE(index.IsKnown(count));
    std::uint32_t shown = 0;
    for (std::uint32_t i = 0; i <= count; ++i)
    {
        ASSERT_EQ(index.ShownBefore(i), shown) << "place " << i;
        if (i < count && !hidden[i])
        {
            ASSERT_EQ(index.ShownItemAt(shown), i) << "shown item " << shown;
            ++shown;
        }
    }
    EXPECT_EQ(index.ShownItemAt(shown), count) << "past the last shown item";
    EXPECT_EQ(index.ShownBefore(count + 5), shown) << "past the end";
}

TEST(LShownItemIndexTest, CountsAndFindsShownItemsAsAWalkOverTheFlagsDoes)
{
    // Flags changed, items added and taken away anywhere (the front, the end and between), and
    // the index made again now and then, over many seeds.
    for (std::uint32_t seed = 1; seed <= 40; ++seed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        std::vector<bool> hidden;
        LShownItemIndex index;
        const auto build = [&]
        {
            index.Build(static_cast<std::uint32_t>(hidden.size()),
                        [&](std::uint32_t i) { return hidden[i]; });
        };
        // Now and then from a list of some length, so that changes meet a tree made by Build.
        if (seed % 4 == 0)
        {
            for (std::uint32_t i = 0; i < 50 + seed; ++i)
                hidden.push_back(random() % 3 == 0);
        }
        build();
        for (int step = 0; step < 600; ++step)
        {
            const auto count = static_cast<std::uint32_t>(hidden.size());
            // Where an insert or removal lands: often an end, else anywhere.
            const auto place = [&](std::uint32_t limit)
            {
                const std::uint32_t kind = random() % 4;
                return kind == 0 ? 0 : kind == 1 ? limit : static_cast<std::uint32_t>(random() % (limit + 1));
            };
            const int op = static_cast<int>(random() % 10);
            if (op < 3 && count > 0)
            {
                const std::uint32_t at = random() % count;
                hidden[at] = !hidden[at];
                index.Change(at, hidden[at] ? -1 : 1);
            }
            else if (op < 7)
            {
                const std::uint32_t at = place(count);
                const bool isHidden = random() % 3 == 0;
                hidden.insert(hidden.begin() + at, isHidden);
                index.Insert(at, !isHidden);
            }
            else if (op < 9 && count > 0)
            {
                const std::uint32_t at = place(count - 1);
                hidden.erase(hidden.begin() + at);
                index.Erase(at);
            }
            else if (step % 50 == 0)
            {
                build();
            }
            ExpectAnswersOfAWalk(index, hidden);
            if (testing::Test::HasFatalFailure())
                return;
        }
        index.Forget();
        EXPECT_FALSE(index.IsKnown(static_cast<std::uint32_t>(hidden.size())));
    }
}

TEST(LShownItemIndexTest, ItemsAllHiddenOrNoneAndAnEmptyList)
{
    LShownItemIndex index;
    EXPECT_FALSE(index.IsKnown(0)) << "not known before it is made";
    index.Build(0, [](std::uint32_t) { return false; });
    ExpectAnswersOfAWalk(index, {});
    for (const bool allHidden : {true, false})
    {
        const std::vector<bool> hidden(300, allHidden);
        index.Build(300, [&](std::uint32_t i) { return hidden[i]; });
        ExpectAnswersOfAWalk(index, hidden);
    }
}
} // namespace
