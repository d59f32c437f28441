#pragma once
// The waits of the MIDI service, in one place. These are the production values; a test
// shortens them on the service instance it uses (LWinmmMidiComm::SetSendTimeout), so nothing
// here has to be waited out in full.
#include "Platform/NVResult.h"

namespace NV
{
// How long a send waits for the port's previous long message to leave, and then for its own.
inline constexpr NVDWORD kMidiSendDoneTimeoutMs = 10000;
} // namespace NV
