/*
 * Lists the system's MIDI input and output device names through the capture and render port
 * classes. It also fills a parallel array with one zero per name.
 */
#include "Midi/LMidiCommInterface.h"

#include "Midi/LWinmmMidiCapturePort.h"
#include "Midi/LWinmmMidiRenderPort.h"

namespace NV
{
namespace
{
void ResizeParallel(IArray<std::int32_t>& parallel, std::uint32_t count)
{
    // Clearing first drops stale entries, and every new slot is zeroed, so three names give {0, 0,
    // 0}.
    parallel.Clear();
    parallel.SetCount(count);
    for (std::uint32_t i = 0; i < count; ++i)
        *parallel.GetAt(i) = 0;
}
} // namespace

NVRESULT LMidiCommInterface::GetInputPortNames(StringArrayT<wchar_t, char>& names,
                                               IArray<std::int32_t>& parallel)
{
    const NVRESULT result = LWinmmMidiCapturePort::GetDeviceNames(names);
    // Sized from the names even after a failed query, so both arrays always end with equal counts.
    ResizeParallel(parallel, names.GetCount());
    return result;
}

NVRESULT LMidiCommInterface::GetOutputPortNames(StringArrayT<wchar_t, char>& names,
                                                IArray<std::int32_t>& parallel)
{
    const NVRESULT result = LWinmmMidiRenderPort::GetDeviceNames(names);
    ResizeParallel(parallel, names.GetCount());
    return result;
}
} // namespace NV
