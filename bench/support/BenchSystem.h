#pragma once
// What the benchmarks ask of the system beyond the standard library and the framework: a
// thread's CPU time, the C library's heap kept for the next run, a file replaced durably, a
// child's exit status, the clock ticks of /proc and the kernel's reports of file events. Only this
// piece of the benchmarks includes system headers (scripts/check-includes holds them to it).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace BenchSystem
{
// The seconds the calling thread has run on a CPU: the turns other processes take on its core
// while it waits do not count.
double ThreadCpuSeconds();

// Freed memory stays with the process for the next run: nothing is trimmed back to the system
// before a gigabyte lies free at the heap's top, and blocks up to 32 MB come from the heap rather
// than from mappings of their own.
void KeepFreedMemory();

// The process's own id.
int ProcessId();

// The ticks per second in which /proc reports a process's times.
double ClockTicksPerSecond();

// A raw wait status (as a child process reports it) of a process that ended by itself with
// status 0.
bool ExitedWithZero(int waitStatus);

// The text written to a temporary file beside the path, synced to the disk and renamed over the
// path: what a storage does to keep a file whole.
bool ReplaceFileDurably(const std::string& path, const std::string& text);

// The kernel's reports of files created in folders and of files changed, waited for together
// with another descriptor (a display connection).
class FileEvents
{
public:
    FileEvents();
    ~FileEvents();
    FileEvents(const FileEvents&) = delete;
    FileEvents& operator=(const FileEvents&) = delete;

    // False when the kernel gave no watch.
    bool IsOpen() const { return mHandle >= 0; }
    void WatchCreations(const std::string& folder);
    void WatchChanges(const std::string& file);
    // Waits up to timeoutMs for a report or for the other descriptor to become readable: false
    // when neither came.
    bool Wait(int otherDescriptor, int timeoutMs);
    // What was reported since: each created file's name, and whether a watched file changed.
    struct Reports
    {
        std::vector<std::string> created;
        bool changed = false;
    };
    Reports Take();

private:
    int mHandle = -1;
};
} // namespace BenchSystem
