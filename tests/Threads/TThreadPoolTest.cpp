#include "Threads/TThreadPool.h"
#include "ObjectBase/LHolder.h"
#include "Platform/DebugOutput.h"
#include "Platform/KernelThread.h"

#include "tests/support/Polling.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace NV;
using NV::Test::PollUntil;
using Pool = TThreadPool<RetriggerableThreader>;
using Light = LWrapper<TrafficLight, LRefCountedObject>;
using WString = StringT<wchar_t, char>;

constexpr NVDWORD kPoolWaitMs = 10000;

// Where jobs write the order they ran in.
struct RunLog
{
    std::mutex mutex;
    std::vector<std::string> order;
    std::atomic<int> runs{0};

    void Add(const std::string& name)
    {
        std::lock_guard lock(mutex);
        order.push_back(name);
        ++runs;
    }
};

struct PoolJob : public LThreadWorker
{
    PoolJob(RunLog* log, std::string name) : log(log), name(std::move(name)) {}

    NVRESULT Run(const RCPtr<LRefCountedObject>&) override
    {
        started->Set();
        if (gate)
            gate->Wait(kPoolWaitMs);
        if (log)
            log->Add(name);
        if (throws)
            throw std::runtime_error(name + " failed");
        return S_OK;
    }
    StringT<wchar_t, char> ToString() const override { return StringT<wchar_t, char>(name.c_str()); }

    RunLog* log;
    std::string name;
    RCPtr<Light> started = MakeRC<Light>();
    RCPtr<Light> gate;
    bool throws = false;
};

RCPtr<PoolJob> Blocker()
{
    auto job = MakeRC<PoolJob>(nullptr, "blocker");
    job->gate = MakeRC<Light>();
    return job;
}

// A pool that signals when its destruction has finished: its first base is destroyed after the
// pool part.
struct Sentinel
{
    RCPtr<Light> ended = MakeRC<Light>();
    ~Sentinel() { ended->Set(); }
};
struct WatchedPool : public Sentinel, public Pool
{
    WatchedPool() : Pool(1, 2) {}
};

TEST(TThreadPool, QueuedJobsRunByPriorityThenArrival)
{
    RunLog log;
    auto pool = MakeRC<Pool>(1, 2);
    auto blocker = Blocker();
    pool->QueueWorker(blocker, nullptr, 0);
    ASSERT_EQ(blocker->started->Wait(kPoolWaitMs), WAIT_OBJECT_0);

    pool->QueueWorker(MakeRC<PoolJob>(&log, "1"), nullptr, 1);
    pool->QueueWorker(MakeRC<PoolJob>(&log, "2a"), nullptr, 2);
    pool->QueueWorker(MakeRC<PoolJob>(&log, "2b"), nullptr, 2);
    pool->QueueWorker(MakeRC<PoolJob>(&log, "0"), nullptr, 0);
    pool->QueueWorker(MakeRC<PoolJob>(&log, "3"), nullptr, 3);
    blocker->gate->Set();
    ASSERT_TRUE(PollUntil([&] { return log.runs == 5; }));
    EXPECT_EQ(log.order, (std::vector<std::string>{"3", "2a", "2b", "1", "0"}));
}

// With one worker a new job never overtakes queued ones, even when the worker is free for a
// moment between two queued jobs: jobs of one priority from one producer run in order.
TEST(TThreadPool, SingleWorkerKeepsArrivalOrder)
{
    constexpr int kJobs = 1000;
    RunLog log;
    auto pool = MakeRC<Pool>(1, 2);
    std::vector<std::string> expected;
    for (int i = 0; i < kJobs; ++i)
    {
        expected.push_back(std::to_string(i));
        pool->QueueWorker(MakeRC<PoolJob>(&log, expected.back()), nullptr, 0);
    }
    ASSERT_TRUE(PollUntil([&] { return log.runs == kJobs; }));
    EXPECT_EQ(log.order, expected);
}

// Queued job records come from the process-wide reuse pool and go back to it once handed over,
// so queueing again reuses them instead of growing the pool.
TEST(TThreadPool, QueuedJobRecordsAreReused)
{
    auto& records = Pool::LWorkerParams::GetAllocator();
    std::uint32_t blocksAfterFirstRound = 0;
    for (int round = 0; round < 2; ++round)
    {
        RunLog log;
        RCPtr<Light> ended;
        {
            auto pool = MakeRC<WatchedPool>();
            ended = pool->ended;
            auto blocker = Blocker();
            pool->QueueWorker(blocker, nullptr, 0);
            ASSERT_EQ(blocker->started->Wait(kPoolWaitMs), WAIT_OBJECT_0);
            for (int i = 0; i < 3; ++i)
                pool->QueueWorker(MakeRC<PoolJob>(&log, "r"), nullptr, 0);
            blocker->gate->Set();
            ASSERT_TRUE(PollUntil([&] { return log.runs == 3; }));
        }
        // Once the pool is gone nothing touches the records, so they can be looked at.
        ASSERT_EQ(ended->Wait(kPoolWaitMs), WAIT_OBJECT_0);
        EXPECT_GE(records.GetBlocks().GetCount(), 3u);
        EXPECT_EQ(records.GetFreeList().GetCount(), records.GetBlocks().GetCount());
        if (round == 0)
            blocksAfterFirstRound = records.GetBlocks().GetCount();
    }
    EXPECT_EQ(records.GetBlocks().GetCount(), blocksAfterFirstRound);
}

TEST(TThreadPool, IdleWorkerTakesAJobAtOnceWhileAnotherIsBusy)
{
    RunLog log;
    auto pool = MakeRC<Pool>(2, 2);
    auto blocker = Blocker();
    EXPECT_EQ(pool->TryRunOnIdleWorker(blocker, nullptr, 0), 0);
    ASSERT_EQ(blocker->started->Wait(kPoolWaitMs), WAIT_OBJECT_0);

    auto second = Blocker();
    EXPECT_EQ(pool->TryRunOnIdleWorker(second, nullptr, 0), 1);
    ASSERT_EQ(second->started->Wait(kPoolWaitMs), WAIT_OBJECT_0);
    // Both busy: nobody takes a third job directly.
    EXPECT_EQ(pool->TryRunOnIdleWorker(MakeRC<PoolJob>(&log, "x"), nullptr, 0), -1);
    // While a job runs, its worker carries the job's name.
    EXPECT_EQ(pool->GetWorkerName(0), WString(L"blocker"));

    second->gate->Set();
    blocker->gate->Set();
    EXPECT_EQ(log.runs, 0);
}

TEST(TThreadPool, NameDefaultsToUnnamed)
{
    auto pool = MakeRC<Pool>(1, 2);
    EXPECT_EQ(pool->ToString(), WString(L"Unnamed ThreadPool"));
    pool->SetName(L"MidiCommBaseThreadPool");
    EXPECT_EQ(pool->ToString(), WString(L"MidiCommBaseThreadPool"));
}

TEST(TThreadPool, PoolWithoutWorkersDropsEveryJob)
{
    RunLog log;
    auto pool = MakeRC<Pool>(0, 2);
    auto job = MakeRC<PoolJob>(&log, "dropped");
    EXPECT_EQ(pool->TryRunOnIdleWorker(job, nullptr, 0), -1);
    pool->QueueWorker(job, nullptr, 0);
    EXPECT_EQ(job->GetRefCount(), 1); // not kept anywhere
    pool = nullptr;
    EXPECT_EQ(log.runs, 0);
}

TEST(TThreadPool, WorkerCountIsLimited)
{
    EXPECT_THROW(Pool(65, 2), std::out_of_range);
    EXPECT_THROW(Pool(-1, 2), std::bad_alloc);
}

// A queue pass holds the pool, so an owner that lets go while jobs are queued does not destroy
// it at once: the pool ends on its queue threader's own thread when the pass lets go, and must
// not wait for that thread. (The last job handed over may or may not have begun by then; one
// that had not is dropped with the worker's stop.)
TEST(TThreadPool, PoolReleasedWhileJobsAreQueuedEndsOnItsQueueThread)
{
    RunLog log;
    auto blocker = Blocker();
    auto queued = MakeRC<PoolJob>(&log, "queued");
    RCPtr<Light> poolEnded;
    {
        auto pool = MakeRC<WatchedPool>();
        poolEnded = pool->ended;
        pool->QueueWorker(blocker, nullptr, 0);
        ASSERT_EQ(blocker->started->Wait(kPoolWaitMs), WAIT_OBJECT_0);
        pool->QueueWorker(queued, nullptr, 1);
    }
    EXPECT_FALSE(poolEnded->IsSignalled());
    blocker->gate->Set();
    // Well within the production stop time-out, which a wait for itself would sit out.
    EXPECT_EQ(poolEnded->Wait(kPoolWaitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(PollUntil([&] { return queued->GetRefCount() == 1 && blocker->GetRefCount() == 1; }));
    EXPECT_LE(log.runs, 1);
}

// A job that drops the last reference to its pool destroys the pool on the pool's own worker.
TEST(TThreadPool, JobMayReleaseTheLastReferenceToItsPool)
{
    struct Releaser : public LThreadWorker
    {
        RCPtr<Pool> pool;
        RCPtr<Light> done = MakeRC<Light>();
        NVRESULT Run(const RCPtr<LRefCountedObject>&) override
        {
            pool = nullptr;
            done->Set();
            return S_OK;
        }
    };
    auto job = MakeRC<Releaser>();
    {
        auto pool = MakeRC<Pool>(2, 2);
        pool->SetStopTimeout(kPoolWaitMs);
        job->pool = pool;
        pool->QueueWorker(job, nullptr, 0);
    }
    EXPECT_EQ(job->done->Wait(kPoolWaitMs), WAIT_OBJECT_0);
    EXPECT_TRUE(PollUntil([&] { return job->GetRefCount() == 1; }));
}

// Many producers, mixed priorities, a few workers: every job runs exactly once.
TEST(TThreadPool, ManyProducersEveryJobRunsOnce)
{
    constexpr int kProducers = 6;
    constexpr int kJobsEach = 200;
    struct Counted : public LThreadWorker
    {
        std::atomic<int> runs{0};
        std::atomic<int>* total;
        explicit Counted(std::atomic<int>* t) : total(t) {}
        NVRESULT Run(const RCPtr<LRefCountedObject>&) override
        {
            ++runs;
            ++*total;
            return S_OK;
        }
    };
    std::atomic<int> total{0};
    std::vector<RCPtr<Counted>> jobs;
    for (int i = 0; i < kProducers * kJobsEach; ++i)
        jobs.push_back(MakeRC<Counted>(&total));
    {
        auto pool = MakeRC<Pool>(3, 2);
        std::vector<std::thread> producers;
        for (int p = 0; p < kProducers; ++p)
            producers.emplace_back(
                [&, p]
                {
                    for (int i = 0; i < kJobsEach; ++i)
                        pool->QueueWorker(jobs[static_cast<std::size_t>(p * kJobsEach + i)], nullptr, i % 3);
                });
        for (auto& t : producers)
            t.join();
        EXPECT_TRUE(PollUntil([&] { return total == kProducers * kJobsEach; }));
    }
    // A worker lets go of its job just after the job has counted itself: give the last ones a
    // moment before checking that nothing holds on.
    PollUntil(
        [&] {
            return std::all_of(jobs.begin(), jobs.end(), [](const auto& j) { return j->GetRefCount() == 1; });
        });
    for (const auto& job : jobs)
    {
        EXPECT_EQ(job->runs, 1);
        EXPECT_EQ(job->GetRefCount(), 1);
    }
}

// A job that throws is reported and ends like any other: the jobs queued behind it still run,
// on the same worker.
TEST(TThreadPool, JobThatThrowsLeavesThePoolWorking)
{
    RunLog log;
    auto pool = MakeRC<Pool>(1, 2);
    auto blocker = Blocker();
    pool->QueueWorker(blocker, nullptr, 0);
    ASSERT_EQ(blocker->started->Wait(kPoolWaitMs), WAIT_OBJECT_0);
    auto failing = MakeRC<PoolJob>(&log, "failing");
    failing->throws = true;
    // Reports go to the debugger output, which reaches standard error only when shown.
    NV::Platform::ShowDebuggerOutput(true);
    testing::internal::CaptureStderr();
    pool->QueueWorker(MakeRC<PoolJob>(&log, "before"), nullptr, 0);
    pool->QueueWorker(failing, nullptr, 0);
    pool->QueueWorker(MakeRC<PoolJob>(&log, "after"), nullptr, 0);
    blocker->gate->Set();
    // One worker: "after" starts once the failing job has been reported and has ended.
    const bool allRan = PollUntil([&] { return log.runs == 3; });
    const std::string report = testing::internal::GetCapturedStderr();
    NV::Platform::ShowDebuggerOutput(false);
    ASSERT_TRUE(allRan);
    EXPECT_EQ(log.order, (std::vector<std::string>{"before", "failing", "after"}));
    EXPECT_NE(report.find(": failing failed : NVRESULT = 80004005"), std::string::npos) << report;
}
} // namespace
