#include "Threads/Thread.h"

#include "Platform/Clock.h"
#include "Platform/KernelThread.h"
#include "Threads/ExceptionBoundary.h"
#include "Threads/SpinEventLock.h"

#include <atomic>

namespace NV
{
namespace
{
using DoneLight = LWrapper<TrafficLight, LRefCountedObject>;

constexpr std::int32_t kResumed = 1;
constexpr std::int32_t kSkipRoutine = 2;
} // namespace

// Shared by the owner and the running thread, which keeps it alive until its routine returns.
struct Thread::State
{
    std::function<NVDWORD()> routine;
    std::unique_ptr<Platform::KernelThread> kernel;
    // Guards the flags' changes and the start.
    SpinEventLock lock;
    // kResumed, kSkipRoutine. Written under the lock; the start routine reads it without, since
    // Wait holds the lock while the routine runs.
    std::atomic<std::int32_t> flags{0};
    std::atomic<bool> begun{false};
    RCPtr<DoneLight> doneLight;
    NVDWORD stopTimeout = kStopTimeoutMs;
};

Thread::Thread(Routine routine, void* userData) : Thread([routine, userData] { return routine(userData); }) {}

Thread::Thread(std::function<NVDWORD()> routine) : mState(std::make_shared<State>())
{
    mState->routine = std::move(routine);
    mState->kernel = Platform::KernelThread::CreateSuspended([state = mState] { StartRoutine(*state); });
    if (!mState->kernel)
        mState->flags = kSkipRoutine;
    mState->doneLight = MakeRC<DoneLight>();
    mState->doneLight->Set();
}

void Thread::StartRoutine(State& state)
{
    const RCPtr<DoneLight> light = state.doneLight;
    light->Reset();
    state.begun = true;
    if ((state.flags.load() & kSkipRoutine) == 0)
    {
        // A routine that throws ends as one that failed: reported, and its waiters released.
        try
        {
            state.routine();
        }
        catch (...)
        {
            ReportCaughtException("the routine of a thread");
        }
    }
    light->Set();
}

Thread::~Thread()
{
    State& state = *mState;
    // Destroyed by its own routine: the routine is still running and the thread ends when it
    // returns; the state it shares outlives this object.
    if (state.kernel && state.kernel->IsCurrentThread())
        return;
    if (Wait(state.stopTimeout))
    {
        if (state.kernel)
            state.kernel->Join();
    }
    else
    {
        state.kernel->Abandon("its routine did not end within the stop time-out");
    }
}

bool Thread::Start()
{
    // Once resumed, the routine may destroy this object and drop the owner's reference to the
    // state before the guard below is released: hold one of our own until Start is done.
    const std::shared_ptr<State> state = mState;
    SpinEventLock::Guard guard(state->lock);
    if (state->flags.load() != 0)
        return false;
    state->flags = kResumed;
    state->kernel->Resume();
    return true;
}

bool Thread::IsFinished() const
{
    SpinEventLock::Guard guard(mState->lock);
    if (mState->begun)
        return mState->doneLight->IsSignalled();
    return !mState->kernel;
}

bool Thread::SetPriority(std::int32_t)
{
    return mState->kernel != nullptr;
}

bool Thread::SetPriorityBoost(bool)
{
    return mState->kernel != nullptr;
}

void Thread::SetName(std::string_view name)
{
    if (mState->kernel)
        mState->kernel->SetName(name);
}

void Thread::SetStopTimeout(NVDWORD milliseconds)
{
    mState->stopTimeout = milliseconds;
}

bool Thread::Wait(NVDWORD milliseconds)
{
    State& state = *mState;
    {
        SpinEventLock::Guard guard(state.lock);
        const std::int32_t flags = state.flags.load();
        if (state.begun)
        {
            if (state.doneLight->IsSignalled())
                return true;
        }
        else if ((flags & kResumed) == 0 && (flags & kSkipRoutine) != 0)
        {
            return true; // creation failed
        }
    }
    SpinEventLock::Guard guard(state.lock);
    if ((state.flags.load() & kResumed) == 0)
    {
        // Never started: let it run to its end without calling the routine.
        state.flags = kResumed | kSkipRoutine;
        state.kernel->Resume();
    }
    while (!state.begun)
        Platform::SleepMs(1);
    return state.doneLight->Wait(milliseconds) == WAIT_OBJECT_0;
}
} // namespace NV
