#include "FirmwareUpdater/ProgramRun.h"

#include "FirmwareUpdater/ApplicationStartup.h"
#include "Platform/Midi/MidiDiagnostics.h"
#include "Platform/Midi/MidiDriver.h"
#include "Platform/NamedMutex.h"
#include "Utilities/Storage/DebugConsole.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// The MIDI libraries' own messages are the developer's: they go where the debug switches send
// the framework's debug stream.
void WriteToDebugStream(std::string_view message)
{
    *NV::DebugConsole::Instance().mActiveStream << message << '\n' << std::flush;
}
} // namespace

NVRESULT StartUpdateProcessor(NV::RCPtr<LUpdateProcessor>& processor, const NV::StringT<wchar_t, char>& commandLine)
{
    if (!processor)
        processor = NV::MakeRC<LUpdateProcessor>();
    const NVRESULT result = processor->Initialize(commandLine);
    if (result >= 0)
        processor->SetModeFlag(true);
    return result;
}

int RunProgram(const NV::StringT<wchar_t, char>& commandLine, std::ostream& errors, NV::RCPtr<LUpdateProcessor> processor)
{
    std::unique_ptr<NV::Platform::NamedMutex> instanceLock;
    // The debug-log switches are read before anything else can write to the streams.
    NV::DebugConsole::Instance().Configure(commandLine.ToCharString().GetBuffer());
    NV::Platform::Midi::SetMidiDiagnosticsSink(&WriteToDebugStream);
    const auto startUp = [&]() -> int
    {
        // Two runs that both talk to one device mix their transfers into one flash; whichever
        // comes second steps aside before it opens anything. Until the hand-over to the running
        // window exists, stepping aside is all it does.
        instanceLock = std::make_unique<NV::Platform::NamedMutex>(std::string(kApplicationId) + "Prevent");
        switch (instanceLock->TryLock())
        {
        case NV::Platform::NamedMutex::Result::Acquired:
            break;
        case NV::Platform::NamedMutex::Result::HeldByOther:
            errors << "FirmwareUpdater: another FirmwareUpdater is running; this one ends without touching "
                      "the device.\n";
            return 0;
        case NV::Platform::NamedMutex::Result::Failed:
            errors << "FirmwareUpdater: cannot take the single-instance lock " << instanceLock->GetPath()
                   << ": " << std::strerror(errno) << "\n";
            return kStartupFailureExitStatus;
        }
        return RunApplicationStartup([&] { return StartUpdateProcessor(processor, commandLine); }, errors);
    };
    const int status = startUp();
    // Without a working MIDI system the device simply is not found; the user is told why, in
    // one line, whatever the run asked for.
    const std::string reason = NV::Platform::Midi::GetMidiSystemUnavailableReason();
    if (!reason.empty())
        errors << "FirmwareUpdater: " << reason << '\n';
    // The MIDI connections close while the process ends, after the debug-log record is gone;
    // what the libraries say then goes to the debugger output.
    NV::Platform::Midi::SetMidiDiagnosticsSink(nullptr);
    return status;
}
