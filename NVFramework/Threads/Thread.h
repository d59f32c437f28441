#pragma once
// Thread: one worker thread, created suspended and started on demand. A done light (a counted
// manual-reset event) is set whenever the routine is not running, so IsFinished and Wait can
// answer at any time; before the routine has begun the thread counts as done. A routine that
// throws ends there: the exception is reported on the debug stream and the done light is set.
//
// Destruction waits for the routine to end (kStopTimeoutMs). There is no safe forced
// termination here: a thread that does not end in time is abandoned (detached and reported)
// and keeps its shared state alive until its routine returns. A Thread destroyed from its own
// routine does not wait for itself. Priorities are accepted and ignored.
#include "ObjectBase/LHolder.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Threads/Event.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace NV
{
class Thread
{
public:
    using Routine = NVDWORD (*)(void* userData);
    // How long destruction waits for the routine to end.
    static constexpr NVDWORD kStopTimeoutMs = 60000;

    // Creates the thread suspended; when the system refuses, the thread counts as finished and
    // never runs.
    Thread(Routine routine, void* userData);
    // The same with a routine that owns what it works on, so an abandoned thread keeps it.
    explicit Thread(std::function<NVDWORD()> routine);
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;
    virtual ~Thread();

    // Resumes a thread that was neither started nor failed; true when it did.
    bool Start();
    // Once the routine has begun: whether it has ended. Before: true only when creation failed.
    bool IsFinished() const;
    // Accepted and ignored; true when the thread exists.
    bool SetPriority(std::int32_t priority);
    bool SetPriorityBoost(bool enable);
    // True when the routine has ended within the time. A thread that was never started is
    // released without running its routine, so the answer comes at once.
    bool Wait(NVDWORD milliseconds);

    // The name the system shows for the thread (top -H, a debugger), at most 15 bytes kept.
    void SetName(std::string_view name);

    // Shortens the wait of the destructor (tests).
    void SetStopTimeout(NVDWORD milliseconds);

private:
    struct State;
    // Runs on the new thread: the done light is off while the routine runs.
    static void StartRoutine(State& state);

    std::shared_ptr<State> mState;
};
} // namespace NV
