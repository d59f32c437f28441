#pragma once
// IPv4 name resolution and a datagram socket for sending, as the debug log listener on the
// network needs them.
#include "Platform/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace NV::Platform
{
// The first IPv4 address of the host name, in dotted form ("192.168.1.20"); empty when the
// name cannot be resolved.
[[nodiscard]] std::string ResolveIPv4(const std::string& hostName);
// This machine's host name; empty when the system cannot tell.
[[nodiscard]] std::string LocalHostName();

// A UDP (IPv4 datagram) socket that sends to dotted addresses. Closed by its destructor.
class UdpSocket
{
public:
    UdpSocket() = default;
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    // Creates the socket; false when the system refuses. True at once when already open.
    [[nodiscard]] bool Open();
    [[nodiscard]] bool IsOpen() const { return mFd.IsValid(); }
    // Sends the bytes as one datagram; false when the address is not a dotted IPv4 address or
    // the system refuses the send.
    [[nodiscard]] bool SendTo(const std::string& dottedAddress, std::uint16_t port, const void* data,
                              std::size_t size);

private:
    FileDescriptor mFd;
};
} // namespace NV::Platform
