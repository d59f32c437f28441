#pragma once
// A JACK client of its own with one MIDI input port, for the emulated device and the tests that
// play a device over JACK: every complete message goes to the receiver, on JACK's process thread,
// with the time at which it arrived on the wire, taken from its frame time (the period's first
// frame plus the event's offset in it), not from the moment the callback runs. Times count in
// microseconds from the client's first period and never wrap. A System Exclusive message that
// arrives in pieces is joined and stamped with its first piece's time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
class LJackFrameInput
{
public:
    using Receiver = std::function<void(const std::vector<std::uint8_t>& message, std::uint64_t arrivalUs)>;

    // Opens the client (never starting a server) with one input port of that name, and
    // activates it. Null when the server does not answer or refuses the client or the port.
    static std::unique_ptr<LJackFrameInput> Open(const std::string& clientName, const std::string& portName,
                                                 Receiver receiver);
    // Deactivates the client (the receiver is never called afterwards) and closes it.
    ~LJackFrameInput();
    LJackFrameInput(const LJackFrameInput&) = delete;
    LJackFrameInput& operator=(const LJackFrameInput&) = delete;

    // The full name of the input port ("client:port").
    std::string GetPortName() const;

private:
    LJackFrameInput() = default;
    static int Process(std::uint32_t frames, void* arg);

    struct State;
    std::unique_ptr<State> mState;
};
} // namespace TestSupport
