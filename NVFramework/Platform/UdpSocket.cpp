/*
 * Resolves host names to dotted IPv4 text and sends single datagrams. A UdpSocket creates its
 * descriptor on Open, and SendTo parses the dotted address again on every call, so a send before a
 * successful Open answers false.
 */
#include "Platform/UdpSocket.h"

#include <arpa/inet.h>
#include <climits>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace NV::Platform
{
std::string ResolveIPv4(const std::string& hostName)
{
    if (hostName.empty())
        return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // AF_INET in the hints limits the results to IPv4, so ai_addr below is a sockaddr_in. Only the
    // first result is used.
    if (::getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || !found)
        return {};
    std::string dotted;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
        dotted = text;
    ::freeaddrinfo(found);
    return dotted;
}

std::string LocalHostName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // The size is one byte short of the buffer, so the zeroed last byte still ends the string when
    // the name is cut.
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

bool UdpSocket::Open()
{
    if (!mFd)
        mFd.Reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    return mFd.IsValid();
}

bool UdpSocket::SendTo(const std::string& dottedAddress, std::uint16_t port, const void* data,
                       std::size_t size)
{
    if (!mFd)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (::inet_pton(AF_INET, dottedAddress.c_str(), &to.sin_addr) != 1)
        return false;
    // A partial send counts as a failure: n must equal the whole size.
    const ssize_t n = ::sendto(mFd.Get(), data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return n == static_cast<ssize_t>(size);
}
} // namespace NV::Platform
