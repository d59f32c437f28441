#pragma once
// The part of an open input device that every back end shares: the queue of System Exclusive
// buffers, start, stop and reset, and the driver thread that delivers what the device sent.
// A back end hands each complete message it receives to Receive, from any thread. Short
// messages go to the callback as MIM_DATA; a System Exclusive message is cut into the queued
// buffers in order, each handed back with MIM_LONGDATA: full while more bytes follow, so the
// piece that ends the message is the one shorter than its buffer or ending in F7. A System
// Exclusive message that does not end in F7 comes back with MIM_LONGERROR in every buffer.
#include "Platform/Midi/MidiDriver.h"

#include <cstddef>
#include <memory>

namespace NV::Platform::Midi
{
// How long the driver thread waits for a free buffer in the middle of a System Exclusive
// message before it drops the rest of the message.
inline constexpr std::uint32_t kSysExBufferWaitMs = 1000;

class LMidiInputQueue : public IMidiInput
{
public:
    LMidiInputQueue(MidiCallback callback, void* instance, std::uint32_t bufferWaitMs = kSysExBufferWaitMs);
    ~LMidiInputQueue() override;

    [[nodiscard]] MidiResult Start() override;
    [[nodiscard]] MidiResult Stop() override;
    [[nodiscard]] MidiResult Reset() override;
    [[nodiscard]] MidiResult PrepareHeader(MidiHeader& header) override;
    [[nodiscard]] MidiResult UnprepareHeader(MidiHeader& header) override;
    [[nodiscard]] MidiResult AddBuffer(MidiHeader& header) override;

    // One complete message from the device; dropped unless input is started.
    void Receive(const std::uint8_t* bytes, std::size_t count);

protected:
    // Ends delivery: hands queued buffers back, reports MIM_CLOSE and ends the driver thread.
    // A back end calls it from its destructor once nothing feeds Receive any more.
    void Shutdown();

private:
    struct State;
    std::shared_ptr<State> mState;
};
} // namespace NV::Platform::Midi
