#include "Platform/NamedMutex.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NV::Platform
{
namespace
{
bool IsFolder(const char* path)
{
    struct stat st
    {
    };
    return path != nullptr && *path == '/' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string LockFilePath(std::string name)
{
    std::replace(name.begin(), name.end(), '/', '_');
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); IsFolder(runtime))
        return std::string(runtime) + "/" + name + ".lock";
    // The temporary folder is shared by every user: the user id keeps one user's lock from
    // stopping another's program.
    const char* temp = std::getenv("TMPDIR");
    const std::string folder = IsFolder(temp) ? temp : "/tmp";
    return folder + "/" + name + "-" + std::to_string(::getuid()) + ".lock";
}
} // namespace

NamedMutex::NamedMutex(const std::string& name) : mPath(LockFilePath(name)) {}

NamedMutex::~NamedMutex()
{
    Unlock();
}

NamedMutex::Result NamedMutex::TryLock()
{
    if (mDescriptor >= 0)
        return Result::Acquired;
    // Never through a link: in a shared folder a planted link would make us create or lock a
    // file of someone else's choosing.
    int fd;
    do
        fd = ::open(mPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return Result::Failed;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(fd);
        errno = EINVAL;
        return Result::Failed;
    }
    int r;
    do
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r != 0)
    {
        const int error = errno;
        ::close(fd);
        errno = error;
        return error == EWOULDBLOCK ? Result::HeldByOther : Result::Failed;
    }
    mDescriptor = fd;
    return Result::Acquired;
}

void NamedMutex::Unlock()
{
    if (mDescriptor < 0)
        return;
    // The file stays: removing it would let a third start lock a new file while a second one
    // still holds the old, unlinked one.
    ::close(mDescriptor);
    mDescriptor = -1;
}
} // namespace NV::Platform
