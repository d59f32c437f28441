#pragma once
// SpinEventLock: a lock that costs one atomic exchange to take and one to release while nobody
// competes; only under contention does it touch its event. Taken and released through Guard.
// Not re-entrant: a holder that takes it again waits forever.
//
// The lock word is 0 when free, 1 when held, 2 when held and perhaps awaited. A waiter marks
// the word 2 before it sleeps, so the release that finds 2 sets the auto-reset event, which
// wakes one waiter; a signal that arrives before the waiter sleeps stays in the event.
#include "Threads/Event.h"

#include <atomic>
#include <cstdint>

namespace NV
{
class SpinEventLock
{
public:
    class Guard
    {
    public:
        explicit Guard(SpinEventLock& lock) : mLock(&lock) { mLock->Acquire(); }
        explicit Guard(SpinEventLock* lock) : Guard(*lock) {}
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() { mLock->Release(); }

    private:
        SpinEventLock* mLock;
    };

    SpinEventLock() : mEvent(true) {}
    SpinEventLock(const SpinEventLock&) = delete;
    SpinEventLock& operator=(const SpinEventLock&) = delete;

    // The lock word, for diagnostics: 0 free, 1 held, 2 held and perhaps awaited.
    std::int32_t GetWord() const { return mWord.load(); }

private:
    void Acquire()
    {
        if (mWord.exchange(1) == 0)
            return;
        while (mWord.exchange(2) != 0)
            mEvent.Wait(INFINITE);
    }
    void Release()
    {
        if (mWord.exchange(0) == 2)
            mEvent.Set();
    }

    std::atomic<std::int32_t> mWord{0};
    Event mEvent;
};
} // namespace NV
