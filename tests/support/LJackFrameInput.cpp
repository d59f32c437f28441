/*
 * Turns JACK MIDI input events into whole messages with arrival times. Open registers Process as
 * the client's process callback, with State as its argument. Each period, Process advances a
 * 64-bit frame count, converts each event's frame to microseconds and hands complete messages to
 * the receiver. A System Exclusive message spread over several events is collected in State until
 * an event ending in 0xF7 arrives.
 */
#include "tests/support/LJackFrameInput.h"

#include "tests/support/JackMidiClient.h"

#include <jack/midiport.h>

namespace TestSupport
{
struct LJackFrameInput::State
{
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    Receiver receiver;
    std::uint32_t rate = 48000;
    // The frame time unwrapped to 64 bits: the first period's frame, and the frames since.
    bool started = false;
    jack_nframes_t lastPeriodFrame = 0;
    std::uint64_t framesSinceStart = 0;
    // A System Exclusive message whose end has not arrived yet, and its first piece's time.
    std::vector<std::uint8_t> pending;
    std::uint64_t pendingUs = 0;
};

std::unique_ptr<LJackFrameInput> LJackFrameInput::Open(const std::string& clientName,
                                                       const std::string& portName, Receiver receiver)
{
    std::unique_ptr<LJackFrameInput> input(new LJackFrameInput());
    input->mState = std::make_unique<State>();
    State& state = *input->mState;
    state.receiver = std::move(receiver);
    // Reserved up front so that appending System Exclusive pieces on the process thread rarely has
    // to allocate; clear keeps this capacity.
    state.pending.reserve(1024);
    if (!OpenJackMidiClient(clientName, portName, true, &LJackFrameInput::Process, &state, state.client,
                            state.port))
        return nullptr;
    state.rate = jack_get_sample_rate(state.client);
    return input;
}

LJackFrameInput::~LJackFrameInput()
{
    if (mState)
        CloseJackMidiClient(mState->client);
}

std::string LJackFrameInput::GetPortName() const
{
    return mState && mState->port ? jack_port_name(mState->port) : std::string();
}

int LJackFrameInput::Process(std::uint32_t frames, void* arg)
{
    State& state = *static_cast<State*>(arg);
    const jack_nframes_t periodFrame = jack_last_frame_time(state.client);
    if (state.started)
        state.framesSinceStart += static_cast<jack_nframes_t>(periodFrame - state.lastPeriodFrame);
    // The first period adds nothing and only sets the base, so all times count from it.
    state.started = true;
    state.lastPeriodFrame = periodFrame;
    void* buffer = jack_port_get_buffer(state.port, frames);
    const jack_nframes_t count = jack_midi_get_event_count(buffer);
    for (jack_nframes_t i = 0; i < count; ++i)
    {
        jack_midi_event_t event{};
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
            continue;
        // Example: at 48000 Hz, an event 96 frames into a period that began 48000 frames after the
        // first gives (48000 + 96) * 1000000 / 48000 = 1002000 µs.
        const std::uint64_t arrivalUs = (state.framesSinceStart + event.time) * 1000000 / state.rate;
        const std::uint8_t* bytes = event.buffer;
        const std::size_t size = event.size;
        try
        {
            // While a System Exclusive message is pending, every event is appended to it as a
            // continuation, whatever its first byte.
            if (!state.pending.empty())
            {
                state.pending.insert(state.pending.end(), bytes, bytes + size);
                if (bytes[size - 1] == 0xF7)
                {
                    state.receiver(state.pending, state.pendingUs);
                    state.pending.clear();
                }
                continue;
            }
            // A start without its end opens a pending message stamped with this piece's time;
            // anything else is complete and goes straight to the receiver.
            if (bytes[0] == 0xF0 && bytes[size - 1] != 0xF7)
            {
                state.pending.assign(bytes, bytes + size);
                state.pendingUs = arrivalUs;
                continue;
            }
            state.receiver(std::vector<std::uint8_t>(bytes, bytes + size), arrivalUs);
        }
        catch (...)
        {
            // Nothing may leave the process thread: the message is lost.
            state.pending.clear();
        }
    }
    return 0;
}
} // namespace TestSupport
