#pragma once
// Where the MIDI libraries' own messages go. The JACK client library and RtMidi write their
// complaints ("Cannot connect to server socket", "JACK server not running?") to standard error
// unless told otherwise; a program without a MIDI system would greet its user with dozens of
// such lines. The back end hands every such message to one sink instead: by default the
// debugger output, and the framework's debug stream once the application connects it.
#include <string_view>

namespace NV::Platform::Midi
{
// Receives one message at a time, without a line end. Called from any thread, never from two
// at once.
using MidiDiagnosticsSink = void (*)(std::string_view message);

// Replaces the sink; null goes back to the debugger output.
void SetMidiDiagnosticsSink(MidiDiagnosticsSink sink);

// Hands one message to the sink (trailing line ends are dropped, an empty message is not sent).
void WriteMidiDiagnostic(std::string_view message);
} // namespace NV::Platform::Midi
