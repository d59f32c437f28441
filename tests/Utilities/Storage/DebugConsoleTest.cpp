/*
 * Checks the debug console's outputs: a UDP sender that announces itself with a three-datagram
 * banner and then forwards text in pieces of at most 1023 characters, debugger output that is
 * written when a piece fills or on flush, redirection of the active streams to standard error, and
 * parsing of the start-up switches. LoopbackReceiver binds a UDP socket to an ephemeral loopback
 * port and reads one datagram at a time with a timeout, so a missing datagram shows up as an empty
 * optional instead of a hang. Wide text is expected as UTF-8 wherever it comes out.
 */
#include "Utilities/Storage/DebugConsole.h"

#include "Platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <iostream>
#include <optional>
#include <tuple>

namespace
{
using NV::DebugConsole;

// Long enough for a loaded machine; a datagram that arrives never waits for it.
constexpr int kReceiveTimeoutMs = 5000;

// A UDP socket bound to an ephemeral loopback port that collects what the senders send.
class LoopbackReceiver
{
public:
    // Binding with port 0 lets the system pick a free port, and getsockname reads it back into the
    // same address.
    LoopbackReceiver()
    {
        mFd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // 5000 ms becomes 5 seconds and 0 microseconds; setting it before bind bounds every recv.
        timeval timeout{kReceiveTimeoutMs / 1000, (kReceiveTimeoutMs % 1000) * 1000};
        ::setsockopt(mFd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::bind(mFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(mFd, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
    }
    ~LoopbackReceiver() { ::close(mFd); }
    std::uint16_t Port() const { return mPort; }

    std::optional<std::string> Receive()
    {
        // 65536 bytes holds any UDP datagram whole; a timeout or an error gives a negative count
        // and no value.
        std::string datagram(65536, '\0');
        const ssize_t n = ::recv(mFd, datagram.data(), datagram.size(), 0);
        if (n < 0)
            return std::nullopt;
        datagram.resize(static_cast<std::size_t>(n));
        return datagram;
    }

    void ExpectBanner(const std::string& address)
    {
        // The banner arrives as three datagrams, the middle one being the destination address as
        // text.
        EXPECT_EQ(Receive(), "*** APPLICATION Launched on ");
        EXPECT_EQ(Receive(), address);
        EXPECT_EQ(Receive(), "***\n");
    }

private:
    int mFd = -1;
    std::uint16_t mPort = 0;
};

// Repeating letters a to z make a misplaced piece boundary change the compared substring.
std::string Pattern(std::size_t length)
{
    std::string text(length, ' ');
    for (std::size_t i = 0; i < length; ++i)
        text[i] = static_cast<char>('a' + i % 26);
    return text;
}

// Only this test uses the process's sender, whose destination is fixed by its first use.
TEST(DebugConsole, SendsPiecesOfAtMost1023CharactersOverUdp)
{
    LoopbackReceiver receiver;
    const std::string text = Pattern(2500);
    {
        DebugConsole record;
        record.mUdpPort = receiver.Port();
        record.mUdpHost = "127.0.0.1";

        record.mDebugStream << text << std::flush;
        receiver.ExpectBanner("127.0.0.1");
        // 2500 characters go out as 1023, 1023 and the remaining 454.
        EXPECT_EQ(receiver.Receive(), text.substr(0, 1023));
        EXPECT_EQ(receiver.Receive(), text.substr(1023, 1023));
        EXPECT_EQ(receiver.Receive(), text.substr(2046));

        // Nothing pending: the flush sends nothing, so the next datagram is the wide text,
        // which travels as UTF-8.
        record.mDebugStream << std::flush;
        record.mWDebugStream << L"gr\u00FC\u00DFe \u20AC" << std::flush;
        EXPECT_EQ(receiver.Receive(), "gr\xC3\xBC\xC3\x9F"
                                      "e \xE2\x82\xAC");

        // What is still pending when the record ends is sent then.
        record.mDebugStream << "last words";
    }
    EXPECT_EQ(receiver.Receive(), "last words");
}

TEST(DebugConsole, WritesToTheDebuggerOutputOnlyWhenAPieceIsFullOrOnFlush)
{
    // No debugger watches the tests; the output is made visible on standard error instead.
    NV::Platform::ShowDebuggerOutput(true);
    DebugConsole record;
    const std::string text = Pattern(2500);

    testing::internal::CaptureStderr();
    record.mDebugStream << text;
    const std::string beforeFlush = testing::internal::GetCapturedStderr();
    // Without a flush, only the two full pieces (2046 characters) reach the debugger output; the
    // last 454 stay pending.
    EXPECT_EQ(beforeFlush, text.substr(0, 2046));

    testing::internal::CaptureStderr();
    record.mDebugStream.flush();
    record.mWDebugStream << L"\u00E9t\u00E9" << std::flush;
    // The flush writes the pending 454 characters, then the wide text follows as UTF-8.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), text.substr(2046) + "\xC3\xA9t\xC3\xA9");
    // Restores the default so that later tests see no debugger output on standard error.
    NV::Platform::ShowDebuggerOutput(false);
}

TEST(DebugConsole, DebuggerOutputStaysOffTheTerminalWithoutADebugger)
{
    DebugConsole record;
    testing::internal::CaptureStderr();
    record.mDebugStream << "for the developer only" << std::flush;
    record.mWDebugStream << L"wide too" << std::flush;
    // While debugger output is not shown, neither narrow nor wide writes reach standard error.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(DebugConsole, OpenPointsTheActiveStreamsAtStandardError)
{
    DebugConsole record;
    // Until Open runs, the active streams are the debug streams.
    EXPECT_EQ(record.mActiveStream, &record.mDebugStream);
    EXPECT_EQ(record.mActiveWStream, &record.mWDebugStream);

    record.Open();
    EXPECT_EQ(record.mActiveStream, &std::cerr);
    testing::internal::CaptureStderr();
    *record.mActiveStream << "narrow ";
    *record.mActiveWStream << L"wide \u00E9";
    *record.mActiveStream << " narrow again";
    // Narrow and wide writes come out on standard error in the order they were made, the wide one
    // as UTF-8.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "narrow wide \xC3\xA9 narrow again");
}

TEST(DebugConsole, ConfigureReadsTheStartUpSwitches)
{
    // command line, console mode, UDP port, UDP host
    const std::tuple<const char*, bool, std::int32_t, const char*> cases[] = {
        {"prog.exe", false, -1, ""},
        {"prog.exe -DEBUG_CONSOLE", true, -1, ""},
        {"prog.exe -DEBUG_CONSOLE -SILENT", true, -1, ""},
        {"prog.exe -DEBUG_CONSOLE:5000", false, 5000, ""},
        {"prog.exe -DEBUG_CONSOLE:5000:logger.local -SILENT", false, 5000, "logger.local"},
        {"prog.exe -DEBUG_CONSOLE:5000: -SILENT", false, 5000, ""},
        {"prog.exe -DEBUG_CONSOLE:5 -SILENT", false, -1, ""}, // a port text needs two characters
        // A ':' in a later argument belongs to that argument, not to the switch.
        {"prog.exe -DEBUG_CONSOLE:5000 -FILE=a:b", false, 5000, ""},
        {"prog.exe -debug_console", false, -1, ""},
    };
    // A port after the switch replaces console mode; -1 marks no port, a one-character port is
    // ignored, and the lowercase switch is not recognised.
    for (const auto& [commandLine, console, port, host] : cases)
    {
        SCOPED_TRACE(commandLine);
        DebugConsole record;
        record.Configure(commandLine);
        EXPECT_EQ(record.mActiveStream == &std::cerr, console);
        EXPECT_EQ(record.mUdpPort, port);
        EXPECT_EQ(record.mUdpHost, host);
    }
}

TEST(DebugDatagramSender, AnnouncesItselfOnceThenSendsEachNonEmptyText)
{
    LoopbackReceiver receiver;
    NV::DebugDatagramSender sender;
    // Null text still sets up the sender, which sends its banner.
    sender.Send("127.0.0.1", receiver.Port(), nullptr);
    receiver.ExpectBanner("127.0.0.1");
    sender.Send("127.0.0.1", receiver.Port(), "");
    // Once the sender is set up, later host and port arguments do not move it, and empty text
    // sends nothing, so the next datagrams are "one" and "two".
    sender.Send("ignored once set up", 1, "one");
    sender.Send(nullptr, 2, "two");
    EXPECT_EQ(receiver.Receive(), "one");
    EXPECT_EQ(receiver.Receive(), "two");
}

TEST(DebugDatagramSender, FallsBackToThisMachinesAddress)
{
    // A null, empty or unresolvable host falls back to this machine's resolved IPv4 address, or to
    // loopback if the name does not resolve.
    std::string own = NV::Platform::ResolveIPv4(NV::Platform::LocalHostName());
    if (own.empty())
        own = "127.0.0.1";
    for (const char* host : {static_cast<const char*>(nullptr), "", "no-such-host.invalid"})
    {
        SCOPED_TRACE(host ? host : "null");
        NV::DebugDatagramSender sender;
        sender.Send(host, 9, nullptr);
        EXPECT_EQ(sender.GetAddress(), own);
    }
}
} // namespace
