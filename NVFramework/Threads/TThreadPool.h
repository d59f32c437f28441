#pragma once
// TThreadPool: runs jobs (LThreadWorker objects with parameters) on a fixed set of worker
// threads. A job goes straight to an idle worker when there is one; otherwise it waits in a
// priority-ordered list, and a queue threader hands queued jobs to workers as they become free.
//
// Queue order: the list is kept in ascending priority and a new job goes before the first job
// of equal or higher priority; the queue threader takes the last one. So the highest priority
// runs first and equal priorities run in the order they came. A pool of one worker never lets
// a new job overtake queued ones. A pool of zero workers drops every job.
//
// The pool is counted and always held through RCPtr: each pass of the queue threader holds a
// reference to it. At most 64 workers (the limit of the worker-free event pool).
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Threads/EventPool.h"
#include "Threads/LEvent.h"
#include "Threads/LThreadWorker.h"
#include "Threads/Mutex.h"
#include "Threads/RetriggerableThreader.h"
#include "Utilities/Storage/RCPtrArray.h"
#include "Utilities/Storage/ReuseAllocator.h"
#include "Utilities/Storage/StringT.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace NV
{
template <class Threader>
class TThreadPool : public LThreadWorker
{
public:
    // One queued job. Jobs are made and dropped for every queued message, so their memory
    // comes from a process-wide locked reuse pool instead of the heap.
    class LWorkerParams final : public virtual LRefCountedObject
    {
    public:
        LWorkerParams(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameters,
                      std::int32_t priority)
            : mWorker(worker), mParameters(parameters), mPriority(priority)
        {
        }

        static void* operator new(std::size_t) { return GetAllocator().GetBlock(); }
        static void operator delete(void* object) { GetAllocator().PutBlock(object); }
        // The pool, locked since jobs are made on any thread and dropped on the pool's threads.
        // Never destroyed, so a job released while the process exits still finds it.
        static ReuseAllocator<LWorkerParams, 1>& GetAllocator();

        RCPtr<LThreadWorker> mWorker;
        RCPtr<LRefCountedObject> mParameters;
        // The thread priority the job runs at, and its place in the queue.
        std::int32_t mPriority;
    };

    // Raises "Out of Range" above 64 workers and "Bad Alloc" below 0.
    TThreadPool(std::int32_t workerCount, std::int32_t queuePriority);
    ~TThreadPool() override;

    // Runs the job now on an idle worker, or queues it.
    void QueueWorker(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameters,
                     std::int32_t priority);
    // The index of the worker that took the job, or -1.
    std::int32_t TryRunOnIdleWorker(const RCPtr<LThreadWorker>& worker,
                                    const RCPtr<LRefCountedObject>& parameters, std::int32_t priority);
    // The queue loop, run by the queue threader: hands queued jobs to workers as they become
    // free, until the list is empty.
    NVRESULT Run(const RCPtr<LRefCountedObject>& parameters) override;

    // The name, or "Unnamed ThreadPool".
    StringT<wchar_t, char> ToString() const override;
    void SetName(const StringT<wchar_t, char>& name);
    // The names the system shows for the pool's threads: the prefix and the worker's index
    // ("MidiPool0"), and the prefix and "Queue" for the queue threader; kept to 15 bytes.
    void SetThreadNames(std::string_view prefix);
    // The name of worker index, which is its current or last job's ToString.
    StringT<wchar_t, char> GetWorkerName(std::int32_t index);
    // Shortens the waits of destruction (tests).
    void SetStopTimeout(NVDWORD milliseconds);

private:
    // Hands the job to worker index unless it is busy; call with the pool lock held.
    bool RunOnWorker(std::int32_t index, const RCPtr<LThreadWorker>& worker,
                     const RCPtr<LRefCountedObject>& parameters, std::int32_t priority);

    const std::int32_t mCapacity;
    // The capacity, 0 once destruction has begun.
    std::atomic<std::int32_t> mWorkerCount;
    // Event i is worker i's completion event.
    EventPool mWorkerFree;
    std::unique_ptr<Threader[]> mWorkers;
    StringT<wchar_t, char> mName;
    Threader mQueueThreader;
    // Set while no queue pass runs.
    RCPtr<LEvent> mQueueDone;
    // Queued jobs in ascending priority.
    RCPtrArray<LWorkerParams, 16, 16> mJobs;
    // Guards the job list and every hand-over to a worker.
    Mutex mPoolLock;
    std::int32_t mQueuePriority;
};

extern template class TThreadPool<RetriggerableThreader>;
} // namespace NV
