#pragma once
// EventPool: a fixed set of counted auto-reset events that one thread can wait on at once,
// learning which one fired. The thread pool keeps one, an event per worker, so its queue
// threader can sleep until any worker becomes free.
//
// WaitAny returns the lowest signalled index and consumes only that event's signal; the others
// stay set for later waits. The kernel waits on at most kMaximumWaitObjects (64) events, so a
// larger pool is refused at construction instead of failing every wait later.
#include "ObjectBase/RCPtr.h"
#include "Platform/KernelEvent.h"
#include "Platform/NVResult.h"
#include "Threads/LEvent.h"
#include "Utilities/Storage/RCPtrArray.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace NV
{
class EventPool
{
public:
    // Raises "Bad Alloc" for a negative count and "Out of Range" above 64 events.
    explicit EventPool(std::int32_t count);
    EventPool(const EventPool&) = delete;
    EventPool& operator=(const EventPool&) = delete;
    virtual ~EventPool();

    std::int32_t GetCount() const { return static_cast<std::int32_t>(mState->events.GetCount()); }
    // The index must be below the count; it is not checked.
    RCPtr<LEvent>& GetEvent(std::int32_t index)
    {
        return *mState->events.GetAtUnchecked(static_cast<std::uint32_t>(index));
    }
    // The index of the signalled event (the lowest when several are), or -1 on time-out or
    // failure. INFINITE waits without limit.
    std::int32_t WaitAny(NVDWORD milliseconds);

private:
    struct State
    {
        RCPtrArray<LEvent, 1, 0> events;
        std::atomic<std::int32_t> waiters{0};
        // The events' handles in the same order, as the kernel wait takes them.
        std::vector<Platform::KernelEvent*> handles;
    };
    std::unique_ptr<State> mState;
};
} // namespace NV
