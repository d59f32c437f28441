#include "FirmwareUpdater/ProgramRun.h"

#include "Application/LRootWindow.h"
#include "Application/LSecondInstanceListener.h"
#include "Application/LSplashWindow.h"
#include "Application/OSWindow.h"
#include "FirmwareUpdater/ApplicationStartup.h"
#include "FirmwareUpdater/LApplication.h"
#include "FirmwareUpdater/SecondStart.h"
#include "Platform/Graphics/DecodeAhead.h"
#include "Platform/InstanceHandover.h"
#include "Platform/MachineLock.h"
#include "Platform/Midi/MidiDiagnostics.h"
#include "Platform/Midi/MidiDriver.h"
#include "Platform/NamedMutex.h"
#include "Platform/UserLanguage.h"
#include "Utilities/Storage/DebugConsole.h"
#include "Utilities/Storage/UtfConversion.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

namespace
{
// The line numbers that this file's error texts name. They are part of each text as callers
// and logs know it, not lines of this file, so each is given a name once here.
namespace ProgramRunLine
{
constexpr int kCreateMainWindow = 361;
constexpr int kCreateRootControl = 362;
constexpr int kLoadApplication = 169;
} // namespace ProgramRunLine

// The MIDI libraries' own messages are the developer's: they go where the debug switches send
// the framework's debug stream.
void WriteToDebugStream(std::string_view message)
{
    *NV::DebugConsole::Instance().mActiveStream << message << '\n' << std::flush;
}

// What a run says when another one holds the device or the session's lock: it ends at once.
constexpr const char* kSteppingAsideLine =
    "FirmwareUpdater: another FirmwareUpdater is running; this one ends without touching the device.\n";

// The machine-wide lock of the device: its port's name within the MIDI system that carries it,
// so that runs on two separate JACK servers never stand in each other's way.
std::string DeviceLockName()
{
    return "Tervo Instruments FirmwareUpdater: " + NV::EncodeSystemBytes(LUpdateProcessor::kDevicePortName) +
           " on " + NV::Platform::Midi::GetMidiPortScope();
}

// The picture shown while the program starts, when the program carries one.
constexpr const wchar_t* kSplashImageName = L"Splash.png";

// The main window: created from its descriptor, its root control built, shown, the splash taken
// down, and the application's loop run until the window is closed. While the window is there, a
// second start of the program is handed over to it (only by the run that holds the lock).
void RunMainWindow(LApplication& application, std::unique_ptr<NV::LSplashWindow>& splash,
                   const NV::Platform::NamedMutex* instanceLock)
{
    // The renderer is installed by whoever makes the window (the work ahead, which may still be
    // under way and holds the user-interface thread until TakeMainWindow joins it).
    NV::ThrowIfFailed(application.TakeMainWindow(), "NV::MFCFrameworkApp<class LApplication>::Run",
                      "NVFramework/Application/MFCFrameworkApp.h", ProgramRunLine::kCreateMainWindow);
    const NV::RCPtr<NV::LRootWindow> mainWindow = application.GetRootWindow(0);
    NV::ThrowIfFailed(mainWindow ? mainWindow->CreateRootControl(application.GetMainControlName()) : E_FAIL,
                      "NV::MFCFrameworkApp<class LApplication>::Run",
                      "NVFramework/Application/MFCFrameworkApp.h", ProgramRunLine::kCreateRootControl);
    if (NV::IWindowOSServices* const window = mainWindow->GetOSServices())
    {
        window->Show(NV::OSWindow::SW_SHOW);
        window->Redraw();
    }
    // Images decoded ahead that the window did not show (a skin of other images) are let go.
    NV::Platform::DropDecodedAhead();
    NV::StopSplash(splash);
    std::unique_ptr<NV::LSecondInstanceListener> listener;
    if (instanceLock != nullptr && instanceLock->IsLocked())
    {
        listener = std::make_unique<NV::LSecondInstanceListener>(
            NV::Platform::GetHandoverSocketPath(instanceLock->GetPath()));
        // Without it a second start opens a window of its own; the run goes on either way.
        if (!listener->Start(application))
            listener.reset();
    }
    application.Run();
}
} // namespace

int RunProgram(const NV::StringT<wchar_t, char>& commandLine, std::ostream& errors)
{
    // Declared first, so that it goes last: the application's shut-down may still talk to the
    // device.
    std::unique_ptr<NV::Platform::MachineLock> deviceLock;
    std::unique_ptr<NV::Platform::NamedMutex> instanceLock;
    NV::RCPtr<NV::LControlFactory> factory;
    NV::RCPtr<NV::LStringTable> stringTable;
    NV::RCPtr<LApplication> application;
    std::unique_ptr<NV::LSplashWindow> splash;
    // The debug-log switches are read before anything else can write to the streams.
    NV::DebugConsole::Instance().Configure(NV::EncodeSystemBytes(commandLine.GetBuffer()));
    NV::Platform::Midi::SetMidiDiagnosticsSink(&WriteToDebugStream);
    const auto startUp = [&]() -> int
    {
        // Two runs that both talk to one device mix their transfers into one flash; whichever
        // comes second hands its command line to the first one's window, or steps aside before it
        // opens anything when that run has no window and this one is unattended.
        instanceLock = std::make_unique<NV::Platform::NamedMutex>(std::string(kApplicationId) + "Prevent");
        switch (instanceLock->TryLock())
        {
        case NV::Platform::NamedMutex::Result::Acquired:
            break;
        case NV::Platform::NamedMutex::Result::HeldByOther:
            switch (HandOverSecondStart(instanceLock->GetPath(), commandLine))
            {
            case SecondStartOutcome::HandedOver:
                return 0;
            case SecondStartOutcome::StepAside:
                errors << kSteppingAsideLine;
                return 0;
            case SecondStartOutcome::StartNormally:
                instanceLock.reset();
                break;
            }
            break;
        case NV::Platform::NamedMutex::Result::Failed:
            errors << "FirmwareUpdater: cannot take the single-instance lock " << instanceLock->GetPath()
                   << ": " << std::strerror(errno) << "\n";
            return kStartupFailureExitStatus;
        }
        // The lock above is the login session's and serves the hand-over to a window; runs of
        // other sessions, users or runtime folders do not see it, and a start for the window goes
        // on past it. The device is guarded for the whole machine, from before the first
        // message to it until after the run's last, whatever the run asked for.
        deviceLock = std::make_unique<NV::Platform::MachineLock>(DeviceLockName());
        switch (deviceLock->TryLock())
        {
        case NV::Platform::MachineLock::Result::Acquired:
            break;
        case NV::Platform::MachineLock::Result::HeldByOther:
            errors << kSteppingAsideLine;
            return 0;
        case NV::Platform::MachineLock::Result::Failed:
            errors << "FirmwareUpdater: cannot take the device's lock: " << std::strerror(errno) << "\n";
            return kStartupFailureExitStatus;
        }
        // Every run looks for the device: the MIDI system's connection is made while the
        // start-up goes on. (The JACK client is opened without starting a server, so that
        // thread never forks the process.)
        NV::Platform::Midi::PrepareMidiAhead();
        // The bar of the splash moves when it is drawn, between the steps.
        const auto refreshSplash = [&]
        {
            if (splash)
                splash->Refresh();
        };
        StartupSteps steps;
        steps.runWindow = [&]
        {
            RunMainWindow(*application, splash, instanceLock.get());
        };
        steps.stringTable = [&]() -> const NV::LStringTable*
        {
            return stringTable.Get();
        };
        steps.stopSplash = [&]
        {
            NV::StopSplash(splash);
        };
        return RunApplicationStartup(
            [&]
            {
                splash = NV::StartSplash(kSplashImageName);
                const std::uint32_t language = NV::Platform::GetUserInterfaceLanguage();
                NV::ApplicationPlatform::SetLanguageId(static_cast<std::int32_t>(language));
                factory = NV::LControlFactory::Create(NV::ApplicationPlatform::GetProductName());
                refreshSplash();
                NV::ThrowIfFailed(factory->LoadApplication(L"::", language),
                                  "NV::MFCFrameworkApp<class LApplication>::InitApplication",
                                  "NVFramework/Application/MFCFrameworkApp.h",
                                  ProgramRunLine::kLoadApplication);
                stringTable = NV::LControlFactory::GetFrameworkStringTable();
                refreshSplash();
                // The display library is loaded with the message loop's start, next. Loading a
                // library holds back every thread the process starts meanwhile, and the JACK
                // library starts its own while it connects: the connection begun ahead comes
                // first, so that the device is asked as early as it can be.
                NV::Platform::Midi::WaitForMidiAhead();
                application = NV::MakeRC<LApplication>(factory, stringTable, commandLine);
                refreshSplash();
                const NVRESULT result = application->RunApplicationStartup();
                refreshSplash();
                return result;
            },
            steps);
    };
    const int status = startUp();
    NV::StopSplash(splash);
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
