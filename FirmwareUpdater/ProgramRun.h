#pragma once
// The program's run around its start-up: the debug-log switches, the single-instance lock, the
// start-up of the update processor from the command line, and the one line that says why no MIDI
// system could be reached. The unattended modes end here with the exit status they ask for.
#include "FirmwareUpdater/Panel/Engine/LUpdateProcessor.h"
#include "ObjectBase/RCPtr.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/StringT.h"

#include <ostream>

// The application's identifier: window class, profile section and, with "Prevent", the name of
// the single-instance mutex.
inline constexpr const char* kApplicationId = "Tervo Instruments_DEVICE_FAMILY_NAME_String_FirmwareUpdater";

// Creates the processor when there is none, hands it the command line and, when that succeeds,
// turns its always-update option on, so that inside the window an update is always offered.
// The processor's result, negative ones (the quiet codes of an unattended run among them)
// unchanged.
NVRESULT StartUpdateProcessor(NV::RCPtr<LUpdateProcessor>& processor, const NV::StringT<wchar_t, char>& commandLine);

// The whole start-up; returns the process exit status. It first takes the single-instance lock,
// before anything can open a MIDI port: while another run holds it, this one ends at once with
// one line on `errors` and status 0, never talking to the device. `processor`, when given, is
// the one to start (tests hand in one over an emulated device).
int RunProgram(const NV::StringT<wchar_t, char>& commandLine, std::ostream& errors,
               NV::RCPtr<LUpdateProcessor> processor = NV::RCPtr<LUpdateProcessor>());
