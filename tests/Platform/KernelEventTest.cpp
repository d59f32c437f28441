/*
 * Tests KernelEvent, an event with Windows-style wait results: the first constructor argument
 * selects manual reset, the second an initial signalled state. A successful wait on an auto-reset
 * event takes its signal; a manual-reset event stays signalled until Reset. WaitForAny checks an
 * array in index order and returns WAIT_OBJECT_0 plus the index of the first signalled event,
 * WAIT_TIMEOUT, or WAIT_FAILED for a bad set.
 */
#include "Platform/KernelEvent.h"

#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using NV::Platform::KernelEvent;

TEST(KernelEvent, InitialStateAndResetFollowTheFlavour)
{
    KernelEvent autoSet(false, true);
    // The first zero-timeout wait takes the auto-reset signal, so the second finds nothing.
    EXPECT_EQ(autoSet.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(autoSet.Wait(0), WAIT_TIMEOUT);

    KernelEvent manualSet(true, true);
    EXPECT_EQ(manualSet.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(manualSet.Wait(5), WAIT_OBJECT_0);
    manualSet.Reset();
    EXPECT_EQ(manualSet.Wait(5), WAIT_TIMEOUT);
}

TEST(KernelEvent, WaitForAnyRefusesBadSets)
{
    KernelEvent a(false, true);
    // One pointer more than kMaximumWaitObjects, each one pointing to the same event a.
    std::vector<KernelEvent*> tooMany(NV::Platform::kMaximumWaitObjects + 1, &a);
    KernelEvent* withNull[] = {&a, nullptr};

    // A null array, a count of zero, a count over the maximum and a null entry are each refused
    // with WAIT_FAILED.
    EXPECT_EQ(KernelEvent::WaitForAny(nullptr, 1, 0), WAIT_FAILED);
    EXPECT_EQ(KernelEvent::WaitForAny(tooMany.data(), 0, 0), WAIT_FAILED);
    EXPECT_EQ(KernelEvent::WaitForAny(tooMany.data(), static_cast<std::uint32_t>(tooMany.size()), 0),
              WAIT_FAILED);
    EXPECT_EQ(KernelEvent::WaitForAny(withNull, 2, 0), WAIT_FAILED);
    // None of the refusals took the signal.
    EXPECT_EQ(a.Wait(0), WAIT_OBJECT_0);
    // The largest allowed set works.
    a.Set();
    // Every entry is a, so index 0 is reported.
    EXPECT_EQ(KernelEvent::WaitForAny(tooMany.data(), NV::Platform::kMaximumWaitObjects, 0), WAIT_OBJECT_0);
}

TEST(KernelEvent, WaitForAnyTakesOnlyTheLowestSignalledEvent)
{
    KernelEvent e0(false), e1(true), e2(false);
    KernelEvent* set[] = {&e0, &e1, &e2};
    e2.Set();
    e1.Set();
    // A manual-reset event passes every time and shields the auto-reset one behind it.
    EXPECT_EQ(KernelEvent::WaitForAny(set, 3, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(KernelEvent::WaitForAny(set, 3, 0), WAIT_OBJECT_0 + 1);
    e1.Reset();
    // e2 kept its signal through the earlier calls; this call takes it, so the next wait finds
    // nothing.
    EXPECT_EQ(KernelEvent::WaitForAny(set, 3, 0), WAIT_OBJECT_0 + 2);
    EXPECT_EQ(KernelEvent::WaitForAny(set, 3, 0), WAIT_TIMEOUT);
    EXPECT_EQ(KernelEvent::WaitForAny(set, 3, 3), WAIT_TIMEOUT);
}

TEST(KernelEvent, SleepingWaitForAnyIsWokenAndUnregisters)
{
    KernelEvent e0(false), e1(false);
    KernelEvent* set[] = {&e0, &e1};
    for (int round = 0; round < 50; ++round)
    {
        // Starting at WAIT_FAILED means a waiter that never stored a result fails the check.
        std::atomic<NVDWORD> result{WAIT_FAILED};
        // Set may come before the waiter sleeps or after; either way the result must be the index
        // of the event set.
        std::thread waiter([&] { result = KernelEvent::WaitForAny(set, 2, INFINITE); });
        (round % 2 ? e1 : e0).Set();
        waiter.join();
        EXPECT_EQ(result.load(), WAIT_OBJECT_0 + round % 2);
    }
    // The waits left nothing behind: a later Set is still pending for the next wait.
    e1.Set();
    EXPECT_EQ(e1.Wait(0), WAIT_OBJECT_0);
    // e1's Set never touches e0.
    EXPECT_EQ(e0.Wait(0), WAIT_TIMEOUT);
}
} // namespace
