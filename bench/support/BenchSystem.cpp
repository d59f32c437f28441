/*
 * Thin wrappers over POSIX, glibc and Linux calls for the benchmarks. FileEvents owns one
 * nonblocking inotify descriptor: watches are added to it, Wait polls it together with a caller's
 * descriptor, and Take drains the queued events into created names and a changed flag.
 */
#include "BenchSystem.h"

#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace BenchSystem
{
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Seconds plus scaled nanoseconds, e.g. tv_sec 3 and tv_nsec 250000000 give 3.25.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void KeepFreedMemory()
{
    constexpr int kTrimThreshold = 1 << 30;
    constexpr int kMostFromTheHeap = 32 << 20;
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    // 32 << 20 is 32 MiB; setting these thresholds explicitly also stops glibc from adjusting them
    // by itself.
    mallopt(M_MMAP_THRESHOLD, kMostFromTheHeap);
}

int ProcessId()
{
    return static_cast<int>(getpid());
}

double ClockTicksPerSecond()
{
    return static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool ExitedWithZero(int waitStatus)
{
    // A negative status, as a failed call reports, is refused before the macros decode it.
    return waitStatus >= 0 && WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
}

bool ReplaceFileDurably(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".floor";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written =
        ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    // close is evaluated first, so the descriptor is closed even after a failed write; the rename
    // runs only when all else succeeded, so the path keeps its old contents otherwise.
    return ::close(fd) == 0 && written && std::rename(temporary.c_str(), path.c_str()) == 0;
}

FileEvents::FileEvents() : mHandle(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FileEvents::~FileEvents()
{
    if (mHandle >= 0)
        ::close(mHandle);
}

void FileEvents::WatchCreations(const std::string& folder)
{
    inotify_add_watch(mHandle, folder.c_str(), IN_CREATE);
}

void FileEvents::WatchChanges(const std::string& file)
{
    inotify_add_watch(mHandle, file.c_str(), IN_MODIFY);
}

bool FileEvents::Wait(int otherDescriptor, int timeoutMs)
{
    pollfd waits[2] = {{mHandle, POLLIN, 0}, {otherDescriptor, POLLIN, 0}};
    return poll(waits, 2, timeoutMs) > 0;
}

FileEvents::Reports FileEvents::Take()
{
    Reports reports;
    alignas(inotify_event) char events[4096];
    // The handle is nonblocking, so read fails once the queue is empty and the loop ends.
    for (ssize_t got; (got = ::read(mHandle, events, sizeof events)) > 0;)
    {
        for (ssize_t at = 0; at < got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            if (event->mask & IN_MODIFY)
                reports.changed = true;
            else if (event->len > 0)
                reports.created.emplace_back(event->name);
            // Each record is the fixed header followed by len bytes of name, so the next one
            // starts there.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return reports;
}
} // namespace BenchSystem
