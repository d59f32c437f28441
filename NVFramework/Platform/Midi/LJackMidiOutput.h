#pragma once
// An output device over JACK, written directly on the JACK client library. The driver's other
// ports go through RtMidi, whose JACK output frees its ring buffer before it closes its client,
// so the client's process thread can still read the freed memory while an output is
// destroyed. Here the order is the safe one: the messages still queued go out first, then the
// client is deactivated (after which its process thread never runs again) and closed, and only
// then is anything freed.
//
// Messages pass from the sending thread to the process thread through a lock-free ring buffer
// and leave at the start of the next processing period. Transmit waits, within a limit, while
// the ring buffer is full; it never drops a message.
#include "Platform/Midi/LMidiOutputQueue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace NV::Platform::Midi
{
class LJackMidiOutput : public LMidiOutputQueue
{
public:
    // portName: the full JACK name of the device's input port ("client:port"). isPresent
    // answers whether the device is still listed.
    LJackMidiOutput(std::string portName, std::function<bool()> isPresent, MidiCallback callback, void* instance);
    ~LJackMidiOutput() override;

    // Opens a client of that name, registers a MIDI output port, connects it to the device and
    // waits (within settleLimitMs) until the connection is part of the server's graph, so the
    // first message is not lost. MMSYSERR_NODRIVER when no server or no such port,
    // MMSYSERR_ALLOCATED when the connection is refused.
    MidiResult Open(const std::string& clientName, std::uint32_t settleLimitMs);

    bool IsPresent() override;

    struct Shared;

protected:
    MidiResult Transmit(const std::uint8_t* bytes, std::size_t count) override;

private:
    // Lets what is queued go out, deactivates and closes the client, then frees its buffers.
    void Close();

    std::string mPortName;
    std::function<bool()> mIsPresent;
    std::mutex mLock;
    std::unique_ptr<Shared> mShared; // guarded by mLock; read by the process thread while active
};
} // namespace NV::Platform::Midi
