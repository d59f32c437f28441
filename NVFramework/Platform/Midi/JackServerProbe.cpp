#include "Platform/Midi/JackServerProbe.h"

#include "Platform/DebugOutput.h"
#include "Platform/Midi/MidiDiagnostics.h"

#include <jack/jack.h>

#include <mutex>

namespace NV::Platform::Midi
{
namespace
{
// Called by the JACK library on any of its threads: nothing may escape into its frames, so a
// sink that raises (or a message without memory to copy it) loses that message only.
void ForwardJackMessage(const char* message) noexcept
{
    try
    {
        if (message)
            WriteMidiDiagnostic(message);
    }
    catch (...)
    {
        WriteCaughtException("the JACK library's message callback");
    }
}
} // namespace

void RouteJackLibraryOutput()
{
    static std::once_flag routed;
    std::call_once(routed,
                   []
                   {
                       jack_set_error_function(&ForwardJackMessage);
                       jack_set_info_function(&ForwardJackMessage);
                   });
}
} // namespace NV::Platform::Midi
