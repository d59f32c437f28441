#pragma once
// KernelThread: an operating-system thread created suspended. Its body waits behind a start
// gate until Resume; priorities are not modelled (the callers' priority calls are accepted and
// ignored above this layer). A body that throws ends its thread; the exception is reported on
// the debugger output instead of ending the process.
//
// There is no safe forced termination on this system: a thread that its owner gives up on is
// abandoned (detached and reported on stderr) and keeps whatever its body holds alive until it
// returns. A thread is never joined from itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace NV::Platform
{
class KernelThread
{
public:
    // A new suspended thread that will run body once resumed, or null when the system refuses
    // to create one.
    [[nodiscard]] static std::unique_ptr<KernelThread> CreateSuspended(std::function<void()> body);

    KernelThread(const KernelThread&) = delete;
    KernelThread& operator=(const KernelThread&) = delete;
    // A thread that was never resumed ends without running its body; one that runs is joined,
    // or detached when this is the thread itself.
    ~KernelThread();

    // Opens the start gate; later calls do nothing.
    void Resume();
    // A process-unique number, never 0.
    [[nodiscard]] std::uint32_t GetId() const { return mId; }
    [[nodiscard]] bool IsCurrentThread() const;
    // Names the thread as the system shows it (Platform/ThreadName.h); a suspended thread
    // carries the name from then on, before it runs.
    void SetName(std::string_view name);
    // Waits until the body has returned. Does nothing on the thread itself or after Abandon.
    void Join();
    // Gives the thread up: detaches it and reports it on stderr with the given reason.
    void Abandon(const char* reason);

    // The number of threads abandoned so far in this process.
    [[nodiscard]] static std::uint32_t GetAbandonedCount();

    struct Impl;
    // Use CreateSuspended.
    KernelThread(std::unique_ptr<Impl> impl, std::uint32_t id);

private:
    std::unique_ptr<Impl> mImpl;
    std::uint32_t mId;
};

// While one of these lives, thread creation on the current thread fails, so the handling of a
// refused thread can be tested.
class ScopedThreadCreationFailure
{
public:
    ScopedThreadCreationFailure();
    ScopedThreadCreationFailure(const ScopedThreadCreationFailure&) = delete;
    ScopedThreadCreationFailure& operator=(const ScopedThreadCreationFailure&) = delete;
    ~ScopedThreadCreationFailure();

private:
    bool mPrevious;
};
} // namespace NV::Platform
