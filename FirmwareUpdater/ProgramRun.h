#pragma once
// The program's run around its start-up: the debug-log switches, the single-instance lock, the
// application's start-up (which starts the update processor from the command line) and the main
// window, and the one line that says why no MIDI system could be reached. The unattended modes
// end here with the exit status they ask for.
#include "Utilities/Storage/StringT.h"

#include <ostream>

// The application's identifier: window class, profile section and, with "Prevent", the name of
// the single-instance mutex.
inline constexpr const char* kApplicationId = "Tervo Instruments_DEVICE_FAMILY_NAME_String_FirmwareUpdater";

// The whole start-up; returns the process exit status. It first takes the single-instance lock,
// before anything can open a MIDI port: while another run holds it, this one ends at once with
// one line on `errors` and status 0, never talking to the device.
int RunProgram(const NV::StringT<wchar_t, char>& commandLine, std::ostream& errors);
