#include "Platform/Shell/DisplayThread.h"

#include "Platform/SdlLibrary.h"

#include <utility>

namespace NV::Platform
{
struct DisplayThread::Impl
{
    std::function<void()> work;
    SDL_Thread* thread = nullptr;
    bool joined = false;
};

DisplayThread::DisplayThread(std::function<void()> work, const char* name) : mImpl(std::make_unique<Impl>())
{
    mImpl->work = std::move(work);
    mImpl->thread = Sdl().SDL_CreateThread(
        [](void* data) -> int
        {
            static_cast<Impl*>(data)->work();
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
        mImpl->work();
    mImpl->thread = nullptr;
}
} // namespace NV::Platform
