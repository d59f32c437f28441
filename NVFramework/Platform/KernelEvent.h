#pragma once
// KernelEvent: the waitable event that NV::Event, NV::LEvent, NV::TrafficLight and
// NV::EventPool stand on, with the semantics the framework was written against:
//   - auto-reset: Set releases exactly one waiter and the signal is consumed by it; a Set with
//     nobody waiting stays pending until one wait consumes it; setting a set event does nothing.
//   - manual-reset: Set releases every waiter and the event stays set until Reset.
// Waits take milliseconds (INFINITE for no limit) and return WAIT_OBJECT_0 + index,
// WAIT_TIMEOUT or WAIT_FAILED. WaitForAny waits on up to kMaximumWaitObjects events: the
// lowest signalled index wins and only that event is consumed.
//
// Built on a mutex and condition variable per event, timed on the monotonic clock. Every
// wake-up re-checks the state, so spurious wake-ups are harmless and a signal is never lost:
// it stays in the event until a waiter takes it.
#include "Platform/NVResult.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace NV::Platform
{
inline constexpr std::uint32_t kMaximumWaitObjects = 64;

class KernelEvent
{
public:
    explicit KernelEvent(bool manualReset, bool initialState = false);
    KernelEvent(const KernelEvent&) = delete;
    KernelEvent& operator=(const KernelEvent&) = delete;
    ~KernelEvent();

    void Set();
    void Reset();
    [[nodiscard]] NVDWORD Wait(NVDWORD milliseconds);

    [[nodiscard]] bool IsManualReset() const { return mManualReset; }

    // WAIT_OBJECT_0 + i for the signalled event of lowest index i; WAIT_TIMEOUT; WAIT_FAILED
    // for no events, more than kMaximumWaitObjects or a null entry.
    [[nodiscard]] static NVDWORD WaitForAny(KernelEvent* const* events, std::uint32_t count,
                                            NVDWORD milliseconds);

private:
    struct MultiWait;

    // Takes the signal if there is one (auto-reset consumes it). Call with mMutex held.
    [[nodiscard]] bool TakeLocked();

    const bool mManualReset;
    bool mSignalled;
    std::mutex mMutex;
    std::condition_variable mChanged;
    // Waits over several events registered here while they sleep, so Set can wake them.
    std::vector<MultiWait*> mMultiWaits;
};
} // namespace NV::Platform
