#pragma once
// The program's start-up around the application's own initialisation: it reads the result code,
// ends quietly for the framework's quiet codes (an unattended run that is done, with the exit
// status the command line asked for), raises any other failure and turns every start-up failure
// into the framework's start-up error text. Without a display the text goes to standard error.
#include "Platform/NVResult.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>
#include <functional>
#include <ostream>

// Status of a program whose start-up failed: no unattended run reports success after it, and
// the update-mode status codes (1 to 5) keep their meaning.
inline constexpr int kStartupFailureExitStatus = 70;

// The framework's status codes that end start-up without raising an error.
bool IsQuietStartupResult(NVRESULT code);

// "STARTUP_ERROR" and "STARTUP_ERROR_CAPTION" from the framework's string table, or their
// English defaults.
void GetStartupErrorTexts(NV::StringT<wchar_t, char>& message, NV::StringT<wchar_t, char>& caption);

// Runs `initialize`; when it succeeds, `runWindow` (the main window until it is closed). Returns
// the process exit status: the status set during start-up, also when start-up ends quietly
// without a window (the framework's quiet codes), or kStartupFailureExitStatus when start-up or
// the window's creation failed; `errors` then receives the start-up error text.
int RunApplicationStartup(const std::function<NVRESULT()>& initialize, std::ostream& errors,
                          const std::function<void()>& runWindow = {});
