/*
 * Tests Thread, which runs a routine, given either as a function pointer with user data or as a
 * callable, once after Start. The tests cover Start being accepted once, Wait and IsFinished
 * before, during and after the run, and a refused thread creation that counts as finished. They
 * also cover a stuck routine abandoned after the stop time-out, a routine that destroys its own
 * Thread, and exceptions reported to the debugger output.
 */
#include "Threads/Thread.h"
#include "Platform/DebugOutput.h"
#include "Platform/KernelThread.h"
#include "Threads/Event.h"

#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

namespace
{
using namespace NV;
using NV::Test::PollUntil;

constexpr NVDWORD kLongWaitMs = 10000;

// userData must point to a std::atomic<int>; each call adds one to it.
NVDWORD CountCall(void* userData)
{
    ++*static_cast<std::atomic<int>*>(userData);
    return 0;
}

TEST(Thread, RunsOnceAfterStart)
{
    std::atomic<int> calls{0};
    Thread thread(&CountCall, &calls);
    // The thread exists but has not begun, so it does not count as finished.
    EXPECT_FALSE(thread.IsFinished()); // not begun yet, and it exists
    EXPECT_TRUE(thread.SetPriority(2));
    EXPECT_TRUE(thread.SetPriorityBoost(false));
    EXPECT_TRUE(thread.Start());
    EXPECT_FALSE(thread.Start());
    EXPECT_TRUE(thread.Wait(kLongWaitMs));
    EXPECT_TRUE(thread.IsFinished());
    // Once finished, a zero wait succeeds at once.
    EXPECT_TRUE(thread.Wait(0));
    EXPECT_EQ(calls, 1);
}

TEST(Thread, NeverStartedThreadEndsWithoutRunningItsRoutine)
{
    std::atomic<int> calls{0};
    {
        Thread waited(&CountCall, &calls);
        // Waiting on a thread that was never started returns at once as finished, and Start is
        // refused afterwards.
        EXPECT_TRUE(waited.Wait(kLongWaitMs));
        EXPECT_TRUE(waited.IsFinished());
        EXPECT_FALSE(waited.Start());
    }
    {
        // Destroyed without Start: the routine never runs, so calls stays 0.
        Thread destroyed(&CountCall, &calls);
    }
    EXPECT_EQ(calls, 0);
}

TEST(Thread, RefusedThreadCountsAsFinishedAndNeverRuns)
{
    std::atomic<int> calls{0};
    Platform::ScopedThreadCreationFailure refuse;
    Thread thread(&CountCall, &calls);
    // After a refused creation the thread is already finished, Start and SetPriority fail, and
    // Wait(0) succeeds.
    EXPECT_TRUE(thread.IsFinished());
    EXPECT_FALSE(thread.Start());
    EXPECT_FALSE(thread.SetPriority(0));
    EXPECT_TRUE(thread.Wait(0));
    EXPECT_EQ(calls, 0);
}

TEST(Thread, WaitAndIsFinishedFollowTheRunningRoutine)
{
    auto release = std::make_shared<TrafficLight>();
    auto begun = std::make_shared<TrafficLight>();
    Thread thread(
        [release, begun]() -> NVDWORD
        {
            begun->Set();
            release->Wait(kLongWaitMs);
            return 0;
        });
    thread.Start();
    ASSERT_EQ(begun->Wait(kLongWaitMs), WAIT_OBJECT_0);
    // The routine is blocked on release, so a 1 ms wait times out.
    EXPECT_FALSE(thread.Wait(1));
    EXPECT_FALSE(thread.IsFinished());
    release->Set();
    EXPECT_TRUE(thread.Wait(kLongWaitMs));
    EXPECT_TRUE(thread.IsFinished());
}

// A routine that does not end in time is given up: destruction returns after the stop
// time-out, and what the routine uses stays alive until it does end.
TEST(Thread, StuckRoutineIsAbandonedAfterTheStopTimeout)
{
    auto release = std::make_shared<TrafficLight>();
    auto ended = std::make_shared<TrafficLight>();
    const auto abandonedBefore = Platform::KernelThread::GetAbandonedCount();
    {
        Thread thread(
            [release, ended]() -> NVDWORD
            {
                release->Wait(kLongWaitMs);
                ended->Set();
                return 0;
            });
        // Destruction waits only 5 ms before abandoning the blocked routine.
        thread.SetStopTimeout(5);
        thread.Start();
    }
    EXPECT_EQ(Platform::KernelThread::GetAbandonedCount(), abandonedBefore + 1);
    release->Set();
    EXPECT_EQ(ended->Wait(kLongWaitMs), WAIT_OBJECT_0);
}

TEST(Thread, ThreadDestroyedByItsOwnRoutineDoesNotWaitForItself)
{
    const auto abandonedBefore = Platform::KernelThread::GetAbandonedCount();
    // The routine may destroy the thread while Start is still returning, so Start must not
    // touch what the routine frees: many rounds, since the window is short.
    for (int round = 0; round < 50; ++round)
    {
        // The cell is shared by the test and the routine; resetting it destroys the Thread on its
        // own thread.
        auto holder = std::make_shared<std::unique_ptr<Thread>>();
        auto ended = std::make_shared<TrafficLight>();
        *holder = std::make_unique<Thread>(
            [holder, ended]() -> NVDWORD
            {
                holder->reset();
                ended->Set();
                return 0;
            });
        (*holder)->SetStopTimeout(kLongWaitMs);
        EXPECT_TRUE((*holder)->Start());
        ASSERT_EQ(ended->Wait(kLongWaitMs), WAIT_OBJECT_0);
    }
    EXPECT_EQ(Platform::KernelThread::GetAbandonedCount(), abandonedBefore);
}

TEST(Thread, RoutineThatThrowsIsReportedAndCountsAsFinished)
{
    // Reports go to the debugger output, which reaches standard error only when shown.
    NV::Platform::ShowDebuggerOutput(true);
    testing::internal::CaptureStderr();
    bool ended = false;
    {
        Thread thread(std::function<NVDWORD()>([]() -> NVDWORD { throw std::length_error("too long"); }));
        ASSERT_TRUE(thread.Start());
        // Computed inside the scope but asserted after the capture ends, so a failure cannot leave
        // standard error captured.
        ended = thread.Wait(kLongWaitMs) && thread.IsFinished();
    }
    const std::string report = testing::internal::GetCapturedStderr();
    NV::Platform::ShowDebuggerOutput(false);
    EXPECT_TRUE(ended);
    EXPECT_NE(report.find("Exception caught in the routine of a thread: too long : NVRESULT = 80004005"),
              std::string::npos)
        << report;
}
} // namespace
