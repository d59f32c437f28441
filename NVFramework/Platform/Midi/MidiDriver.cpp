/*
 * One mutex guards the choice of process driver: a driver set by SetMidiDriver takes precedence,
 * else the real back end is created on first use and kept even while another is selected. The file
 * also holds helpers that every back end shares: the guarded callback call, short-message lengths
 * and the header check.
 */
#include "Platform/Midi/MidiDriver.h"

#include "Platform/DebugOutput.h"
#include "Platform/Midi/LRtMidiDriver.h"

#include <mutex>
#include <unistd.h>

namespace NV::Platform::Midi
{
namespace
{
std::mutex gDriverLock;
std::shared_ptr<IMidiDriver> gSelected;
std::shared_ptr<IMidiDriver> gReal;
} // namespace

std::shared_ptr<IMidiDriver> GetMidiDriver()
{
    std::lock_guard lock(gDriverLock);
    if (gSelected)
        return gSelected;
    if (!gReal)
        gReal = std::make_shared<LRtMidiDriver>();
    return gReal;
}

void SetMidiDriver(std::shared_ptr<IMidiDriver> driver)
{
    std::lock_guard lock(gDriverLock);
    gSelected = std::move(driver);
}

std::string GetMidiSystemUnavailableReason()
{
    std::shared_ptr<IMidiDriver> driver;
    {
        std::lock_guard lock(gDriverLock);
        // Reads without creating the real driver, so nothing is opened just to ask.
        driver = gSelected ? gSelected : gReal;
    }
    // Asked outside the lock, so a slow driver does not block selection or GetMidiDriver.
    return driver ? driver->GetUnavailableReason() : std::string();
}

std::string IMidiDriver::GetPortScope()
{
    return "process " + std::to_string(::getpid());
}

void PrepareMidiAhead()
{
    GetMidiDriver()->PrepareAhead();
}

void WaitForMidiAhead()
{
    GetMidiDriver()->WaitAhead();
}

std::string GetMidiPortScope()
{
    return GetMidiDriver()->GetPortScope();
}

void CallMidiCallback(MidiCallback callback, void* instance, const MidiEvent& event) noexcept
{
    if (!callback)
        return;
    try
    {
        callback(instance, event);
    }
    catch (...)
    {
        // Swallowed so the driver thread goes on with its next event.
        WriteCaughtException("a MIDI driver callback");
    }
}

std::uint32_t ShortMessageLength(std::uint8_t status)
{
    // For example, 0x90 (note on) gives 3, 0xC0 (program change) gives 2, while 0xF0, 0xF8 and
    // data bytes below 0x80 give 1.
    if ((status >= 0x80 && status <= 0xBF) || (status >= 0xE0 && status <= 0xEF) || status == 0xF2)
        return 3;
    if ((status >= 0xC0 && status <= 0xDF) || (status >= 0xF1 && status <= 0xF5))
        return 2;
    return 1;
}

MidiResult CheckHeaderToQueue(const MidiHeader& header)
{
    if (!(header.flags & MHDR_PREPARED))
        return MIDIERR_UNPREPARED;
    if (header.flags & MHDR_INQUEUE)
        return MIDIERR_STILLPLAYING;
    if (!header.data || header.bufferLength == 0)
        return MMSYSERR_INVALPARAM;
    return MMSYSERR_NOERROR;
}
} // namespace NV::Platform::Midi
