#pragma once
// A private JACK server for one test: the dummy back end in synchronous mode (real MIDI ports
// without sound hardware), under a name of its own so tests running side by side never meet.
// Start points JACK_DEFAULT_SERVER at it, so this process and the programs it starts connect
// to it; Stop (and the destructor) always ends it.
//
// The names come from a fixed set of slots, each held through a lock file for the life of its
// server. JACK's machine-wide registry has room for eight servers and frees the entry of a
// server that died without ending cleanly only when a server of the same name registers again:
// with names of their own, a few killed test runs would fill it for good. With slots, the next
// server of a killed one's slot takes its entry back, and more test servers than slots wait for
// a free slot instead of failing. A slot's lock is held by its server as well as by the test, so
// it stays taken until the server has ended, also when the test process dies first.
#include "LChildProcess.h"

#include <csignal>
#include <cstdint>
#include <string>

namespace TestSupport
{
// How long a JACK server may take to come up.
inline constexpr std::uint32_t kJackStartMs = 10000;
// How long a JACK server may take to end after SIGTERM before it is killed.
inline constexpr std::uint32_t kJackStopMs = 15000;

class LJackServer
{
public:
    static bool IsInstalled();

    ~LJackServer();
    bool Start(std::uint32_t timeoutMs = kJackStartMs);
    void Stop();
    // Stalls the server (SIGSTOP) and returns once it is stopped; Resume lets it go on
    // (SIGCONT) and waits until it answers again, so that clients left waiting on it are
    // through before it is stopped.
    bool Pause() { return mProcess.Suspend(); }
    bool Resume(std::uint32_t timeoutMs = kJackStartMs);
    const std::string& GetName() const { return mName; }
    // The server's process id while it runs, -1 otherwise.
    pid_t GetPid() const { return mProcess.GetPid(); }
    // The server's own output, for a failure message.
    std::string ReadOutput() const { return mProcess.ReadOutput(); }

private:
    bool IsAnswering() const;
    bool StartInSlot(std::uint32_t timeoutMs);
    void ReleaseSlot();

    LChildProcess mProcess;
    std::string mName;
    std::string mOutputPath;
    int mSlotLock = -1;
};
} // namespace TestSupport
