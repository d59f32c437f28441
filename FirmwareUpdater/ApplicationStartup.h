#pragma once
// The program's start-up around the application's own initialisation: it reads the result code,
// ends quietly for the framework's quiet codes (an unattended run that is done, with the exit
// status the command line asked for), raises any other failure and turns every start-up failure
// into the start-up error box (on the display when there is one, else on standard error).
#include "Platform/NVResult.h"
#include "Settings/LStringTable.h"

#include <cstdint>
#include <functional>

// Status of a program whose start-up failed: no unattended run reports success after it, and
// the update-mode status codes (1 to 5) keep their meaning.
inline constexpr int kStartupFailureExitStatus = 70;

// The framework's status codes that end start-up without raising an error.
bool IsQuietStartupResult(NVRESULT code);

struct StartupSteps
{
    // The main window until it is closed.
    std::function<void()> runWindow;
    // The program's string table once it holds one (null before), for the error box's texts.
    std::function<const NV::LStringTable*()> stringTable;
    // Takes the splash down before the run ends without a window or shows the error box.
    std::function<void()> stopSplash;
};

// Runs `initialize`; when it succeeds, the window step. Returns the process exit status: the
// status set during start-up, also when start-up ends quietly without a window (the framework's
// quiet codes), or kStartupFailureExitStatus after the error box when start-up or the window's
// creation failed.
int RunApplicationStartup(const std::function<NVRESULT()>& initialize, const StartupSteps& steps = {});
