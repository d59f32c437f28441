/*
 * Keeps the identity of the user-interface thread in atomics. RecordUserInterfaceThread sets
 * gThread, and a thread-local keeper clears it when that thread ends. gHolder is set for the
 * lifetime of a CUserInterfaceHandOver and takes precedence over gThread. IsUserInterfaceThread
 * reads both. CheckUserInterfaceThread reports a call from the wrong thread with the system
 * numbers of both threads, and aborts in the checking builds.
 */
#include "Platform/UserInterfaceThread.h"

#include "Platform/DebugOutput.h"
#include "Platform/ThreadName.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>) && defined(NV_THREAD_CHECKS_ABORT)
#include <sanitizer/common_interface_defs.h>
#define NV_PRINT_SANITIZER_STACK 1
#endif
#endif

namespace NV::Platform
{
namespace
{
// The recorded thread. A default id means none is recorded, and then every thread passes.
std::atomic<std::thread::id> gThread{};
// The thread that holds the user-interface thread by a hand-over; none while no hand-over lives.
std::atomic<std::thread::id> gHolder{};
std::atomic<long> gHolderSystemId{0};
// For the report: the recorded thread's system number.
std::atomic<long> gThreadSystemId{0};

// Lives as long as its thread: a recorded thread that ends leaves no user-interface thread
// behind (its identity may be handed to a later thread).
struct CRecordKeeper
{
    bool recorded = false;
    ~CRecordKeeper()
    {
        if (!recorded)
            return;
        std::thread::id self = std::this_thread::get_id();
        // Clears the record only if it still names this thread, so a record made later by another
        // thread stays in place.
        gThread.compare_exchange_strong(self, std::thread::id());
    }
};
thread_local CRecordKeeper tKeeper;
} // namespace

void RecordUserInterfaceThread()
{
    tKeeper.recorded = true;
    gThreadSystemId.store(GetCurrentThreadSystemId());
    gThread.store(std::this_thread::get_id());
}

bool IsUserInterfaceThread()
{
    // A live hand-over decides alone: even the recorded thread fails while another thread holds.
    if (const std::thread::id holder = gHolder.load(std::memory_order_acquire); holder != std::thread::id())
        return holder == std::this_thread::get_id();
    const std::thread::id recorded = gThread.load(std::memory_order_acquire);
    return recorded == std::thread::id() || recorded == std::this_thread::get_id();
}

CUserInterfaceHandOver::CUserInterfaceHandOver()
{
    std::thread::id none;
    // Succeeds only when no hand-over lives. A failed attempt leaves mHeld false, so its
    // destructor releases nothing and the first holder keeps holding. The failure is reported
    // unless this same thread already holds.
    mHeld = gHolder.compare_exchange_strong(none, std::this_thread::get_id(), std::memory_order_acq_rel);
    if (mHeld)
        gHolderSystemId.store(GetCurrentThreadSystemId());
    else
        CheckUserInterfaceThread("CUserInterfaceHandOver");
}

CUserInterfaceHandOver::~CUserInterfaceHandOver()
{
    if (mHeld)
        gHolder.store(std::thread::id(), std::memory_order_release);
}

void CheckUserInterfaceThread(const char* entryPoint)
{
    if (IsUserInterfaceThread())
        return;
    const bool handedOver = gHolder.load() != std::thread::id();
    char line[512];
    std::snprintf(line, sizeof line,
                  "User-interface thread only: %s called on thread %ld \"%s\"; the user-interface thread is "
                  "%ld%s\n",
                  entryPoint ? entryPoint : "?", GetCurrentThreadSystemId(), GetCurrentThreadName().c_str(),
                  handedOver ? gHolderSystemId.load() : gThreadSystemId.load(),
                  handedOver ? " (handed over)" : "");
#if defined(NV_THREAD_CHECKS_ABORT)
    std::fputs(line, stderr);
#if defined(NV_PRINT_SANITIZER_STACK)
    __sanitizer_print_stack_trace();
#endif
    std::fflush(stderr);
    std::abort();
#else
    WriteDebuggerOutput(line);
#endif
}
} // namespace NV::Platform
