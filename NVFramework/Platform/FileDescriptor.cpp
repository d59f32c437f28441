#include "Platform/FileDescriptor.h"

#include <unistd.h>

namespace NV::Platform
{
void FileDescriptor::Reset(int fd) noexcept
{
    if (mFd >= 0 && mFd != fd)
        ::close(mFd);
    mFd = fd;
}

bool FileDescriptor::Close() noexcept
{
    const int fd = Release();
    // A close interrupted by a signal has released the descriptor all the same on Linux: it is
    // never closed twice.
    return fd < 0 || ::close(fd) == 0;
}
} // namespace NV::Platform
