#include "Platform/Midi/JackServerProbe.h"

#include "Platform/Midi/MidiDiagnostics.h"

#include <jack/jack.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace NV::Platform::Midi
{
namespace
{
void ForwardJackMessage(const char* message)
{
    if (message)
        WriteMidiDiagnostic(message);
}

// Shared between the caller and the probing thread, which may outlive the caller's wait.
struct ProbeOutcome
{
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool answered = false;
    std::uint32_t periodUs = 0;
};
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

JackServerState ProbeJackServer(const std::string& clientName, std::uint32_t timeoutMs, std::uint32_t& periodUs)
{
    periodUs = 0;
    RouteJackLibraryOutput();
    auto outcome = std::make_shared<ProbeOutcome>();
    try
    {
        std::thread(
            [outcome, clientName]
            {
                jack_status_t status{};
                jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
                std::uint32_t period = 0;
                if (client)
                {
                    const jack_nframes_t rate = jack_get_sample_rate(client);
                    if (rate > 0)
                        period = static_cast<std::uint32_t>(1000000ull * jack_get_buffer_size(client) / rate);
                    jack_client_close(client);
                }
                std::lock_guard held(outcome->lock);
                outcome->done = true;
                outcome->answered = client != nullptr;
                outcome->periodUs = period;
                outcome->finished.notify_all();
            })
            .detach();
    }
    catch (const std::system_error&)
    {
        // No thread for the probe: the server cannot be asked safely, so it counts as absent.
        return JackServerState::NotRunning;
    }
    std::unique_lock held(outcome->lock);
    if (!outcome->finished.wait_for(held, std::chrono::milliseconds(timeoutMs), [&] { return outcome->done; }))
        return JackServerState::Stalled;
    periodUs = outcome->periodUs;
    return outcome->answered ? JackServerState::Answering : JackServerState::NotRunning;
}
} // namespace NV::Platform::Midi
