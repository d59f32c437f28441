#include "Platform/MachineLock.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>

namespace NV::Platform
{
namespace
{
// Room for the name after the abstract namespace's leading zero byte.
constexpr std::size_t kNameRoom = sizeof(sockaddr_un{}.sun_path) - 1;

// FNV-1a over the whole name: two long names that share their start stay two locks.
std::string BoundName(const std::string& name)
{
    if (name.size() <= kNameRoom)
        return name;
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : name)
        hash = (hash ^ c) * 1099511628211ull;
    char digest[18];
    std::snprintf(digest, sizeof digest, "#%016llx", static_cast<unsigned long long>(hash));
    return name.substr(0, kNameRoom - std::strlen(digest)) + digest;
}
} // namespace

MachineLock::MachineLock(const std::string& name) : mName(BoundName(name)) {}

MachineLock::~MachineLock() = default;

MachineLock::Result MachineLock::TryLock()
{
    if (mSocket)
        return Result::Acquired;
    FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return Result::Failed;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the abstract namespace, where the name's length is the address's.
    std::memcpy(address.sun_path + 1, mName.data(), mName.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + mName.size());
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), length) != 0)
    {
        const int error = errno;
        socket.Reset();
        errno = error;
        return error == EADDRINUSE ? Result::HeldByOther : Result::Failed;
    }
    mSocket = std::move(socket);
    return Result::Acquired;
}

void MachineLock::Unlock()
{
    mSocket.Reset();
}
} // namespace NV::Platform
