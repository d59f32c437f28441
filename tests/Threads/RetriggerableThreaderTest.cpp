/*
 * Drives a threader that runs one job at a time on a worker loop. Trigger hands over a job, its
 * parameter and a completion event that is reset on acceptance and set when the job ends. A
 * trigger without a completion event, or one arriving while a job runs, is refused with E_FAIL.
 * ThreaderJob records its runs and last integer parameter, and it can block on a gate or run a
 * callback so that a test can hold a job mid-run. The tests cover a never-triggered threader,
 * refusals, immediate retriggering, abandonment, self-destruction, thread creation failure and
 * throwing jobs.
 */
#include "Threads/RetriggerableThreader.h"
#include "ObjectBase/Exception.h"
#include "ObjectBase/LHolder.h"
#include "Platform/DebugOutput.h"
#include "Platform/KernelThread.h"

#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

namespace
{
using namespace NV;

constexpr NVDWORD kThreaderWaitMs = 10000;
using Light = LWrapper<TrafficLight, LRefCountedObject>;

// A job that records its runs and, when given a gate, waits for it before it ends.
struct ThreaderJob : public LThreadWorker
{
    std::atomic<int> runs{0};
    std::atomic<int> lastParameter{-1};
    // A TrafficLight stays set after the first run, so tests wait on it once per job.
    RCPtr<Light> started = MakeRC<Light>();
    RCPtr<Light> gate;
    // Runs after the gate on the worker thread; tests use it to throw or to destroy the threader.
    std::function<void()> during;

    NVRESULT Run(const RCPtr<LRefCountedObject>& parameters) override
    {
        ++runs;
        // DynamicCast yields nothing for a null or non-LHolder<int> parameter, so lastParameter
        // keeps its previous value, -1 if never set.
        if (auto holder = DynamicCast<LHolder<int>>(parameters))
            lastParameter = holder->Get();
        started->Set();
        if (gate)
            gate->Wait(kThreaderWaitMs);
        if (during)
            during();
        return S_OK;
    }
};

// Counts the starts of its worker loop.
struct HookCounter : public RetriggerableThreader
{
    // This is a pointer because the count is read after the threader is destroyed.
    std::atomic<int>* starts;
    explicit HookCounter(std::atomic<int>* s) : starts(s) {}
    void OnLoopStart() override { ++*starts; }
};

RCPtr<LRefCountedObject> Param(int value)
{
    return MakeRC<LHolder<int>>(value);
}

TEST(RetriggerableThreader, UntriggeredThreaderEndsWithoutRunningItsLoop)
{
    std::atomic<int> starts{0};
    {
        HookCounter threader(&starts);
    }
    // The count is read after the scope ends, so the destructor has run without ever starting the
    // loop.
    EXPECT_EQ(starts, 0);
}

TEST(RetriggerableThreader, RefusesATriggerWhileBusyAndAcceptsOneOnceTheCompletionIsSet)
{
    std::atomic<int> starts{0};
    {
        HookCounter threader(&starts);
        auto first = MakeRC<ThreaderJob>();
        first->gate = MakeRC<Light>();
        auto second = MakeRC<ThreaderJob>();
        auto completion = MakeRC<LEvent>();
        completion->Set(); // a stale signal: Trigger must reset it

        // Without a completion event the trigger is refused and the job does not start:
        // first->runs ends at 1, not 2.
        EXPECT_EQ(threader.Trigger(first, Param(1), nullptr, 0), E_FAIL);
        ASSERT_EQ(threader.Trigger(first, Param(1), completion, 0), S_OK);
        ASSERT_EQ(first->started->Wait(kThreaderWaitMs), WAIT_OBJECT_0);
        // The stale signal was cleared on acceptance and stays clear while the job waits at its
        // gate.
        EXPECT_FALSE(completion->IsSignalled());
        EXPECT_EQ(threader.Trigger(second, Param(2), completion, 0), E_FAIL);

        first->gate->Set();
        ASSERT_EQ(completion->Wait(kThreaderWaitMs), WAIT_OBJECT_0);
        EXPECT_EQ(first->runs, 1);
        EXPECT_EQ(first->lastParameter, 1); // the refused trigger did not touch the running job
        EXPECT_EQ(second->runs, 0);

        // The same completion event is reused; this accepted trigger resets the signal left by the
        // first run.
        ASSERT_EQ(threader.Trigger(second, Param(2), completion, 0), S_OK);
        ASSERT_EQ(completion->Wait(kThreaderWaitMs), WAIT_OBJECT_0);
        EXPECT_EQ(second->runs, 1);
        EXPECT_EQ(second->lastParameter, 2);
        // The threader let go of the finished job.
        EXPECT_EQ(second->GetRefCount(), 1);
    }
    // Both jobs ran within one start of the worker loop.
    EXPECT_EQ(starts, 1);
}

// The owner triggers again the moment the completion event wakes it: busy must already be
// clear, so no trigger is ever refused.
TEST(RetriggerableThreader, RetriggersFromTheCompletionWithoutRefusals)
{
    RetriggerableThreader threader;
    auto job = MakeRC<ThreaderJob>();
    auto completion = MakeRC<LEvent>();
    int refused = 0;
    for (int i = 0; i < 2000; ++i)
    {
        // A refusal here means busy was still set when the completion event woke this thread.
        if (threader.Trigger(job, nullptr, completion, 0) != S_OK)
            ++refused;
        else if (completion->Wait(kThreaderWaitMs) != WAIT_OBJECT_0)
            break;
    }
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(job->runs, 2000);
}

TEST(RetriggerableThreader, StuckJobIsAbandonedAndMayStillEndSafely)
{
    std::atomic<int> starts{0};
    auto job = MakeRC<ThreaderJob>();
    job->gate = MakeRC<Light>();
    auto completion = MakeRC<LEvent>();
    const auto abandonedBefore = Platform::KernelThread::GetAbandonedCount();
    {
        HookCounter threader(&starts);
        // Stopping waits only 5 ms, so the destructor gives up on the job held at its gate and
        // abandons the thread.
        threader.SetStopTimeout(5);
        ASSERT_EQ(threader.Trigger(job, Param(7), completion, 0), S_OK);
        ASSERT_EQ(job->started->Wait(kThreaderWaitMs), WAIT_OBJECT_0);
    }
    EXPECT_EQ(Platform::KernelThread::GetAbandonedCount(), abandonedBefore + 1);
    job->gate->Set();
    // The loop finishes the job on its own state, after its threader is gone.
    EXPECT_EQ(completion->Wait(kThreaderWaitMs), WAIT_OBJECT_0);
    // The loop drops its reference to the job once the job ends, leaving only the test's
    // reference.
    EXPECT_TRUE(NV::Test::PollUntil([&] { return job->GetRefCount() == 1; }));
    EXPECT_EQ(starts, 1);
}

TEST(RetriggerableThreader, JobMayDestroyItsOwnThreader)
{
    // The threader sits in a shared cell that the job's callback captures, so the job can destroy
    // it from the worker thread.
    auto threader =
        std::make_shared<std::unique_ptr<RetriggerableThreader>>(std::make_unique<RetriggerableThreader>());
    (*threader)->SetStopTimeout(kThreaderWaitMs);
    auto job = MakeRC<ThreaderJob>();
    job->during = [threader]
    {
        threader->reset();
    };
    auto completion = MakeRC<LEvent>();
    const auto abandonedBefore = Platform::KernelThread::GetAbandonedCount();
    ASSERT_EQ((*threader)->Trigger(job, nullptr, completion, 0), S_OK);
    ASSERT_EQ(completion->Wait(kThreaderWaitMs), WAIT_OBJECT_0);
    EXPECT_EQ(Platform::KernelThread::GetAbandonedCount(), abandonedBefore);
    // Clearing the callback releases the captured cell, which the job would otherwise keep alive.
    job->during = nullptr;
}

TEST(RetriggerableThreader, ThreaderWithoutAThreadRefusesJobs)
{
    // Thread creation fails while this is in scope, so the threader never gets a worker.
    Platform::ScopedThreadCreationFailure refuse;
    RetriggerableThreader threader;
    auto job = MakeRC<ThreaderJob>();
    EXPECT_EQ(threader.Trigger(job, nullptr, MakeRC<LEvent>(), 0), E_FAIL);
    // The first failure does not leave the threader ready, so the second trigger is refused too.
    EXPECT_EQ(threader.Trigger(job, nullptr, MakeRC<LEvent>(), 0), E_FAIL);
    EXPECT_EQ(job->runs, 0);
}

TEST(RetriggerableThreader, JobThatThrowsIsReportedAndReleasesItsWaiter)
{
    RetriggerableThreader threader;
    auto job = MakeRC<ThreaderJob>();
    auto completion = MakeRC<LEvent>();
    // Reports go to the debugger output, which reaches standard error only when shown.
    NV::Platform::ShowDebuggerOutput(true);
    testing::internal::CaptureStderr();
    job->during = []
    {
        ThrowIfFailed(static_cast<NVRESULT>(0x8000A001), "Job::Run", "tests/Threads", 1);
    };
    ASSERT_EQ(threader.Trigger(job, nullptr, completion, 0), S_OK);
    // Results are kept in flags and asserted only after the capture ends, so a failed assertion
    // cannot leave standard error captured.
    const bool firstEnded = completion->Wait(kThreaderWaitMs) == WAIT_OBJECT_0;
    // Not a standard exception at all: caught the same way.
    job->during = []
    {
        throw 3;
    };
    const bool secondTaken = threader.Trigger(job, nullptr, completion, 0) == S_OK;
    const bool secondEnded = secondTaken && completion->Wait(kThreaderWaitMs) == WAIT_OBJECT_0;
    const std::string report = testing::internal::GetCapturedStderr();
    NV::Platform::ShowDebuggerOutput(false);
    ASSERT_TRUE(firstEnded);
    ASSERT_TRUE(secondTaken);
    ASSERT_TRUE(secondEnded);
    EXPECT_NE(report.find("Failed Result : NVRESULT = 8000a001 : Job::Run : tests/Threads : Line 1 : "
                          "NVRESULT = 8000a001"),
              std::string::npos)
        << report;
    // A value that is not an exception type is reported as unknown, with the fixed code shown in
    // the expected text.
    EXPECT_NE(report.find("unknown exception : NVRESULT = 80004005"), std::string::npos) << report;

    // The thread goes on taking jobs.
    job->during = nullptr;
    ASSERT_EQ(threader.Trigger(job, nullptr, completion, 0), S_OK);
    ASSERT_EQ(completion->Wait(kThreaderWaitMs), WAIT_OBJECT_0);
    // Runs are counted before the callback, so the two throwing runs count alongside the plain
    // one.
    EXPECT_EQ(job->runs, 3);
}
} // namespace
