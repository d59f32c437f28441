#pragma once
// What the MIDI back end needs to know about a JACK server before it relies on it: whether a
// client could be opened within a time limit. The JACK client library waits without limit for
// a server's answer when opening a client, so a stalled server (a stopped process, say) would
// hang every caller for ever; the back end therefore opens its client on a separate thread
// (LJackMidiClient::Open) and treats a server that does not answer in time as absent.
//
// The JACK library's error and information output goes to the MIDI diagnostics sink, once for
// the process.
#include <cstdint>

namespace NV::Platform::Midi
{
// How long a JACK server may take to accept a client. A healthy server answers within
// milliseconds, a busy machine within a second or so.
inline constexpr std::uint32_t kJackOpenTimeoutMs = 5000;

enum class JackServerState
{
    Answering,  // the server answered the client's opening
    NotRunning, // no server of that name
    Stalled     // no answer within the time limit
};

// Sends the JACK library's own error and information messages to the MIDI diagnostics sink.
// Safe to call any number of times.
void RouteJackLibraryOutput();
} // namespace NV::Platform::Midi
