#include "Controls/LNodeOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace
{
using NV::LNodeOrder;

// Every number at its index and every index of a number, against a vector, walked forwards,
// backwards and at random so that the remembered block is both used and left.
void ExpectTheOrderOf(LNodeOrder& order, const std::vector<std::uint32_t>& model, std::mt19937& random)
{
    const auto count = static_cast<std::uint32_t>(model.size());
    ASSERT_EQ(order.Size(), count);
    for (std::uint32_t i = 0; i < count; ++i)
        ASSERT_EQ(order.At(i), model[i]) << "index " << i;
    for (std::uint32_t i = count; i-- > 0;)
    {
        ASSERT_EQ(order.At(i), model[i]) << "index " << i << " walking back";
        ASSERT_EQ(order.IndexOf(model[i]), i) << "number " << model[i];
    }
    for (std::uint32_t k = 0; k < 50 && count > 0; ++k)
    {
        const std::uint32_t i = random() % count;
        ASSERT_EQ(order.At(i), model[i]) << "index " << i << " at random";
        ASSERT_EQ(order.IndexOf(model[i]), i) << "number " << model[i] << " at random";
    }
}

TEST(LNodeOrderTest, FindsNumbersAndIndexesAsAVectorDoesThroughInsertsRemovalsAndRuns)
{
    // Inserts and removals at the ends and anywhere, long and short runs put in, the order made
    // anew: a few thousand numbers at most, enough that blocks are split, emptied and joined.
    for (std::uint32_t seed = 1; seed <= 16; ++seed)
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        LNodeOrder order;
        std::vector<std::uint32_t> model;
        std::vector<std::uint32_t> unused;
        std::uint32_t next = 0;
        const auto number = [&]
        {
            if (!unused.empty() && random() % 2 == 0)
            {
                const std::uint32_t id = unused.back();
                unused.pop_back();
                return id;
            }
            return next++;
        };
        for (int step = 0; step < 250; ++step)
        {
            const auto count = static_cast<std::uint32_t>(model.size());
            const auto place = [&](std::uint32_t limit)
            {
                const std::uint32_t kind = random() % 4;
                return kind == 0 ? 0 : kind == 1 ? limit : static_cast<std::uint32_t>(random() % (limit + 1));
            };
            // Removals more often once the order has grown long.
            const std::uint32_t op = count > 2000 ? 5 + random() % 4 : random() % 12;
            if (op < 5 || count == 0)
            {
                // A few numbers at once, as a tree's nodes come one after the other.
                const std::uint32_t at = place(count);
                const std::uint32_t many = 1 + random() % 40;
                for (std::uint32_t k = 0; k < many; ++k)
                {
                    const std::uint32_t id = number();
                    order.Insert(at + k, id);
                    model.insert(model.begin() + at + k, id);
                }
            }
            else if (op < 9)
            {
                // Several from one place: blocks left small, or empty.
                const std::uint32_t at = place(count - 1);
                const std::uint32_t many = 1 + random() % 300;
                for (std::uint32_t k = 0; k < many && at < model.size(); ++k)
                {
                    ASSERT_EQ(order.Erase(at), model[at]);
                    unused.push_back(model[at]);
                    model.erase(model.begin() + at);
                }
            }
            else if (op < 11)
            {
                std::vector<std::uint32_t> run(1 + random() % 700);
                for (std::uint32_t& id : run)
                    id = number();
                const std::uint32_t at = place(count);
                order.InsertRun(at, run);
                model.insert(model.begin() + at, run.begin(), run.end());
            }
            else
            {
                std::shuffle(model.begin(), model.end(), random);
                order.Assign(model);
            }
            ExpectTheOrderOf(order, model, random);
            if (testing::Test::HasFailure())
                return;
        }
    }
}
} // namespace
