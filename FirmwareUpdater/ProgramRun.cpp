#include "FirmwareUpdater/ProgramRun.h"

#include "Application/LRootWindow.h"
#include "Application/OSWindow.h"
#include "FirmwareUpdater/ApplicationStartup.h"
#include "Renderer/Gdi/LGDIRenderer.h"
#include "FirmwareUpdater/LApplication.h"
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

// The descriptor's texts are chosen for the user's language; English until the entry reads it.
constexpr std::uint32_t kDefaultLanguage = 0x0409;

// The main window: created from its descriptor, its root control built, shown, and the
// application's loop run until the window is closed.
void RunMainWindow(LApplication& application)
{
    NV::LGDIRenderer::Install();
    NV::ThrowIfFailed(application.CreateMainWindow(application.GetRendererType()),
                      "NV::MFCFrameworkApp<class LApplication>::Run", "NVFramework/Application/MFCFrameworkApp.h", 361);
    const NV::RCPtr<NV::LRootWindow> mainWindow = application.GetRootWindow(0);
    NV::ThrowIfFailed(mainWindow ? mainWindow->CreateRootControl(application.GetMainControlName()) : E_FAIL,
                      "NV::MFCFrameworkApp<class LApplication>::Run", "NVFramework/Application/MFCFrameworkApp.h", 362);
    if (NV::IWindowOSServices* const window = mainWindow->GetOSServices())
    {
        window->Show(NV::OSWindow::SW_SHOW);
        window->Redraw();
    }
    application.Run();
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
    NV::RCPtr<NV::LControlFactory> factory;
    NV::RCPtr<LApplication> application;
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
        return RunApplicationStartup(
            [&]
            {
                factory = NV::LControlFactory::Create(NV::ApplicationPlatform::GetProductName());
                NV::ThrowIfFailed(factory->LoadApplication(L"::", kDefaultLanguage),
                                  "NV::MFCFrameworkApp<class LApplication>::InitApplication",
                                  "NVFramework/Application/MFCFrameworkApp.h", 169);
                application = NV::MakeRC<LApplication>(factory, NV::LControlFactory::GetFrameworkStringTable(),
                                                       commandLine);
                if (processor)
                    application->SetUpdateProcessor(processor);
                return application->RunApplicationStartup();
            },
            errors, [&] { RunMainWindow(*application); });
    };
    const int status = startUp();
    if (application)
    {
        application->Shutdown();
        application = nullptr;
    }
    factory = nullptr;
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
