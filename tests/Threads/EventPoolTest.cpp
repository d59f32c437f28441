#include "Threads/EventPool.h"

#include "ObjectBase/Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using namespace NV;

TEST(EventPool, WaitAnyTakesTheLowestSignalledEventOnly)
{
    EventPool pool(6);
    ASSERT_EQ(pool.GetCount(), 6);
    EXPECT_EQ(pool.WaitAny(0), -1);
    EXPECT_EQ(pool.WaitAny(3), -1);

    pool.GetEvent(5)->Set();
    pool.GetEvent(2)->Set();
    EXPECT_EQ(pool.WaitAny(0), 2);
    EXPECT_TRUE(pool.GetEvent(5)->IsSignalled()); // untouched by the wait; consumed here
    pool.GetEvent(5)->Set();
    EXPECT_EQ(pool.WaitAny(INFINITE), 5);
    EXPECT_EQ(pool.WaitAny(0), -1);
}

TEST(EventPool, SizeLimits)
{
    EXPECT_EQ(EventPool(0).WaitAny(0), -1);
    EventPool largest(64);
    largest.GetEvent(63)->Set();
    EXPECT_EQ(largest.WaitAny(0), 63);
    EXPECT_THROW(EventPool(65), std::out_of_range);
    EXPECT_THROW(EventPool(-1), std::bad_alloc);
}

// Several producers set pool events while one thread drains them with WaitAny: every signal
// that the drainer takes was given, and none stays behind.
TEST(EventPool, DrainsSignalsFromManyProducers)
{
    constexpr int kProducers = 4;
    constexpr int kRounds = 500;
    EventPool pool(kProducers);
    EventPool acks(kProducers);
    std::vector<int> taken(kProducers, 0);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back(
            [&, p]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    pool.GetEvent(p)->Set();
                    // Wait until the drainer took this signal, so each one is counted once.
                    if (acks.GetEvent(p)->Wait(10000) != WAIT_OBJECT_0)
                        return;
                }
            });
    int total = 0;
    while (total < kProducers * kRounds)
    {
        const std::int32_t index = pool.WaitAny(10000);
        ASSERT_GE(index, 0);
        ++taken[static_cast<std::size_t>(index)];
        ++total;
        acks.GetEvent(index)->Set();
    }
    for (auto& t : producers)
        t.join();
    for (int p = 0; p < kProducers; ++p)
        EXPECT_EQ(taken[static_cast<std::size_t>(p)], kRounds);
    EXPECT_EQ(pool.WaitAny(0), -1);
}
} // namespace
