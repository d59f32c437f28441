#include "Platform/Midi/JackServerProbe.h"

#include "Platform/Midi/MidiDiagnostics.h"

#include <jack/jack.h>

#include <mutex>

namespace NV::Platform::Midi
{
namespace
{
void ForwardJackMessage(const char* message)
{
    if (message)
        WriteMidiDiagnostic(message);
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
