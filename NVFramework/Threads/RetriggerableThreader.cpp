#include "Threads/RetriggerableThreader.h"

#include "Platform/ProcessExit.h"
#include "Platform/TypeName.h"
#include "Threads/ExceptionBoundary.h"

#include <string>
#include <typeinfo>

namespace NV
{
namespace
{
// The loop state of the threader whose thread this is, so a threader destroyed by its own job
// does not wait for itself.
thread_local const void* tCurrentLoop = nullptr;
} // namespace

// What the loop works on. The thread holds it too, so an abandoned job can still end safely.
struct RetriggerableThreader::Loop
{
    Event trigger{true};
    RCPtr<LEvent> completion;
    std::atomic<bool> busy{false};
    std::atomic<bool> stop{false};
    RCPtr<LThreadWorker> worker;
    RCPtr<LRefCountedObject> parameters;
    NVRESULT result = S_OK;
    // The threader, for its hooks; null once it has given the thread up.
    Mutex ownerLock;
    RetriggerableThreader* owner = nullptr;

    // A handed-over job counts as work for the exit order from the trigger to its end.
    void EndJob()
    {
        if (busy.exchange(false))
            Platform::ProcessExit::EndWork();
    }

    // The current job; an exception it raises ends the job with the exception's code, and the
    // loop goes on to release its waiter.
    NVRESULT RunJob()
    {
        try
        {
            return worker->Run(parameters);
        }
        catch (...)
        {
            std::string where = "the job of a worker thread";
            try
            {
                const auto& job = *worker;
                where = "the job " + Platform::TypeName(typeid(job)) + " of a worker thread";
            }
            catch (...)
            {
            }
            return ReportCaughtException(where);
        }
    }

    void Run()
    {
        while (!stop)
        {
            {
                const Platform::ProcessExit::Sleeping sleeping;
                trigger.Wait(INFINITE);
            }
            if (!stop && worker)
                result = RunJob();
            parameters = nullptr;
            worker = nullptr;
            if (completion)
            {
                const RCPtr<LEvent> done = std::move(completion);
                EndJob();
                done->Set();
            }
            else
            {
                EndJob();
            }
        }
    }
};

RetriggerableThreader::RetriggerableThreader(const StringT<wchar_t, char>& name)
    : mLoop(std::make_shared<Loop>()), mThread([loop = mLoop] { return ThreadEntry(loop); }), mName(name)
{
    mLoop->owner = this;
    mThread.SetPriorityBoost(false);
}

void RetriggerableThreader::SetThreadName(std::string_view name)
{
    mThread.SetName(name);
}

NVDWORD RetriggerableThreader::ThreadEntry(const std::shared_ptr<Loop>& loop)
{
    tCurrentLoop = loop.get();
    // A hook that throws is reported; the loop runs all the same, since owners wait for its jobs.
    try
    {
        MutexLocker lock(loop->ownerLock);
        if (loop->owner)
            loop->owner->OnLoopStart();
    }
    catch (...)
    {
        ReportCaughtException("the loop-start hook of a worker thread");
    }
    loop->Run();
    try
    {
        MutexLocker lock(loop->ownerLock);
        if (loop->owner)
            loop->owner->OnLoopEnd();
    }
    catch (...)
    {
        ReportCaughtException("the loop-end hook of a worker thread");
    }
    tCurrentLoop = nullptr;
    return 0;
}

RetriggerableThreader::~RetriggerableThreader()
{
    if (Stop())
    {
        mLoop->parameters = nullptr;
        mLoop->worker = nullptr;
        mLoop->completion = nullptr;
    }
    else
    {
        // The loop is still running (a stuck job, or this is its own thread): leave its state
        // to it, and keep it from calling back into this object.
        {
            MutexLocker lock(mLoop->ownerLock);
            mLoop->owner = nullptr;
        }
        // A stuck job is given up with its thread: the exit does not wait for it. The job of
        // this very thread still counts until it returns.
        if (tCurrentLoop != mLoop.get())
            mLoop->EndJob();
    }
}

NVRESULT RetriggerableThreader::Trigger(const RCPtr<LThreadWorker>& worker,
                                        const RCPtr<LRefCountedObject>& parameters,
                                        const RCPtr<LEvent>& completion, std::int32_t priority)
{
    if (mLoop->stop || !completion)
        return E_FAIL;
    if (IsBusy())
        return E_FAIL;
    // A thread that could not be created would never run the job: refuse it rather than
    // report a job that never ends.
    if (!mStarted)
    {
        if (!mThread.Start())
            return E_FAIL;
        mStarted = true;
    }
    mThread.SetPriority(priority);
    mLoop->worker = worker;
    mLoop->parameters = parameters;
    mLoop->completion = completion;
    completion->Reset();
    Platform::ProcessExit::BeginWork();
    mLoop->busy = true;
    if (mLoop->trigger.Set())
        return S_OK;
    mLoop->EndJob();
    return E_FAIL;
}

void RetriggerableThreader::SetStopTimeout(NVDWORD milliseconds)
{
    mStopTimeout = milliseconds;
    mThread.SetStopTimeout(milliseconds);
}

bool RetriggerableThreader::IsBusy()
{
    if (mLoop->busy && mThread.IsFinished())
        mLoop->EndJob();
    return mLoop->busy;
}

bool RetriggerableThreader::Stop()
{
    mLoop->stop = true;
    if (!mStarted)
        return true;
    if (tCurrentLoop == mLoop.get())
        return false;
    mLoop->trigger.Set();
    return mThread.Wait(mStopTimeout);
}
} // namespace NV
