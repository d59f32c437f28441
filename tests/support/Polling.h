#pragma once
// Test helper: polls a condition that another thread will make true, with a time-out so a
// broken implementation fails the test instead of hanging it.
#include "Platform/Clock.h"

#include <cstdint>

namespace NV::Test
{
inline constexpr std::uint32_t kPollTimeoutMs = 10000;

template <class Condition>
bool PollUntil(Condition condition, std::uint32_t timeoutMs = kPollTimeoutMs)
{
    const std::uint64_t end = Platform::MonotonicMs() + timeoutMs;
    while (!condition())
    {
        if (Platform::MonotonicMs() >= end)
            return condition();
        Platform::SleepMs(1);
    }
    return true;
}
} // namespace NV::Test
