#pragma once
// A JACK client of its own with one MIDI output port, for the emulated device and the tests that
// play a device over JACK. Messages queued by Send leave whole, in order, in the next periods
// that have room for them. Unlike an output whose ring buffer is freed while the client may still
// be running its period, the client here is deactivated before anything it reads goes away, so
// closing the port while a loaded machine delays the periods is safe.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
class LJackFrameOutput
{
public:
    // Opens the client (never starting a server) with one output port of that name, and
    // activates it. Null when the server does not answer or refuses the client or the port.
    static std::unique_ptr<LJackFrameOutput> Open(const std::string& clientName, const std::string& portName);
    // Deactivates the client (no period runs afterwards) and closes it; messages still queued are
    // dropped.
    ~LJackFrameOutput();
    LJackFrameOutput(const LJackFrameOutput&) = delete;
    LJackFrameOutput& operator=(const LJackFrameOutput&) = delete;

    // Queues one complete message; false for an empty one.
    bool Send(const std::vector<std::uint8_t>& message);
    bool Send(const std::uint8_t* bytes, std::size_t size);

    // The full name of the output port ("client:port").
    std::string GetPortName() const;

private:
    LJackFrameOutput() = default;
    static int Process(std::uint32_t frames, void* arg);

    struct State;
    std::unique_ptr<State> mState;
};
} // namespace TestSupport
