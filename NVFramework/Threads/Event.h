#pragma once
// Event: a waitable signal between threads.
//   auto-reset (Event(true), LEvent): Set releases one waiter, and that waiter's successful
//       wait (or a true IsSignalled) consumes the signal. A Set with nobody waiting stays
//       pending until one wait takes it. Used to wake exactly one thread.
//   manual-reset (TrafficLight): once set, every wait passes until Reset. Used for reply and
//       completion signals that several checks may look at.
// Waits take milliseconds, INFINITE (0xFFFFFFFF) for no limit, and return the wait result:
// WAIT_OBJECT_0 (0) when signalled, WAIT_TIMEOUT (0x102), WAIT_FAILED (0xFFFFFFFF). No
// operation raises.
#include "Platform/KernelEvent.h"
#include "Platform/NVResult.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace NV
{
class Event
{
public:
    explicit Event(bool autoReset);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    virtual ~Event();

    Platform::KernelEvent* GetHandle() const;
    // A wait of 0 ms: true unless it timed out (a failed wait also counts as signalled). On an
    // auto-reset event a true answer has consumed the signal.
    bool IsSignalled() const;
    // True while some thread is inside Wait or IsSignalled on this event.
    bool HasWaiters() const;
    bool Set() const;
    bool Reset() const;
    // The same, answering as the kernel does: nonzero on success, 0 on failure.
    NVLONG SetRaw() const;
    NVLONG ResetRaw() const;
    NVDWORD Wait(NVDWORD milliseconds) const;

private:
    struct State
    {
        explicit State(bool autoReset) : handle(!autoReset) {}
        Platform::KernelEvent handle;
        // Serves only HasWaiters.
        std::atomic<std::int32_t> waiters{0};
    };
    std::unique_ptr<State> mState;
};

// A manual-reset event: set, it lets every waiter pass until it is reset.
class TrafficLight : public Event
{
public:
    TrafficLight() : Event(false) {}
    ~TrafficLight() override = default;
};
} // namespace NV
