#pragma once
// Mutex: the framework's re-entrant lock (the owning thread may lock it again), and
// MutexLocker, the scope that holds it. Lock a Mutex through a MutexLocker, so every path out
// of a scope, exceptions included, releases it.
#include "Platform/CriticalSection.h"

namespace NV
{
class Mutex
{
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    virtual ~Mutex() = default;

    void Lock() { mSection.Enter(); }
    bool TryLock() { return mSection.TryEnter(); }
    void Unlock() { mSection.Leave(); }

private:
    Platform::CriticalSection mSection;
};

class MutexLocker
{
public:
    explicit MutexLocker(Mutex* mutex) : mMutex(mutex) { mMutex->Lock(); }
    explicit MutexLocker(Mutex& mutex) : MutexLocker(&mutex) {}
    MutexLocker(const MutexLocker&) = delete;
    MutexLocker& operator=(const MutexLocker&) = delete;
    ~MutexLocker() { mMutex->Unlock(); }

private:
    Mutex* mMutex;
};

// The process-wide framework lock: it guards the interned-name registry and the notification
// pool. Created on first use and never destroyed, so objects with static storage may still
// take it while the process exits.
Mutex& GetFrameworkLock();
} // namespace NV
