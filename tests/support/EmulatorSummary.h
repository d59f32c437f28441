#pragma once
// The emulator program's summary (--summary) of what an update left in its flash. It comes on
// the program's way out, after its JACK client has closed, which a loaded machine can delay by
// seconds: a test reads it only once the program has written it or ended, never after a fixed
// time.
#include "tests/support/LChildProcess.h"

#include <cstdint>
#include <string>

namespace TestSupport
{
// The summary's last line.
inline constexpr const char* kEmulatorSummaryEnd = "flash digest: ";
// Reached only by an emulator that hangs on its way out.
inline constexpr std::uint32_t kEmulatorExitHangMs = 120000;

// Ends the emulator program and returns its whole log, the summary included when it wrote one.
inline std::string StopEmulatorForSummary(LChildProcess& emulator)
{
    return emulator.StopForLastWords(kEmulatorSummaryEnd, kEmulatorExitHangMs);
}
} // namespace TestSupport
