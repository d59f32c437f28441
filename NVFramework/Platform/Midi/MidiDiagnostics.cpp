#include "Platform/Midi/MidiDiagnostics.h"

#include "Platform/DebugOutput.h"

#include <atomic>
#include <mutex>
#include <string>

namespace NV::Platform::Midi
{
namespace
{
void ToDebuggerOutput(std::string_view message)
{
    WriteDebuggerOutput(std::string(message) + '\n');
}

std::atomic<MidiDiagnosticsSink> gSink{&ToDebuggerOutput};
// The libraries write from their own threads; the sinks write to streams without locks.
std::mutex gWriteLock;
} // namespace

void SetMidiDiagnosticsSink(MidiDiagnosticsSink sink)
{
    std::lock_guard held(gWriteLock);
    gSink = sink ? sink : &ToDebuggerOutput;
}

void WriteMidiDiagnostic(std::string_view message)
{
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.remove_suffix(1);
    if (message.empty())
        return;
    std::lock_guard held(gWriteLock);
    gSink.load()(message);
}
} // namespace NV::Platform::Midi
