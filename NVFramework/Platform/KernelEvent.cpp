#include "Platform/KernelEvent.h"

#include <algorithm>
#include <chrono>

namespace NV::Platform
{
namespace
{
using Clock = std::chrono::steady_clock;

Clock::time_point DeadlineAfter(NVDWORD milliseconds)
{
    return Clock::now() + std::chrono::milliseconds(milliseconds);
}
} // namespace

// One thread's wait over several events. Each event it waits on keeps a pointer to it while it
// is registered and raises `notified` when it becomes signalled.
struct KernelEvent::MultiWait
{
    std::mutex mutex;
    std::condition_variable wake;
    bool notified = false;

    void Notify()
    {
        std::lock_guard lock(mutex);
        notified = true;
        wake.notify_one();
    }
};

KernelEvent::KernelEvent(bool manualReset, bool initialState)
    : mManualReset(manualReset), mSignalled(initialState)
{
}

KernelEvent::~KernelEvent() = default;

bool KernelEvent::TakeLocked()
{
    if (!mSignalled)
        return false;
    if (!mManualReset)
        mSignalled = false;
    return true;
}

void KernelEvent::Set()
{
    std::lock_guard lock(mMutex);
    if (mSignalled)
        return;
    mSignalled = true;
    // An auto-reset signal serves one waiter; whoever wakes first takes it and the others sleep
    // on, so one notification is enough. Waits over several events are all told, since any of
    // them may be the one to take it.
    if (mManualReset)
        mChanged.notify_all();
    else
        mChanged.notify_one();
    for (MultiWait* waiter : mMultiWaits)
        waiter->Notify();
}

void KernelEvent::Reset()
{
    std::lock_guard lock(mMutex);
    mSignalled = false;
}

NVDWORD KernelEvent::Wait(NVDWORD milliseconds)
{
    std::unique_lock lock(mMutex);
    if (TakeLocked())
        return WAIT_OBJECT_0;
    if (milliseconds == 0)
        return WAIT_TIMEOUT;
    const auto isSignalled = [this]
    {
        return mSignalled;
    };
    if (milliseconds == INFINITE)
        mChanged.wait(lock, isSignalled);
    else if (!mChanged.wait_until(lock, DeadlineAfter(milliseconds), isSignalled))
        return WAIT_TIMEOUT;
    static_cast<void>(TakeLocked()); // signalled, as the wait's condition says
    return WAIT_OBJECT_0;
}

NVDWORD KernelEvent::WaitForAny(KernelEvent* const* events, std::uint32_t count, NVDWORD milliseconds)
{
    if (events == nullptr || count == 0 || count > kMaximumWaitObjects)
        return WAIT_FAILED;
    if (std::find(events, events + count, nullptr) != events + count)
        return WAIT_FAILED;

    // Looks at the events in index order and takes the first signal found.
    const auto takeLowest = [events, count]() -> NVDWORD
    {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            std::lock_guard lock(events[i]->mMutex);
            if (events[i]->TakeLocked())
                return WAIT_OBJECT_0 + i;
        }
        return WAIT_TIMEOUT;
    };

    NVDWORD result = takeLowest();
    if (result != WAIT_TIMEOUT || milliseconds == 0)
        return result;

    const bool unlimited = milliseconds == INFINITE;
    const auto deadline = unlimited ? Clock::time_point::max() : DeadlineAfter(milliseconds);
    MultiWait waiter;
    // Registered with every event for the length of the wait; the scope takes the
    // registrations back on every way out.
    struct Registration
    {
        KernelEvent* const* events;
        MultiWait* waiter;
        std::uint32_t registered = 0;
        ~Registration()
        {
            for (std::uint32_t i = 0; i < registered; ++i)
            {
                std::lock_guard lock(events[i]->mMutex);
                auto& list = events[i]->mMultiWaits;
                list.erase(std::find(list.begin(), list.end(), waiter));
            }
        }
    } registration{events, &waiter};
    for (; registration.registered < count; ++registration.registered)
    {
        KernelEvent* event = events[registration.registered];
        std::lock_guard lock(event->mMutex);
        event->mMultiWaits.push_back(&waiter);
    }
    for (;;)
    {
        // Cleared before looking, so a Set that comes after the look is seen as a notification.
        {
            std::lock_guard lock(waiter.mutex);
            waiter.notified = false;
        }
        result = takeLowest();
        if (result != WAIT_TIMEOUT)
            break;
        std::unique_lock lock(waiter.mutex);
        const auto notified = [&waiter]
        {
            return waiter.notified;
        };
        if (unlimited)
            waiter.wake.wait(lock, notified);
        else if (!waiter.wake.wait_until(lock, deadline, notified))
            break;
    }
    return result;
}
} // namespace NV::Platform
