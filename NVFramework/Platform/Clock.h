#pragma once
// The monotonic clock behind every wait and tick count, and accurate short sleeps.
#include <cstdint>

namespace NV::Platform
{
// Milliseconds since an arbitrary fixed point; never goes back.
[[nodiscard]] std::uint64_t MonotonicMs();
// The same clock in microseconds, for time stamps of captured data and benchmarks.
[[nodiscard]] std::uint64_t MonotonicUs();
// A 32-bit millisecond tick count that wraps after about 49.7 days, for the places that
// keep the system's 32-bit tick values.
[[nodiscard]] std::uint32_t TickCount32();
// Sleeps at least ms milliseconds and little more: asleep (resumed after signals) until
// shortly before the end, awake for the rest. 0 returns at once.
void SleepMs(std::uint32_t ms);
} // namespace NV::Platform
