#pragma once
// Interlocked operations on the framework's 32-bit counters, over std::atomic. Each returns
// the value after the operation, as the framework's counters expect.
#include <atomic>
#include <cstdint>

namespace NV::Platform
{
inline std::int32_t InterlockedIncrement(std::atomic<std::int32_t>& v)
{
    return v.fetch_add(1) + 1;
}
inline std::int32_t InterlockedDecrement(std::atomic<std::int32_t>& v)
{
    return v.fetch_sub(1) - 1;
}
inline std::int32_t InterlockedAdd(std::atomic<std::int32_t>& v, std::int32_t d)
{
    return v.fetch_add(d) + d;
}
// Stores desired when v equals expected; returns the value v held before.
inline std::int32_t InterlockedCompareExchange(std::atomic<std::int32_t>& v, std::int32_t desired,
                                               std::int32_t expected)
{
    v.compare_exchange_strong(expected, desired);
    return expected;
}
inline std::int32_t InterlockedExchange(std::atomic<std::int32_t>& v, std::int32_t desired)
{
    return v.exchange(desired);
}
} // namespace NV::Platform
