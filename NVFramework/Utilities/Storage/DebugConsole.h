#pragma once
// The framework's diagnostic output: one process-wide record (NV::DebugConsole) with an 8-bit
// and a wide debug stream. Text written to a debug stream collects in its buffer and leaves in
// pieces of at most 1023 characters, on every flush and whenever a write fills a piece: to the
// debugger output (standard error on Linux) or, with a UDP port set in the record, as one
// datagram per piece to a log listener on the network. Console mode points the record's active
// streams at standard error instead. Start-up configures the record from the command line.
//
// No lock guards the streams or the UDP sender: one thread writes at a time. The one writer
// that any thread may use is WriteDebugLine, whose callers take turns.
#include <cstdint>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>

#include "Platform/UdpSocket.h"

namespace NV
{
struct DebugConsole;

// A string buffer that hands its pending text on in pieces; its record decides where to.
template <class C>
class basic_debugbuf : public std::basic_stringbuf<C>
{
public:
    // The longest piece the buffer emits, in characters.
    static constexpr std::streamsize kPieceSize = 1023;

    // A buffer without a record writes to the debugger output.
    explicit basic_debugbuf(const DebugConsole* record = nullptr) : mRecord(record) {}
    ~basic_debugbuf() override;

protected:
    std::streamsize xsputn(const C* text, std::streamsize count) override;
    int sync() override;

private:
    std::streamsize Pending() const { return this->pptr() - this->pbase(); }
    // Hands the pending text on and frees the buffer's storage.
    void Emit();

    const DebugConsole* mRecord;
};

// An output stream over its own debug buffer, created and deleted with the stream.
template <class C>
class basic_dostream : public std::basic_ostream<C>
{
public:
    explicit basic_dostream(const DebugConsole* record = nullptr);
    ~basic_dostream() override;

private:
    std::unique_ptr<basic_debugbuf<C>> mBuffer;
};

extern template class basic_debugbuf<char>;
extern template class basic_debugbuf<wchar_t>;
extern template class basic_dostream<char>;
extern template class basic_dostream<wchar_t>;

// The debug-log record.
struct DebugConsole
{
    DebugConsole();
    // Emits what the streams still hold while the UDP settings are alive.
    ~DebugConsole();
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    // The process's record, built during static initialisation and emptied at exit.
    static DebugConsole& Instance();

    // Console mode: the active streams write to standard error at once. A Linux process
    // already has its console streams, so nothing is allocated or rebound.
    void Open();

    // The start-up's reading of the command line: "-DEBUG_CONSOLE" alone switches to console
    // mode; "-DEBUG_CONSOLE:port[:host]" sets the UDP port (when the port text has at least two
    // characters) and the host (when one is given).
    void Configure(std::string_view commandLine);

    basic_dostream<char> mDebugStream;
    basic_dostream<wchar_t> mWDebugStream;
    std::ostream* mActiveStream;
    std::wostream* mActiveWStream;
    // Empty: no host given, the machine's own address is used.
    std::string mUdpHost;
    // 0 or below: no UDP, the debugger output is used.
    std::int32_t mUdpPort = -1;
    // Set by Open: the wide debug stream writes to standard error.
    bool mConsoleMode = false;
};

// Writes the text and a line end to the process record's active 8-bit stream and flushes it.
// Threads take turns here, so the reports of failures caught on worker and driver threads
// arrive whole. Never throws: a line that cannot be written is lost.
void WriteDebugLine(std::string_view text) noexcept;

// Sends debug text as UDP datagrams to one destination, fixed on first use. Before the first
// text, three banner datagrams announce the sender: "*** APPLICATION Launched on ", the
// destination's dotted address and "***\n".
class DebugDatagramSender
{
public:
    // host: a name or dotted address, or null for this machine. When it cannot be resolved,
    // this machine's own address is used, and 127.0.0.1 when that cannot be resolved either.
    // An empty or null text sends nothing (the first use still sets up the destination);
    // a failed send is ignored.
    void Send(const char* host, std::int32_t port, const char* text);
    // The dotted destination address; empty before the first use.
    const std::string& GetAddress() const { return mAddress; }

private:
    Platform::UdpSocket mSocket;
    std::string mAddress;
    std::uint16_t mPort = 0;
};

// The process-wide sender. Its socket, once created, stays open for the life of the process.
void SendDebugDatagram(const char* host, std::int32_t port, const char* text);
} // namespace NV
