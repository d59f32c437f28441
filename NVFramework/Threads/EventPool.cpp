/*
 * Builds a fixed number of auto-reset events along with a parallel array of their kernel handles.
 * WaitAny then waits on all the handles at once and turns the kernel's answer into an index.
 */
#include "Threads/EventPool.h"

#include "ObjectBase/Exception.h"

namespace NV
{
namespace
{
constexpr const char* kEventPoolSource = "NVFramework/Threads/EventPool";
}

EventPool::EventPool(std::int32_t count) : mState(std::make_unique<State>())
{
    if (count < 0)
        ThrowBadAlloc("bad allocation");
    if (static_cast<std::uint32_t>(count) > Platform::kMaximumWaitObjects)
        ThrowOutOfRange(ErrorText(kOutOfRange, "more than 64 events", "NV::EventPool::EventPool",
                                  kEventPoolSource, __LINE__)
                            .c_str());
    mState->handles.resize(static_cast<std::size_t>(count));
    mState->events.SetCount(static_cast<std::uint32_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        // The events array was sized just above, so this unchecked access is in range; the event's
        // handle is stored at the same index.
        GetEvent(i) = MakeRC<LEvent>();
        mState->handles[static_cast<std::size_t>(i)] = GetEvent(i)->GetHandle();
    }
}

EventPool::~EventPool() = default;

std::int32_t EventPool::WaitAny(NVDWORD milliseconds)
{
    mState->waiters.fetch_add(1);
    const NVDWORD result = Platform::KernelEvent::WaitForAny(
        mState->handles.data(), static_cast<std::uint32_t>(mState->handles.size()), milliseconds);
    mState->waiters.fetch_sub(1);
    // With 4 events, a result of 2 returns 2, while WAIT_TIMEOUT (0x102) or WAIT_FAILED is not
    // below 4 and returns -1.
    if (result >= WAIT_OBJECT_0 + mState->handles.size())
        return -1;
    return static_cast<std::int32_t>(result - WAIT_OBJECT_0);
}
} // namespace NV
