#include "Platform/Shell/DisplayThread.h"

#include "Platform/DebugOutput.h"
#include "Platform/SdlLibrary.h"

#include <utility>

namespace NV::Platform
{
struct DisplayThread::Impl
{
    std::function<void()> work;
    SDL_Thread* thread = nullptr;
    bool joined = false;

    // An exception leaving a thread ends the process (and one leaving Join, called by the
    // destructor, as well): report it and end the work as if it had returned.
    void Run() noexcept
    {
        try
        {
            work();
        }
        catch (...)
        {
            WriteCaughtException("the work of a display thread");
        }
    }
};

DisplayThread::DisplayThread(std::function<void()> work, const char* name) : mImpl(std::make_unique<Impl>())
{
    mImpl->work = std::move(work);
    mImpl->thread = Sdl().SDL_CreateThread(
        [](void* data) -> int
        {
            static_cast<Impl*>(data)->Run();
            return 0;
        },
        name, mImpl.get());
}

DisplayThread::~DisplayThread()
{
    Join();
}

void DisplayThread::Join()
{
    if (mImpl->joined)
        return;
    mImpl->joined = true;
    if (mImpl->thread != nullptr)
        Sdl().SDL_WaitThread(mImpl->thread, nullptr);
    else
        mImpl->Run();
    mImpl->thread = nullptr;
}
} // namespace NV::Platform
