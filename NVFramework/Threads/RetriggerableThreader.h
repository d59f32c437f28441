#pragma once
// RetriggerableThreader: one long-lived worker thread behind a trigger. The owner hands it a
// job (a worker, its parameters and a completion event); the thread runs it, sets the
// completion event and sleeps until the next trigger. It runs one job at a time and queues
// nothing: a trigger while a job runs, or while the threader is stopping, is refused. A job
// that throws ends there: its result is the exception's code, the exception is reported on the
// debug stream, and busy is cleared and the completion event set as after any other job.
//
// The thread starts with the first trigger and lives until the threader is destroyed, which
// lets the current job end (kStopTimeoutMs). A job that does not end in time is given up: its
// thread is abandoned and keeps the loop's state alive, so the job may still end safely later.
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Threads/LEvent.h"
#include "Threads/LThreadWorker.h"
#include "Threads/Mutex.h"
#include "Threads/Thread.h"
#include "Utilities/Storage/StringT.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string_view>

namespace NV
{
template <class Threader>
class TThreadPool;

class RetriggerableThreader : public IStringable
{
public:
    // How long destruction waits for the current job to end.
    static constexpr NVDWORD kStopTimeoutMs = Thread::kStopTimeoutMs;

    explicit RetriggerableThreader(const StringT<wchar_t, char>& name = StringT<wchar_t, char>());
    RetriggerableThreader(const RetriggerableThreader&) = delete;
    RetriggerableThreader& operator=(const RetriggerableThreader&) = delete;
    ~RetriggerableThreader() override;

    // The name given at construction (a thread pool names its workers after their jobs).
    StringT<wchar_t, char> ToString() const override { return mName; }

    // Hands one job over: S_OK, or E_FAIL when stopping, still busy, without a completion event,
    // without a thread (its creation failed) or when the trigger could not be set. The completion event is
    // reset now and set when the job has ended (busy is cleared just before, so its owner may trigger again
    // at once). The priority is accepted and ignored.
    NVRESULT Trigger(const RCPtr<LThreadWorker>& worker, const RCPtr<LRefCountedObject>& parameters,
                     const RCPtr<LEvent>& completion, std::int32_t priority);

    // The name the system shows for the thread (top -H, a debugger), at most 15 bytes kept.
    void SetThreadName(std::string_view name);

    // Shortens the waits of destruction (tests).
    void SetStopTimeout(NVDWORD milliseconds);

protected:
    // Called on the thread once when the worker loop starts and once when it ends. The loop
    // ends while this class is being destroyed, so a derived class's OnLoopEnd is not reached;
    // neither hook is called on a threader that gave its stuck thread up.
    virtual void OnLoopStart() {}
    virtual void OnLoopEnd() {}

private:
    template <class Threader>
    friend class TThreadPool;
    struct Loop;

    // The thread's routine: the hooks around the worker loop.
    static NVDWORD ThreadEntry(const std::shared_ptr<Loop>& loop);
    // True when a job has been handed over and has not ended; a job whose thread is gone no
    // longer counts.
    bool IsBusy();
    // Sets the stop flag and, when the thread was started, wakes the loop and waits for it to
    // end. True when the loop has ended or never ran.
    bool Stop();

    bool mStarted = false;
    // Shared with the thread.
    std::shared_ptr<Loop> mLoop;
    Thread mThread;
    StringT<wchar_t, char> mName;
    NVDWORD mStopTimeout = kStopTimeoutMs;
};
} // namespace NV
