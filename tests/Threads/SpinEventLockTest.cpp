/*
 * Checks SpinEventLock's lock word as a second taker arrives and leaves, mutual exclusion for both
 * lock types through one counting template, Mutex re-entry by its owner, and the process-wide
 * framework lock.
 */
#include "Threads/SpinEventLock.h"
#include "Threads/Mutex.h"

#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using namespace NV;
using NV::Test::PollUntil;

TEST(SpinEventLock, SecondTakerWaitsForTheFirstAndTheWordEndsFree)
{
    SpinEventLock lock;
    // As these checks show, the word is 0 when free, 1 when held and 2 when held with a sleeper.
    EXPECT_EQ(lock.GetWord(), 0);
    std::atomic<bool> secondInside{false};
    std::thread second;
    {
        SpinEventLock::Guard guard(lock);
        EXPECT_EQ(lock.GetWord(), 1);
        second = std::thread(
            [&]
            {
                // Guard accepts the lock by pointer as well as by reference.
                SpinEventLock::Guard inner(&lock);
                secondInside = true;
            });
        // The second taker marks the word as awaited before it sleeps.
        ASSERT_TRUE(PollUntil([&] { return lock.GetWord() == 2; }));
        EXPECT_FALSE(secondInside);
    }
    second.join();
    EXPECT_TRUE(secondInside);
    // The release leaves the word at 0, not at the awaited value 2.
    EXPECT_EQ(lock.GetWord(), 0);
}

// Plain (non-atomic) counters updated under the lock: any lapse in exclusion shows as a lost
// update here and as a data race under ThreadSanitizer.
template <class Lock, class Guard>
void CountUnderLock()
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 10000;
    Lock lock;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    Guard guard(lock);
                    ++counter;
                }
            });
    for (auto& t : threads)
        t.join();
    // With 4 threads of 10000 rounds the expected count is 40000.
    EXPECT_EQ(counter, long{kThreads} * kRounds);
}

TEST(SpinEventLock, ExcludesUnderContention)
{
    CountUnderLock<SpinEventLock, SpinEventLock::Guard>();
}

TEST(Mutex, ExcludesUnderContention)
{
    CountUnderLock<Mutex, MutexLocker>();
}

TEST(Mutex, OwnerMayLockAgainAndOthersWaitForTheLastUnlock)
{
    Mutex mutex;
    Event tried(true);
    std::atomic<bool> otherGotIt{false};
    std::thread other;
    {
        MutexLocker outer(mutex);
        {
            MutexLocker inner(&mutex); // re-entry by the owner does not block
        }
        other = std::thread(
            [&]
            {
                // The owner released only its inner lock, so the outer lock still shuts this
                // thread out.
                EXPECT_FALSE(mutex.TryLock());
                tried.Set();
                MutexLocker locker(mutex);
                otherGotIt = true;
            });
        ASSERT_EQ(tried.Wait(10000), WAIT_OBJECT_0);
        // The pause gives a wrongly admitted thread time to set otherGotIt before the check.
        Platform::SleepMs(10);
        EXPECT_FALSE(otherGotIt);
    }
    other.join();
    EXPECT_TRUE(otherGotIt);
}

TEST(Mutex, FrameworkLockIsOneReentrantProcessWideLock)
{
    Mutex& lock = GetFrameworkLock();
    EXPECT_EQ(&lock, &GetFrameworkLock());
    MutexLocker outer(lock);
    MutexLocker inner(GetFrameworkLock());
    bool otherGotIt = true;
    // The other thread is joined while this thread still holds the lock twice; since its TryLock
    // fails, it has nothing to unlock.
    std::thread([&] { otherGotIt = GetFrameworkLock().TryLock(); }).join();
    EXPECT_FALSE(otherGotIt);
}
} // namespace
