#include "tests/support/LJackFrameOutput.h"

#include "tests/support/JackMidiClient.h"

#include <jack/midiport.h>

#include <cstring>
#include <deque>
#include <mutex>

namespace TestSupport
{
struct LJackFrameOutput::State
{
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    // Filled by Send, emptied by the period; the period never waits for the lock: when a sender
    // holds it, the messages leave one period later.
    std::mutex lock;
    std::deque<std::vector<std::uint8_t>> queue;
};

std::unique_ptr<LJackFrameOutput> LJackFrameOutput::Open(const std::string& clientName,
                                                         const std::string& portName)
{
    std::unique_ptr<LJackFrameOutput> output(new LJackFrameOutput());
    output->mState = std::make_unique<State>();
    State& state = *output->mState;
    if (!OpenJackMidiClient(clientName, portName, false, &LJackFrameOutput::Process, &state, state.client,
                            state.port))
        return nullptr;
    return output;
}

LJackFrameOutput::~LJackFrameOutput()
{
    if (mState)
        CloseJackMidiClient(mState->client);
}

bool LJackFrameOutput::Send(const std::vector<std::uint8_t>& message)
{
    return Send(message.data(), message.size());
}

bool LJackFrameOutput::Send(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return false;
    std::lock_guard held(mState->lock);
    mState->queue.emplace_back(bytes, bytes + size);
    return true;
}

std::string LJackFrameOutput::GetPortName() const
{
    return mState && mState->port ? jack_port_name(mState->port) : std::string();
}

int LJackFrameOutput::Process(std::uint32_t frames, void* arg)
{
    State& state = *static_cast<State*>(arg);
    void* buffer = jack_port_get_buffer(state.port, frames);
    jack_midi_clear_buffer(buffer);
    std::unique_lock held(state.lock, std::try_to_lock);
    if (!held.owns_lock())
        return 0;
    bool first = true;
    while (!state.queue.empty())
    {
        const std::vector<std::uint8_t>& message = state.queue.front();
        jack_midi_data_t* room = jack_midi_event_reserve(buffer, 0, message.size());
        if (!room)
        {
            // A message too long for an empty period would block the queue for good: it is lost.
            if (first)
            {
                state.queue.pop_front();
                continue;
            }
            break; // the next period has room
        }
        std::memcpy(room, message.data(), message.size());
        state.queue.pop_front();
        first = false;
    }
    return 0;
}
} // namespace TestSupport
