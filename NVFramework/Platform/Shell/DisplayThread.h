#pragma once
// Work that calls the display library, on a thread of the library's own: what the library keeps
// for each thread (its error text among it) goes with such a thread when it ends, which it does
// not for a thread the library did not start. An exception that leaves the work is reported on
// the debugger output and ends the work, as one leaving any thread body of this layer does: the
// work keeps what its caller must know (an exception to pass on, say) for Join's caller itself.
#include <functional>
#include <memory>

namespace NV::Platform
{
class DisplayThread
{
public:
    // Starts the work on its thread, named as given; when no thread can be started, the work is
    // left to Join.
    DisplayThread(std::function<void()> work, const char* name);
    // Joins.
    ~DisplayThread();
    DisplayThread(const DisplayThread&) = delete;
    DisplayThread& operator=(const DisplayThread&) = delete;

    // Waits for the work's end (runs it on the calling thread when no thread took it); once it
    // has ended, returns at once.
    void Join();

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};
} // namespace NV::Platform
