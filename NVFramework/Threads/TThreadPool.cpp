/*
 * Jobs run on a fixed array of threaders, and each worker has one event in mWorkerFree that it
 * signals when its job ends. QueueWorker first offers a job to an idle worker under mPoolLock.
 * Failing that, it inserts the job into mJobs, and the job that makes the list non-empty starts a
 * pass of Run on mQueueThreader. The pass waits for any worker event, hands over the last job, and
 * ends once the list is empty. mQueueDone is set whenever no pass runs, which keeps passes one at
 * a time.
 */
#include "Threads/TThreadPool.h"

#include "Platform/ThreadName.h"

#include <algorithm>
#include <string>

namespace NV
{
// The static local is built on first call, and C++ makes that initialisation safe when several
// threads race to it.
template <class Threader>
ReuseAllocator<typename TThreadPool<Threader>::LWorkerParams, 1>&
TThreadPool<Threader>::LWorkerParams::GetAllocator()
{
    // A union member is never destroyed unless the union's destructor says so.
    union Holder
    {
        Holder() : allocator(true) {}
        ~Holder() {}
        ReuseAllocator<LWorkerParams, 1> allocator;
    };
    static Holder holder;
    return holder.allocator;
}

template <class Threader>
TThreadPool<Threader>::TThreadPool(std::int32_t workerCount, std::int32_t queuePriority)
    : mCapacity(workerCount), mWorkerCount(workerCount), mWorkerFree(workerCount),
      mWorkers(std::make_unique<Threader[]>(static_cast<std::size_t>(workerCount))),
      mQueueThreader(L"LThreadPool::mQueueThreader"), mQueueDone(MakeRC<LEvent>()),
      mQueuePriority(queuePriority)
{
    // No pass has run yet, so the first hand-over to the queue threader need not wait.
    mQueueDone->Set();
}

template <class Threader>
TThreadPool<Threader>::~TThreadPool()
{
    // Zeroing the count first makes TryRunOnIdleWorker's loop stop and QueueWorker return before
    // queuing. Clearing the list then makes a running pass return at its next check.
    mWorkerCount = 0;
    {
        MutexLocker lock(mPoolLock);
        mJobs.SetCount(0);
    }
    mQueueThreader.Stop();
    for (std::int32_t i = mCapacity - 1; i >= 0; --i)
        mWorkers[i].Stop();
}

template <class Threader>
bool TThreadPool<Threader>::RunOnWorker(std::int32_t index, const RCPtr<LThreadWorker>& worker,
                                        const RCPtr<LRefCountedObject>& parameters, std::int32_t priority)
{
    Threader& threader = mWorkers[index];
    if (threader.IsBusy())
        return false;
    threader.mName = worker ? worker->ToString() : StringT<wchar_t, char>();
    // The worker's free event is passed as its completion event, so it is the one Run's WaitAny
    // wakes on.
    return SUCCEEDED(threader.Trigger(worker, parameters, mWorkerFree.GetEvent(index), priority));
}

template <class Threader>
std::int32_t TThreadPool<Threader>::TryRunOnIdleWorker(const RCPtr<LThreadWorker>& worker,
                                                       const RCPtr<LRefCountedObject>& parameters,
                                                       std::int32_t priority)
{
    // The bound is re-read on each turn and the lock is taken per worker, not for the whole scan.
    // For example, with worker 0 busy and worker 1 idle, the call returns 1.
    for (std::int32_t i = 0; i < mWorkerCount.load(); ++i)
    {
        MutexLocker lock(mPoolLock);
        // A single worker never overtakes the queue.
        if (mJobs.GetCount() > 0 && mWorkerCount.load() == 1)
            return -1;
        if (RunOnWorker(i, worker, parameters, priority))
            return i;
    }
    return -1;
}

template <class Threader>
void TThreadPool<Threader>::QueueWorker(const RCPtr<LThreadWorker>& worker,
                                        const RCPtr<LRefCountedObject>& parameters, std::int32_t priority)
{
    if (TryRunOnIdleWorker(worker, parameters, priority) >= 0)
        return;
    // No idle worker was found, and a pool without workers (or one being destroyed) drops the job
    // here.
    if (mWorkerCount.load() == 0)
        return;
    const RCPtr<LWorkerParams> job = MakeRC<LWorkerParams>(worker, parameters, priority);

    MutexLocker lock(mPoolLock);
    const std::uint32_t count = mJobs.GetCount();
    std::uint32_t at = 0;
    // Example: adding 3a, then 3b, to [1, 5] gives [1, 3b, 3a, 5]. Run takes 5, 3a, 3b, then 1, so
    // equal priorities keep their arrival order.
    while (at < count && mJobs.GetAtUnchecked(at)->Get()->mPriority < priority)
        ++at;
    mJobs.InsertAt(at, job);
    // Only the job that makes the list non-empty starts a pass, because a running pass keeps
    // taking jobs until the list is empty.
    if (count == 0)
    {
        // The previous pass ends without the lock once it has emptied the list, so this wait
        // under the lock cannot block it.
        mQueueDone->Wait(INFINITE);
        const RCPtr<TThreadPool> self(this);
        // The pool is passed both as the worker and as its parameters, and mQueueDone is set when
        // the pass ends.
        if (FAILED(mQueueThreader.Trigger(self, self, mQueueDone, mQueuePriority)))
            mQueueDone->Set(); // no pass was started: the next hand-over must not wait for one
    }
}

template <class Threader>
NVRESULT TThreadPool<Threader>::Run(const RCPtr<LRefCountedObject>&)
{
    for (;;)
    {
        const std::int32_t index = mWorkerFree.WaitAny(INFINITE);
        // Only a pool without workers fails this wait, and it never queues.
        if (index < 0)
            return S_OK;
        MutexLocker lock(mPoolLock);
        if (mJobs.GetCount() == 0)
            return S_OK;
        // A direct hand-over may have taken this worker between the wait and the lock, so the loop
        // waits again.
        if (mWorkers[index].IsBusy())
            continue;
        RCPtr<LWorkerParams> job;
        mJobs.RemoveLast(job);
        RunOnWorker(index, job->mWorker, job->mParameters, job->mPriority);
        // Returning as soon as the list empties lets the next QueueWorker that finds it empty
        // start a fresh pass.
        if (mJobs.GetCount() == 0)
            return S_OK;
    }
}

template <class Threader>
StringT<wchar_t, char> TThreadPool<Threader>::ToString() const
{
    return mName.IsEmpty() ? StringT<wchar_t, char>(L"Unnamed ThreadPool") : mName;
}

template <class Threader>
void TThreadPool<Threader>::SetName(const StringT<wchar_t, char>& name)
{
    mName = name;
}

template <class Threader>
void TThreadPool<Threader>::SetThreadNames(std::string_view prefix)
{
    // The suffix is kept whole; a long prefix gives way to it.
    const auto named = [&](const std::string& suffix)
    {
        // min keeps the subtraction from wrapping when the suffix is longer than the limit. With
        // 15 bytes and the suffix "Queue", the prefix gets 10.
        const std::size_t room =
            Platform::kThreadNameBytes - std::min(suffix.size(), Platform::kThreadNameBytes);
        return Platform::FitThreadName(prefix, room) + suffix;
    };
    mQueueThreader.SetThreadName(named("Queue"));
    for (std::int32_t i = 0; i < mCapacity; ++i)
        mWorkers[i].SetThreadName(named(std::to_string(i)));
}

template <class Threader>
StringT<wchar_t, char> TThreadPool<Threader>::GetWorkerName(std::int32_t index)
{
    // RunOnWorker renames workers under this lock.
    MutexLocker lock(mPoolLock);
    return mWorkers[index].ToString();
}

template <class Threader>
void TThreadPool<Threader>::SetStopTimeout(NVDWORD milliseconds)
{
    mQueueThreader.SetStopTimeout(milliseconds);
    for (std::int32_t i = 0; i < mCapacity; ++i)
        mWorkers[i].SetStopTimeout(milliseconds);
}

template class TThreadPool<RetriggerableThreader>;
} // namespace NV
