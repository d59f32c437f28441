#include "Platform/Clock.h"

#include <cerrno>
#include <ctime>

namespace NV::Platform
{
namespace
{
std::uint64_t NowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<std::uint64_t>(ts.tv_nsec);
}
} // namespace

std::uint64_t MonotonicMs()
{
    return NowNs() / 1000000ull;
}
std::uint64_t MonotonicUs()
{
    return NowNs() / 1000ull;
}
std::uint32_t TickCount32()
{
    return static_cast<std::uint32_t>(MonotonicMs());
}

void SleepMs(std::uint32_t ms)
{
    timespec req{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    timespec rem{};
    while (nanosleep(&req, &rem) != 0 && errno == EINTR)
        req = rem;
}
} // namespace NV::Platform
