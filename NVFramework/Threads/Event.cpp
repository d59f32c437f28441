/*
 * Keeps the kernel event and a waiter count together in heap state. Wait raises the count around
 * the kernel wait, so HasWaiters sees the threads inside it. Set and Reset report success from
 * SetRaw and ResetRaw, which always answer 1.
 */
#include "Threads/Event.h"

namespace NV
{
Event::Event(bool autoReset) : mState(std::make_unique<State>(autoReset)) {}

Event::~Event() = default;

Platform::KernelEvent* Event::GetHandle() const
{
    return &mState->handle;
}

bool Event::IsSignalled() const
{
    return Wait(0) != WAIT_TIMEOUT;
}

bool Event::HasWaiters() const
{
    return mState->waiters.load() > 0;
}

bool Event::Set() const
{
    return SetRaw() != 0;
}

bool Event::Reset() const
{
    return ResetRaw() != 0;
}

NVLONG Event::SetRaw() const
{
    mState->handle.Set();
    return 1;
}

NVLONG Event::ResetRaw() const
{
    mState->handle.Reset();
    return 1;
}

NVDWORD Event::Wait(NVDWORD milliseconds) const
{
    mState->waiters.fetch_add(1);
    const NVDWORD result = mState->handle.Wait(milliseconds);
    mState->waiters.fetch_sub(1);
    return result;
}
} // namespace NV
