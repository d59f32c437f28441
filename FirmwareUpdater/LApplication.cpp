#include "FirmwareUpdater/LApplication.h"

#include "FirmwareUpdater/ApplicationStartup.h"
#include "Platform/Midi/MidiDiagnostics.h"
#include "Platform/Midi/MidiDriver.h"
#include "Platform/NamedMutex.h"
#include "Utilities/Storage/DebugConsole.h"

#include <cerrno>
#include <cstring>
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

LApplication::LApplication() = default;

LApplication::~LApplication() = default;

LApplication::LApplication(const NV::RCPtr<LUpdateProcessor>& processor) : mProcessor(processor) {}

NVRESULT LApplication::Initialize(const WString& commandLine)
{
    if (!mProcessor)
        mProcessor = NV::MakeRC<LUpdateProcessor>();
    const NVRESULT result = mProcessor->Initialize(commandLine);
    if (result >= 0)
        mProcessor->SetModeFlag(true);
    return result;
}

int LApplication::Run(const WString& commandLine, std::ostream& errors)
{
    // The debug-log switches are read before anything else can write to the streams.
    NV::DebugConsole::Instance().Configure(commandLine.ToCharString().GetBuffer());
    NV::Platform::Midi::SetMidiDiagnosticsSink(&WriteToDebugStream);
    const auto startUp = [&]() -> int
    {
        // Two runs that both talk to one device mix their transfers into one flash; whichever
        // comes second steps aside before it opens anything. Until the hand-over to the running
        // window exists, stepping aside is all it does.
        mInstanceLock = std::make_unique<NV::Platform::NamedMutex>(std::string(kApplicationId) + "Prevent");
        switch (mInstanceLock->TryLock())
        {
        case NV::Platform::NamedMutex::Result::Acquired:
            break;
        case NV::Platform::NamedMutex::Result::HeldByOther:
            errors << "FirmwareUpdater: another FirmwareUpdater is running; this one ends without touching "
                      "the device.\n";
            return 0;
        case NV::Platform::NamedMutex::Result::Failed:
            errors << "FirmwareUpdater: cannot take the single-instance lock " << mInstanceLock->GetPath()
                   << ": " << std::strerror(errno) << "\n";
            return kStartupFailureExitStatus;
        }
        return RunApplicationStartup([this, &commandLine] { return Initialize(commandLine); }, errors);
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
