#pragma once
// Asks the JACK server whether it takes clients, with a time limit. The JACK client library
// waits without limit for a server's answer when opening a client, so a stalled server (a
// stopped process, say) would hang every caller for ever; RtMidi opens its clients that way.
// The back end therefore probes the server with a client of its own on a separate thread
// first, and treats a server that does not answer in time as absent.
//
// The probe also routes the JACK library's error and information output to the MIDI
// diagnostics sink, once for the process.
#include <cstdint>
#include <string>

namespace NV::Platform::Midi
{
// How long a JACK server may take to accept a client. A healthy server answers within
// milliseconds, a busy machine within a second or so.
inline constexpr std::uint32_t kJackOpenTimeoutMs = 5000;

enum class JackServerState
{
    Answering,  // a client could be opened (and was closed again)
    NotRunning, // no server of that name, or it refused the client
    Stalled     // no answer within the time limit
};

// Opens and closes a client of that name (never starting a server). A probe that runs out of
// time is left to finish on its own thread, which closes its client if it ever gets one.
// periodUs receives the server's processing period when it answered, else 0.
JackServerState ProbeJackServer(const std::string& clientName, std::uint32_t timeoutMs, std::uint32_t& periodUs);

// Sends the JACK library's own error and information messages to the MIDI diagnostics sink.
// Safe to call any number of times.
void RouteJackLibraryOutput();
} // namespace NV::Platform::Midi
