#include "Platform/Clock.h"

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <sys/prctl.h>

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

// A thread that sleeps wakes late: by its timer slack (50 us by default, which Linux adds so
// that wake-ups can be merged) and by the time a halted processor takes to resume, which on a
// virtual machine is tens of microseconds more. The update's sender pauses a few milliseconds
// after every message, a thousand times per update, so these add tenths of a second to every
// update. A sleeping thread therefore asks for the least slack (once per thread; it applies to
// that thread only), and sleeps until shortly before its deadline, then waits out the rest
// awake.
void UseLeastTimerSlack()
{
    thread_local bool set = false;
    if (set)
        return;
    set = true;
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
}

constexpr std::uint64_t kAwakeNs = 80000; // the last part of a sleep, spent awake

void Relax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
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
    if (ms == 0)
        return;
    UseLeastTimerSlack();
    const std::uint64_t deadline = NowNs() + static_cast<std::uint64_t>(ms) * 1000000ull;
    const std::uint64_t wake = deadline - kAwakeNs;
    const timespec until{static_cast<time_t>(wake / 1000000000ull), static_cast<long>(wake % 1000000000ull)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR)
    {
    }
    while (NowNs() < deadline)
        Relax();
}
} // namespace NV::Platform
