#pragma once
// A private JACK server for one test: the dummy back end in synchronous mode (real MIDI ports
// without sound hardware), under a name of its own so tests running side by side never meet.
// Start points JACK_DEFAULT_SERVER at it, so this process and the programs it starts connect
// to it; Stop (and the destructor) always ends it.
#include "LChildProcess.h"

#include <csignal>
#include <cstdint>
#include <string>

namespace TestSupport
{
// How long a JACK server may take to come up.
inline constexpr std::uint32_t kJackStartMs = 10000;

class LJackServer
{
public:
    static bool IsInstalled();

    ~LJackServer();
    bool Start(std::uint32_t timeoutMs = kJackStartMs);
    void Stop();
    // Stalls the server (SIGSTOP) and lets it go on (SIGCONT).
    bool Pause() { return mProcess.Signal(SIGSTOP); }
    bool Resume() { return mProcess.Signal(SIGCONT); }
    const std::string& GetName() const { return mName; }
    // The server's own output, for a failure message.
    std::string ReadOutput() const { return mProcess.ReadOutput(); }

private:
    bool IsAnswering() const;

    LChildProcess mProcess;
    std::string mName;
    std::string mOutputPath;
};
} // namespace TestSupport
