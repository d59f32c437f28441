#pragma once
// A start of the program while another run holds the single-instance lock. When that run has its
// window, the command line goes over to it and this start ends. When it has none yet (or never
// will, being unattended), an unattended start steps aside, since two updates must never reach
// one device at once; a start for the window goes on as an ordinary one.
#include "Platform/InstanceHandover.h"
#include "Utilities/Storage/StringT.h"

#include <chrono>
#include <string>

enum class SecondStartOutcome
{
    HandedOver,    // the running instance has it: end with 0
    StepAside,     // end with 0 without touching the device
    StartNormally, // go on without the lock
};

// Whether the command line asks for a run that may end without a window (the "-SILENT" switches
// and "-RETURN_UPDATE_MODE_STATUS"), read as the update processor reads it.
bool IsUnattendedCommandLine(const NV::StringT<wchar_t, char>& commandLine);

SecondStartOutcome
HandOverSecondStart(const std::string& lockPath, const NV::StringT<wchar_t, char>& commandLine,
                    std::chrono::milliseconds answerTimeout = NV::Platform::kHandoverAnswerTimeout);
