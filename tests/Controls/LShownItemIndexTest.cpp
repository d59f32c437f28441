#include "Controls/LShownItemIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
using NV::LShownItemIndex;

TEST(LShownItemIndexTest, CountsAndFindsShownItemsAsAWalkOverTheFlagsDoes)
{
    // Flags changed, items added and taken away at the end, and the index made again now and
    // then: every count before a place and every k-th shown item equals a walk's.
    std::mt19937 random(3);
    std::vector<bool> hidden;
    LShownItemIndex index;
    const auto build = [&]
    {
        index.Build(static_cast<std::uint32_t>(hidden.size()), [&](std::uint32_t i) { return hidden[i]; });
    };
    build();
    for (int step = 0; step < 3000; ++step)
    {
        const int op = static_cast<int>(random() % 10);
        if (op < 5 && !hidden.empty())
        {
            const std::uint32_t at = random() % hidden.size();
            if (hidden[at] == (random() % 2 == 0))
                continue;
            hidden[at] = !hidden[at];
            index.Change(at, hidden[at] ? -1 : 1);
        }
        else if (op < 8)
        {
            hidden.push_back(random() % 3 == 0);
            index.Append(!hidden.back());
        }
        else if (op == 8 && !hidden.empty())
        {
            hidden.pop_back();
            index.RemoveLast();
        }
        else if (op == 9 && step % 20 == 0)
        {
            build();
        }
        ASSERT_TRUE(index.IsKnown(static_cast<std::uint32_t>(hidden.size())));
        if (step % 97 != 0)
            continue;
        std::uint32_t shown = 0;
        for (std::uint32_t i = 0; i <= hidden.size(); ++i)
        {
            ASSERT_EQ(index.ShownBefore(i), shown) << "step " << step << ", place " << i;
            if (i < hidden.size() && !hidden[i])
            {
                ASSERT_EQ(index.ShownItemAt(shown), i) << "step " << step << ", item " << shown;
                ++shown;
            }
        }
    }
    index.Forget();
    EXPECT_FALSE(index.IsKnown(static_cast<std::uint32_t>(hidden.size())));
}
} // namespace
