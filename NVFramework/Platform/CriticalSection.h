#pragma once
// A re-entrant lock: the owning thread may enter again and must leave once for every entry.
// The framework's NV::Mutex is built on it.
#include <mutex>

namespace NV::Platform
{
class CriticalSection
{
public:
    CriticalSection() = default;
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void Enter() { mMutex.lock(); }
    [[nodiscard]] bool TryEnter() { return mMutex.try_lock(); }
    void Leave() { mMutex.unlock(); }

private:
    std::recursive_mutex mMutex;
};
} // namespace NV::Platform
