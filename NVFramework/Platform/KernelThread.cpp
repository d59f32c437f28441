#include "Platform/KernelThread.h"

#include "Platform/DebugOutput.h"
#include "Platform/ProcessExit.h"
#include "Platform/ThreadName.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

namespace NV::Platform
{
namespace
{
std::atomic<std::uint32_t> gNextId{1};
std::atomic<std::uint32_t> gAbandoned{0};
thread_local bool tFailCreation = false;

// The start gate, shared by the owner and the thread so either may go first.
struct Gate
{
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    bool run = false;
    // Set while the body counts as work for the exit order (ProcessExit): from its start to
    // its end, except while it sleeps between jobs or once it has been given up.
    std::atomic<bool> counted{false};

    void Open(bool runBody)
    {
        std::lock_guard lock(mutex);
        if (open)
            return;
        open = true;
        run = runBody;
        // The body counts as work from here, so an exit right after the start waits for it.
        if (runBody)
        {
            counted = true;
            ProcessExit::BeginWork();
        }
        opened.notify_one();
    }
    // True when the body is to run.
    bool Pass()
    {
        std::unique_lock lock(mutex);
        opened.wait(lock, [this] { return open; });
        return run;
    }
};
} // namespace

struct KernelThread::Impl
{
    std::shared_ptr<Gate> gate;
    std::thread thread;
};

std::unique_ptr<KernelThread> KernelThread::CreateSuspended(std::function<void()> body)
{
    if (tFailCreation)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->gate = std::make_shared<Gate>();
    try
    {
        impl->thread = std::thread(
            [gate = impl->gate, body = std::move(body)]() mutable
            {
                if (gate->Pass())
                {
                    ProcessExit::SetCurrentBodyFlag(&gate->counted);
                    // An exception leaving a thread ends the process: report it and end the
                    // body as if it had returned.
                    try
                    {
                        body();
                    }
                    catch (...)
                    {
                        WriteCaughtException("the body of a kernel thread");
                    }
                    // What the body holds goes now, while the thread still counts as working:
                    // its release may be the last of a service and run its teardown here.
                    body = nullptr;
                    ProcessExit::SetCurrentBodyFlag(nullptr);
                    if (gate->counted.exchange(false))
                        ProcessExit::EndWork();
                }
            });
    }
    catch (const std::system_error&)
    {
        return nullptr;
    }
    return std::make_unique<KernelThread>(std::move(impl), gNextId.fetch_add(1));
}

KernelThread::KernelThread(std::unique_ptr<Impl> impl, std::uint32_t id) : mImpl(std::move(impl)), mId(id) {}

KernelThread::~KernelThread()
{
    mImpl->gate->Open(false);
    if (IsCurrentThread())
        mImpl->thread.detach();
    else
        Join();
}

void KernelThread::Resume()
{
    mImpl->gate->Open(true);
}

bool KernelThread::IsCurrentThread() const
{
    return mImpl->thread.get_id() == std::this_thread::get_id();
}

void KernelThread::SetName(std::string_view name)
{
    if (mImpl->thread.joinable())
        pthread_setname_np(mImpl->thread.native_handle(), FitThreadName(name).c_str());
}

void KernelThread::Join()
{
    if (mImpl->thread.joinable() && !IsCurrentThread())
        mImpl->thread.join();
}

void KernelThread::Abandon(const char* reason)
{
    if (!mImpl->thread.joinable())
        return;
    mImpl->thread.detach();
    // A stuck thread is not waited for at exit.
    if (mImpl->gate->counted.exchange(false))
        ProcessExit::EndWork();
    gAbandoned.fetch_add(1);
    std::fprintf(stderr, "Thread %u abandoned: %s\n", mId, reason);
}

std::uint32_t KernelThread::GetAbandonedCount()
{
    return gAbandoned.load();
}

ScopedThreadCreationFailure::ScopedThreadCreationFailure() : mPrevious(tFailCreation)
{
    tFailCreation = true;
}

ScopedThreadCreationFailure::~ScopedThreadCreationFailure()
{
    tFailCreation = mPrevious;
}
} // namespace NV::Platform
