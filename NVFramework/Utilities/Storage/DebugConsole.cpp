#include "Utilities/Storage/DebugConsole.h"

#include "Platform/DebugOutput.h"
#include "Utilities/Storage/UtfConversion.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <mutex>

namespace NV
{
namespace
{
constexpr std::string_view kConsoleSwitch = "-DEBUG_CONSOLE";
constexpr const char* kBanner = "*** APPLICATION Launched on ";
constexpr const char* kBannerEnd = "***\n";
constexpr const char* kLoopbackAddress = "127.0.0.1";

DebugDatagramSender& ProcessSender()
{
    static DebugDatagramSender sender;
    return sender;
}

// The text up to its first zero character, as UTF-8.
std::string ToUtf8(const std::string& text)
{
    return std::string(text.c_str());
}

std::string ToUtf8(const std::wstring& text)
{
    const wchar_t* source = text.c_str();
    const wchar_t* end = source + std::char_traits<wchar_t>::length(source);
    std::string bytes((end - source) * 4, '\0');
    char* target = bytes.data();
    WideToUtf8(&source, end, &target, bytes.data() + bytes.size(), kUtfLenient);
    bytes.resize(target - bytes.data());
    return bytes;
}

// Where a piece goes: the console in console mode (only the wide stream gets there this way),
// else the debugger output, or a datagram when the record names a UDP port.
void EmitPiece(const DebugConsole* record, const std::string& utf8)
{
    if (record && record->mConsoleMode)
    {
        if (!utf8.empty())
            Platform::WriteConsoleOutput(utf8);
        return;
    }
    if (!record || record->mUdpPort <= 0)
    {
        if (!utf8.empty())
            Platform::WriteDebuggerOutput(utf8);
        return;
    }
    SendDebugDatagram(record->mUdpHost.empty() ? nullptr : record->mUdpHost.c_str(), record->mUdpPort,
                      utf8.c_str());
}
} // namespace

template <class C>
basic_debugbuf<C>::~basic_debugbuf()
{
    if (Pending() > 0)
        Emit();
}

template <class C>
std::streamsize basic_debugbuf<C>::xsputn(const C* text, std::streamsize count)
{
    if (count <= 0)
        return 0;
    std::streamsize passed = 0;
    while (passed < count)
    {
        // The room is measured before a full piece is emitted; no room simply repeats the step.
        const std::streamsize room = kPieceSize - Pending();
        if (room <= 0)
        {
            sync();
            continue;
        }
        const std::streamsize piece = std::min(room, count - passed);
        const std::streamsize put = std::basic_stringbuf<C>::xsputn(text + passed, piece);
        if (put <= 0)
            break;
        passed += put;
    }
    return passed;
}

template <class C>
int basic_debugbuf<C>::sync()
{
    Emit();
    return 0;
}

template <class C>
void basic_debugbuf<C>::Emit()
{
    EmitPiece(mRecord, ToUtf8(this->str()));
    // A new empty string releases the old storage.
    this->str(std::basic_string<C>());
}

template <class C>
basic_dostream<C>::basic_dostream(const DebugConsole* record)
    : std::basic_ostream<C>(nullptr), mBuffer(std::make_unique<basic_debugbuf<C>>(record))
{
    this->rdbuf(mBuffer.get());
}

template <class C>
basic_dostream<C>::~basic_dostream()
{
    this->rdbuf(nullptr);
}

template class basic_debugbuf<char>;
template class basic_debugbuf<wchar_t>;
template class basic_dostream<char>;
template class basic_dostream<wchar_t>;

DebugConsole::DebugConsole()
    : mDebugStream(this), mWDebugStream(this), mActiveStream(&mDebugStream), mActiveWStream(&mWDebugStream)
{
    // The process's sender is built first so that it outlives the record, whose destruction
    // may still send.
    ProcessSender();
}

DebugConsole::~DebugConsole()
{
    mDebugStream.flush();
    mWDebugStream.flush();
}

DebugConsole& DebugConsole::Instance()
{
    static DebugConsole record;
    return record;
}

void WriteDebugLine(std::string_view text) noexcept
{
    static std::mutex turns;
    try
    {
        std::lock_guard held(turns);
        std::ostream& stream = *DebugConsole::Instance().mActiveStream;
        stream << text << '\n';
        stream.flush();
    }
    catch (...)
    {
    }
}

void DebugConsole::Open()
{
    mActiveStream = &std::cerr;
    // Standard error takes bytes; wide output through the C library's wide functions would
    // switch its orientation and lose every later 8-bit write. The wide debug stream already
    // writes UTF-8 to standard error, so it serves, flushed after every insertion.
    mWDebugStream.setf(std::ios::unitbuf);
    mConsoleMode = true;
    mActiveWStream = &mWDebugStream;
}

void DebugConsole::Configure(std::string_view commandLine)
{
    const std::string prefix = std::string(kConsoleSwitch) + ":";
    const auto at = commandLine.find(prefix);
    if (at == std::string_view::npos)
    {
        if (commandLine.find(kConsoleSwitch) != std::string_view::npos)
            Open();
        return;
    }
    // The switch's value ends at the next space; a ':' inside it separates port and host.
    std::string_view value = commandLine.substr(at + prefix.size());
    value = value.substr(0, value.find(' '));
    const auto colon = value.find(':');
    const std::string portText(value.substr(0, colon));
    if (portText.size() < 2)
        return;
    mUdpPort = static_cast<std::int32_t>(std::atoi(portText.c_str()));
    if (colon != std::string_view::npos && colon + 1 < value.size())
        mUdpHost = std::string(value.substr(colon + 1));
}

void DebugDatagramSender::Send(const char* host, std::int32_t port, const char* text)
{
    if (!mSocket.IsOpen())
    {
        mAddress = host ? Platform::ResolveIPv4(host) : std::string();
        if (mAddress.empty())
            mAddress = Platform::ResolveIPv4(Platform::LocalHostName());
        if (mAddress.empty())
            mAddress = kLoopbackAddress;
        mPort = static_cast<std::uint16_t>(port);
        // Datagrams may be lost on their way anyway: one the system refuses is dropped as well,
        // and the program goes on without its debug log.
        if (mSocket.Open())
        {
            for (const std::string& banner : {std::string(kBanner), mAddress, std::string(kBannerEnd)})
                static_cast<void>(mSocket.SendTo(mAddress, mPort, banner.data(), banner.size()));
        }
    }
    if (text && *text)
        static_cast<void>(mSocket.SendTo(mAddress, mPort, text, std::char_traits<char>::length(text)));
}

void SendDebugDatagram(const char* host, std::int32_t port, const char* text)
{
    ProcessSender().Send(host, port, text);
}
} // namespace NV
