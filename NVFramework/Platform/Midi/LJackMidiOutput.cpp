#include "Platform/Midi/LJackMidiOutput.h"

#include "Platform/Midi/MidiDiagnostics.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace NV::Platform::Midi
{
namespace
{
// Room for many SysEx messages of the protocol's size; a full buffer makes the sender wait.
constexpr std::size_t kRingBytes = 16384;
// Each message is stored as its length followed by its bytes.
using RecordLength = std::uint32_t;
// How long a sender waits for room, and a close for the queued messages to leave.
constexpr auto kDrainLimit = std::chrono::milliseconds(1000);
constexpr auto kPollStep = std::chrono::microseconds(500);
} // namespace

// What the process thread reads. It lives until the client is closed.
struct LJackMidiOutput::Shared
{
    jack_client_t* client = nullptr;
    jack_port_t* port = nullptr;
    jack_ringbuffer_t* ring = nullptr;
    // Completed process calls; the sender counts periods with it.
    std::atomic<std::uint64_t> cycles{0};
    // Set when the server shuts the client down: nothing leaves any more.
    std::atomic<bool> serverGone{false};
    // Messages that no period could carry (larger than the port's buffer).
    std::atomic<std::uint32_t> dropped{0};

    ~Shared()
    {
        if (client)
        {
            // After jack_deactivate returns the process thread never calls in again; only then
            // may the ring buffer go.
            jack_deactivate(client);
            jack_client_close(client);
        }
        if (ring)
            jack_ringbuffer_free(ring);
    }

    // Runs on JACK's process thread: moves whole messages from the ring buffer into the port's
    // buffer for this period, in order, as far as the port's buffer takes them.
    static int Process(jack_nframes_t frames, void* arg)
    {
        auto* shared = static_cast<Shared*>(arg);
        void* buffer = jack_port_get_buffer(shared->port, frames);
        jack_midi_clear_buffer(buffer);
        bool wroteAny = false;
        RecordLength length = 0;
        while (jack_ringbuffer_peek(shared->ring, reinterpret_cast<char*>(&length), sizeof length) ==
                   sizeof length &&
               jack_ringbuffer_read_space(shared->ring) >= sizeof length + length)
        {
            jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, length);
            if (!event)
            {
                if (wroteAny)
                    break; // the rest leaves in the next period
                // Not even an empty buffer takes it: it can never leave.
                jack_ringbuffer_read_advance(shared->ring, sizeof length + length);
                shared->dropped.fetch_add(1, std::memory_order_relaxed);
                continue;
            }
            jack_ringbuffer_read_advance(shared->ring, sizeof length);
            jack_ringbuffer_read(shared->ring, reinterpret_cast<char*>(event), length);
            wroteAny = true;
        }
        shared->cycles.fetch_add(1, std::memory_order_release);
        return 0;
    }

    static void OnShutdown(void* arg) { static_cast<Shared*>(arg)->serverGone = true; }

    // Waits until the process thread has completed `periods` more calls; false on the limit
    // or when the server has gone.
    bool WaitForPeriods(std::uint64_t periods, std::chrono::steady_clock::duration limit) const
    {
        const std::uint64_t target = cycles.load(std::memory_order_acquire) + periods;
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (cycles.load(std::memory_order_acquire) < target)
        {
            if (serverGone || std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(kPollStep);
        }
        return true;
    }
};

LJackMidiOutput::LJackMidiOutput(std::string portName, std::function<bool()> isPresent, MidiCallback callback,
                                 void* instance)
    : LMidiOutputQueue(callback, instance), mPortName(std::move(portName)), mIsPresent(std::move(isPresent))
{
}

LJackMidiOutput::~LJackMidiOutput()
{
    Shutdown();
    Close();
}

MidiResult LJackMidiOutput::Open(const std::string& clientName, std::uint32_t settleLimitMs)
{
    std::lock_guard held(mLock);
    auto shared = std::make_unique<Shared>();
    jack_status_t status{};
    shared->client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (!shared->client)
        return MMSYSERR_NODRIVER;
    if (!jack_port_by_name(shared->client, mPortName.c_str()))
        return MMSYSERR_NODRIVER;
    shared->port = jack_port_register(shared->client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    shared->ring = jack_ringbuffer_create(kRingBytes);
    if (!shared->port || !shared->ring)
        return MMSYSERR_NOMEM;
    jack_set_process_callback(shared->client, &Shared::Process, shared.get());
    jack_on_shutdown(shared->client, &Shared::OnShutdown, shared.get());
    if (jack_activate(shared->client) != 0)
        return MMSYSERR_ALLOCATED;
    const int connected = jack_connect(shared->client, jack_port_name(shared->port), mPortName.c_str());
    if (connected != 0 && connected != EEXIST)
        return MMSYSERR_ALLOCATED;
    // The server makes the connection part of its graph from a later period on; a message sent
    // before that is lost. Two whole periods after the connection was made, it carries.
    if (!shared->WaitForPeriods(2, std::chrono::milliseconds(settleLimitMs)))
        WriteMidiDiagnostic("JACK output: the connection to " + mPortName + " did not settle in time");
    mShared = std::move(shared);
    return MMSYSERR_NOERROR;
}

bool LJackMidiOutput::IsPresent()
{
    {
        std::lock_guard held(mLock);
        if (!mShared || mShared->serverGone)
            return false;
    }
    return mIsPresent();
}

MidiResult LJackMidiOutput::Transmit(const std::uint8_t* bytes, std::size_t count)
{
    std::lock_guard held(mLock);
    if (!mShared)
        return MMSYSERR_INVALHANDLE;
    const std::size_t needed = sizeof(RecordLength) + count;
    if (count == 0 || needed >= kRingBytes)
        return MMSYSERR_INVALPARAM;
    const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
    while (jack_ringbuffer_write_space(mShared->ring) < needed)
    {
        if (mShared->serverGone || std::chrono::steady_clock::now() >= deadline)
            return MMSYSERR_ERROR;
        std::this_thread::sleep_for(kPollStep);
    }
    if (mShared->serverGone)
        return MMSYSERR_ERROR;
    // One write, so the process thread sees the whole record or none of it.
    std::vector<char> record(needed);
    const auto length = static_cast<RecordLength>(count);
    std::memcpy(record.data(), &length, sizeof length);
    std::memcpy(record.data() + sizeof length, bytes, count);
    jack_ringbuffer_write(mShared->ring, record.data(), record.size());
    return MMSYSERR_NOERROR;
}

void LJackMidiOutput::Close()
{
    std::unique_ptr<Shared> shared;
    {
        std::lock_guard held(mLock);
        shared = std::move(mShared);
    }
    if (!shared)
        return;
    // What was handed over leaves before the client goes: until the ring buffer is empty, then
    // until the period that took the last message has ended (the device's side reads it within
    // that period).
    const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
    while (jack_ringbuffer_read_space(shared->ring) > 0 && !shared->serverGone &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kPollStep);
    shared->WaitForPeriods(2, kDrainLimit);
    if (const std::uint32_t dropped = shared->dropped.load())
        WriteMidiDiagnostic("JACK output: " + std::to_string(dropped) + " message(s) too large for a period were dropped");
    shared.reset(); // deactivates and closes the client, then frees the ring buffer
}
} // namespace NV::Platform::Midi
