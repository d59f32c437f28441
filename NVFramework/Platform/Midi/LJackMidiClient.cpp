#include "Platform/Midi/LJackMidiClient.h"

#include "Platform/DebugOutput.h"
#include "Platform/Midi/MidiDiagnostics.h"
#include "Platform/ThreadName.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <thread>

namespace NV::Platform::Midi
{
namespace
{
// Room for many SysEx messages of the protocol's size; a full buffer makes the sender wait.
constexpr std::size_t kRingBytes = 16384;
// Each message is stored as its length, the time it was handed over, and its bytes.
using RecordLength = std::uint32_t;
struct RecordHead
{
    RecordLength length = 0;
    std::uint64_t handedOverUs = 0; // steady clock
};
// Gaps between hand-overs longer than this are kept no longer on the way out: the pauses that
// matter to a device are a few milliseconds, and a longer gap is often the wait for a reply to
// the message before, which includes whatever delay that message met on its way. Kept whole,
// such gaps would pass each delay on to every later message, adding up.
constexpr std::uint64_t kLongestKeptGapUs = 10000;

std::uint64_t SteadyUs()
{
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}
// How long a sender waits for room, and a close for the queued messages to leave.
constexpr auto kDrainLimit = std::chrono::milliseconds(1000);
constexpr auto kPollStep = std::chrono::microseconds(500);
// Whole periods between a connection and the first message that may use it.
constexpr std::uint64_t kSettlePeriods = 2;

std::atomic<std::uint64_t> gClientsOpened{0};
// Until this steady time (microseconds) no output's messages leave, as if the periods came late.
std::atomic<std::uint64_t> gOutputsHeldUntilUs{0};

// Each activation starts the JACK library's process thread anew, under the name of the thread
// that activated the client; it is named for what it is instead.
void NameProcessThread(jack_client_t* client)
{
    pthread_setname_np(jack_client_thread_id(client), FitThreadName("JackProcess").c_str());
}
} // namespace

struct LJackMidiClient::Handle
{
    jack_client_t* client = nullptr;
    // Registered ports that no device uses, disconnected. Guarded by mServerLock.
    std::vector<jack_port_t*> freeOutputs;
    std::vector<jack_port_t*> freeInputs;
};

// The requests waiting for the request thread, shared with it: it may outlive the client while
// a stalled server keeps it inside the JACK library.
struct LJackMidiClient::Requests
{
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::function<void()>> queue;
    std::uint64_t queued = 0;
    std::uint64_t answered = 0;
    bool stop = false;
};

struct LJackMidiClient::Served
{
    // The JACK library's client (for its frame times) and the server's sample rate, set once
    // when the client opens.
    jack_client_t* client = nullptr;
    std::uint32_t sampleRate = 48000;
    std::atomic<bool> serverGone{false};
    // Processing periods completed.
    std::atomic<std::uint64_t> periods{0};
    // The first period from which every connection made so far carries.
    std::atomic<std::uint64_t> settledAt{0};
    // The ports the process thread serves; held by it while it serves them.
    std::mutex portsLock;
    std::vector<Port*> ports;
};

// One port of the client. The process thread reads it while it is on the client's list.
struct LJackMidiClient::Port
{
    jack_port_t* port = nullptr;
    // Inputs: where the messages go. Outputs: null.
    LMidiInputQueue* receiver = nullptr;
    // Outputs: the messages handed over.
    jack_ringbuffer_t* ring = nullptr;
    // Outputs: messages handed over and messages taken out of the ring buffer (carried or
    // dropped), and the period count once the period that carried the last one has ended.
    std::atomic<std::uint64_t> written{0};
    std::atomic<std::uint64_t> taken{0};
    std::atomic<std::uint64_t> carriedBy{0};
    // Outputs: messages that no period could carry (larger than the port's buffer).
    std::atomic<std::uint32_t> dropped{0};
    // Outputs, process thread only: the frame time and the hand-over time of the last message
    // carried, from which the next one keeps its distance.
    bool carriedAny = false;
    jack_nframes_t lastFrame = 0;
    std::uint64_t lastHandedOverUs = 0;
    // Inputs: a System Exclusive message whose end has not arrived yet (process thread only).
    std::vector<std::uint8_t> pending;

    ~Port()
    {
        if (ring)
            jack_ringbuffer_free(ring);
    }

    // Moves whole messages from the ring buffer into the port's buffer for this period, in
    // order, as far as the buffer and the period take them. The buffer is cleared every period,
    // so nothing written in an earlier one goes out again.
    //
    // Each message goes out at a frame of its own: no earlier than the previous message's frame
    // plus the time that passed between their hand-overs. A sender's pause between two messages
    // therefore holds where the device sees it, counted from the frame that carried the first,
    // even when a period comes late and finds several messages waiting: they leave spread over
    // this period and the next ones, never together. firstFrame is the frame time of this
    // period's first frame, rate the frames per second.
    void ServeOutput(jack_nframes_t frames, bool settled, std::uint64_t period, jack_nframes_t firstFrame,
                     std::uint32_t rate)
    {
        void* buffer = jack_port_get_buffer(port, frames);
        jack_midi_clear_buffer(buffer);
        if (!settled)
            return;
        bool wroteAny = false;
        RecordHead head;
        while (jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&head), sizeof head) == sizeof head &&
               jack_ringbuffer_read_space(ring) >= sizeof head + head.length)
        {
            jack_nframes_t offset = 0;
            if (carriedAny)
            {
                const std::uint64_t gapUs = std::min(
                    head.handedOverUs - std::min(head.handedOverUs, lastHandedOverUs), kLongestKeptGapUs);
                const auto gapFrames = static_cast<jack_nframes_t>((gapUs * rate + 999999) / 1000000);
                // Frame times wrap around; their difference, taken as signed, does not.
                const auto ahead = static_cast<std::int32_t>(lastFrame + gapFrames - firstFrame);
                if (ahead > 0)
                    offset = static_cast<jack_nframes_t>(ahead);
            }
            if (offset >= frames)
                break; // its time comes in a later period
            jack_midi_data_t* event = jack_midi_event_reserve(buffer, offset, head.length);
            if (!event)
            {
                if (wroteAny)
                    break; // the rest leaves in the next period
                // Not even an empty buffer takes it: it can never leave.
                jack_ringbuffer_read_advance(ring, sizeof head + head.length);
                dropped.fetch_add(1, std::memory_order_relaxed);
                taken.fetch_add(1, std::memory_order_release);
                continue;
            }
            jack_ringbuffer_read_advance(ring, sizeof head);
            jack_ringbuffer_read(ring, reinterpret_cast<char*>(event), head.length);
            wroteAny = true;
            carriedAny = true;
            lastFrame = firstFrame + offset;
            lastHandedOverUs = head.handedOverUs;
            carriedBy.store(period + 1, std::memory_order_relaxed);
            taken.fetch_add(1, std::memory_order_release);
        }
    }

    // Hands each message of this period to the input, joining a System Exclusive message that
    // came in pieces.
    void ServeInput(jack_nframes_t frames)
    {
        void* buffer = jack_port_get_buffer(port, frames);
        const jack_nframes_t count = jack_midi_get_event_count(buffer);
        for (jack_nframes_t i = 0; i < count; ++i)
        {
            jack_midi_event_t event{};
            if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
                continue;
            const std::uint8_t* bytes = event.buffer;
            const std::size_t size = event.size;
            if (!pending.empty())
            {
                pending.insert(pending.end(), bytes, bytes + size);
                if (bytes[size - 1] == 0xF7)
                {
                    receiver->Receive(pending.data(), pending.size());
                    pending.clear();
                }
                continue;
            }
            if (bytes[0] == 0xF0 && bytes[size - 1] != 0xF7)
            {
                pending.assign(bytes, bytes + size);
                continue;
            }
            receiver->Receive(bytes, size);
        }
    }
};

void LJackMidiClient::ServeRequests(const std::shared_ptr<Requests>& requests)
{
    SetCurrentThreadName("JackRequests");
    std::unique_lock held(requests->lock);
    for (;;)
    {
        requests->changed.wait(held, [&] { return requests->stop || !requests->queue.empty(); });
        if (requests->queue.empty())
            return;
        std::function<void()> call = std::move(requests->queue.front());
        requests->queue.pop_front();
        held.unlock();
        call();
        held.lock();
        ++requests->answered;
        requests->changed.notify_all();
    }
}

bool LJackMidiClient::AskServer(std::function<void()> call)
{
    if (mServerStalled.load())
        return false;
    if (!mRequests)
    {
        call();
        return true;
    }
    std::unique_lock held(mRequests->lock);
    const std::uint64_t ticket = ++mRequests->queued;
    mRequests->queue.push_back(std::move(call));
    mRequests->changed.notify_all();
    if (mRequests->changed.wait_for(held, mAnswerLimit, [&] { return mRequests->answered >= ticket; }))
        return true;
    if (!mServerStalled.exchange(true))
        WriteMidiDiagnostic("JACK server gave no answer to a request in time; taken as gone");
    return false;
}

template <class T, class Call>
std::optional<T> LJackMidiClient::AskServerFor(Call call)
{
    // The answer lives as long as the call: a call left behind after the limit still writes it.
    auto answer = std::make_shared<T>();
    if (!AskServer([answer, call] { *answer = call(); }))
        return std::nullopt;
    return std::move(*answer);
}

// Shared between the caller and the opening thread, which may outlive the caller's wait.
struct LJackMidiClient::PendingOpen
{
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    bool answered = false;
    std::shared_ptr<LJackMidiClient> client;
    // The limit counts from the opening's start.
    std::chrono::steady_clock::time_point deadline;
};

std::shared_ptr<LJackMidiClient> LJackMidiClient::Open(const std::string& clientName, std::uint32_t timeoutMs,
                                                       JackServerState& state)
{
    return FinishOpen(BeginOpen(clientName, timeoutMs), state);
}

std::shared_ptr<LJackMidiClient::PendingOpen> LJackMidiClient::BeginOpen(const std::string& clientName,
                                                                         std::uint32_t timeoutMs)
{
    RouteJackLibraryOutput();
    auto outcome = std::make_shared<PendingOpen>();
    outcome->deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    try
    {
        std::thread(
            [outcome, clientName, timeoutMs]
            {
                // The JACK library's notification thread, started by jack_client_open, takes this
                // thread's name and keeps it after this thread has ended.
                SetCurrentThreadName("JackClient");
                std::shared_ptr<LJackMidiClient> self;
                bool answered = false;
                // An exception leaving the thread would end the process: one raised while the
                // client is made (no memory) is reported, and the caller gets no client.
                try
                {
                    self.reset(new LJackMidiClient());
                    self->mAnswerLimit = std::chrono::milliseconds(timeoutMs);
                    self->mHandle = std::make_unique<Handle>();
                    jack_status_t status{};
                    self->mHandle->client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
                    answered = self->mHandle->client != nullptr;
                    if (answered)
                    {
                        gClientsOpened.fetch_add(1, std::memory_order_relaxed);
                        self->mSampleRate = jack_get_sample_rate(self->mHandle->client);
                        self->mServed->client = self->mHandle->client;
                        self->mServed->sampleRate = self->mSampleRate;
                        jack_set_process_callback(self->mHandle->client, &LJackMidiClient::Process,
                                                  self->mServed.get());
                        jack_on_shutdown(self->mHandle->client, &LJackMidiClient::OnShutdown,
                                         self->mServed.get());
                    }
                    if (!answered || jack_activate(self->mHandle->client) != 0)
                    {
                        self.reset(); // closes what was opened
                    }
                    else
                    {
                        NameProcessThread(self->mHandle->client);
                        self->mActive = true;
                        try
                        {
                            auto requests = std::make_shared<Requests>();
                            self->mRequestThread = std::thread(&LJackMidiClient::ServeRequests, requests);
                            self->mRequests = std::move(requests);
                        }
                        catch (const std::system_error&)
                        {
                            // No request thread: the requests are made by the threads that ask.
                        }
                        try
                        {
                            self->mIdleThread =
                                std::thread(&LJackMidiClient::RunIdleDeactivation, self.get());
                        }
                        catch (const std::system_error&)
                        {
                            // No idle thread: the client simply stays active.
                        }
                    }
                }
                catch (...)
                {
                    WriteCaughtException("the thread that opens the JACK client");
                    self.reset();
                }
                std::unique_lock held(outcome->lock);
                outcome->done = true;
                outcome->answered = answered;
                if (outcome->abandoned)
                {
                    held.unlock();
                    return; // too late: self closes the client here
                }
                outcome->client = std::move(self);
                outcome->finished.notify_all();
            })
            .detach();
    }
    catch (const std::system_error&)
    {
        return nullptr;
    }
    return outcome;
}

std::shared_ptr<LJackMidiClient> LJackMidiClient::FinishOpen(const std::shared_ptr<PendingOpen>& outcome,
                                                             JackServerState& state)
{
    if (!outcome)
    {
        // No thread to open it on: the server cannot be asked safely, so it counts as absent.
        state = JackServerState::NotRunning;
        return nullptr;
    }
    std::unique_lock held(outcome->lock);
    if (!outcome->finished.wait_until(held, outcome->deadline, [&] { return outcome->done; }))
    {
        outcome->abandoned = true;
        state = JackServerState::Stalled;
        return nullptr;
    }
    state = outcome->answered ? JackServerState::Answering : JackServerState::NotRunning;
    return std::move(outcome->client);
}

LJackMidiClient::LJackMidiClient() : mServed(std::make_unique<Served>()) {}

LJackMidiClient::~LJackMidiClient()
{
    if (mIdleThread.joinable())
    {
        {
            std::lock_guard held(mIdleLock);
            mIdleStop = true;
        }
        mIdleWake.notify_all();
        mIdleThread.join();
    }
    if (mHandle && mHandle->client)
    {
        // After jack_deactivate returns the process thread never calls in again. A stalled
        // server keeps the client: closing it would wait for that server for ever.
        jack_client_t* const client = mHandle->client;
        if (AskServer([client] { jack_deactivate(client); }))
            AskServer([client] { jack_client_close(client); });
    }
    if (mRequestThread.joinable())
    {
        {
            std::lock_guard held(mRequests->lock);
            mRequests->stop = true;
        }
        mRequests->changed.notify_all();
        // A request thread still inside the JACK library ends whenever the server answers it.
        if (mServerStalled.load())
            mRequestThread.detach();
        else
            mRequestThread.join();
    }
    // The stalled client's process thread may run again: what it uses stays (the process ends
    // with it).
    if (mServerStalled.load())
        static_cast<void>(mServed.release());
}

void LJackMidiClient::HoldOutputsForTest(std::uint32_t milliseconds)
{
    gOutputsHeldUntilUs.store(SteadyUs() + std::uint64_t{milliseconds} * 1000);
}

std::uint64_t LJackMidiClient::GetClientsOpened()
{
    return gClientsOpened.load(std::memory_order_relaxed);
}

bool LJackMidiClient::IsServerGone() const
{
    return mServed->serverGone.load() || mServerStalled.load();
}

bool LJackMidiClient::IsActive()
{
    std::lock_guard held(mServerLock);
    return mActive;
}

void LJackMidiClient::RunIdleDeactivation()
{
    SetCurrentThreadName("JackIdle");
    std::unique_lock held(mIdleLock);
    while (!mIdleStop)
    {
        if (!mIdleDeadline)
        {
            mIdleWake.wait(held);
            continue;
        }
        if (std::chrono::steady_clock::now() < *mIdleDeadline)
        {
            mIdleWake.wait_until(held, *mIdleDeadline);
            continue;
        }
        mIdleDeadline.reset();
        held.unlock();
        {
            // A port added meanwhile keeps the client active; its removal sets a new deadline.
            std::lock_guard server(mServerLock);
            if (mActive && mPortCount == 0 && !IsServerGone())
            {
                // Returns once the process thread has left its last period.
                jack_client_t* const client = mHandle->client;
                if (AskServer([client] { jack_deactivate(client); }))
                    mActive = false;
            }
        }
        held.lock();
    }
}

bool LJackMidiClient::HasPort(const std::string& portName)
{
    std::lock_guard held(mServerLock);
    jack_client_t* const client = mHandle->client;
    return AskServerFor<bool>([client, portName]
                              { return jack_port_by_name(client, portName.c_str()) != nullptr; })
        .value_or(false);
}

std::vector<std::string> LJackMidiClient::ListPorts(bool inputs)
{
    std::lock_guard held(mServerLock);
    jack_client_t* const client = mHandle->client;
    return AskServerFor<std::vector<std::string>>(
               [client, inputs]
               {
                   std::vector<std::string> names;
                   const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE,
                                                       inputs ? JackPortIsOutput : JackPortIsInput);
                   if (!ports)
                       return names;
                   for (const char** port = ports; *port; ++port)
                       names.emplace_back(*port);
                   jack_free(ports);
                   return names;
               })
        .value_or(std::vector<std::string>());
}

std::unique_ptr<LJackMidiClient::Port> LJackMidiClient::AddPort(LMidiInputQueue* receiver)
{
    auto port = std::make_unique<Port>();
    port->receiver = receiver;
    const bool output = receiver == nullptr;
    if (output)
    {
        port->ring = jack_ringbuffer_create(kRingBytes);
        if (!port->ring)
            return nullptr;
    }
    else
    {
        port->pending.reserve(1024);
    }
    // Taken or registered before it is listed: the server is never asked anything while the list
    // is held, since it may be waiting for the process thread.
    {
        std::lock_guard held(mServerLock);
        jack_client_t* const client = mHandle->client;
        if (!mActive)
        {
            // Idle until now: the server runs the client's periods again before the port is
            // connected. A server that cannot is taken as gone, so that the driver opens a new
            // client for its next device.
            const std::optional<int> activated =
                AskServerFor<int>([client] { return jack_activate(client); });
            if (!activated)
                return nullptr;
            if (*activated != 0)
            {
                mServed->serverGone = true;
                return nullptr;
            }
            NameProcessThread(mHandle->client);
            mActive = true;
        }
        std::vector<jack_port_t*>& spare = output ? mHandle->freeOutputs : mHandle->freeInputs;
        if (!spare.empty())
        {
            port->port = spare.back();
            spare.pop_back();
        }
        else
        {
            const std::string name =
                std::string(output ? "out-" : "in-") + std::to_string(mNextPortNumber.fetch_add(1));
            port->port = AskServerFor<jack_port_t*>(
                             [client, name, output]
                             {
                                 return jack_port_register(client, name.c_str(), JACK_DEFAULT_MIDI_TYPE,
                                                           output ? JackPortIsOutput : JackPortIsInput, 0);
                             })
                             .value_or(nullptr);
        }
        if (port->port)
            ++mPortCount;
    }
    if (!port->port)
        return nullptr;
    std::lock_guard held(mServed->portsLock);
    mServed->ports.push_back(port.get());
    return port;
}

bool LJackMidiClient::Connect(Port& port, const std::string& devicePortName)
{
    const bool output = port.receiver == nullptr;
    std::optional<int> connected;
    {
        std::lock_guard held(mServerLock);
        jack_client_t* const client = mHandle->client;
        const std::string own = jack_port_name(port.port);
        connected = AskServerFor<int>(
            [client, own, devicePortName, output]
            {
                return output ? jack_connect(client, own.c_str(), devicePortName.c_str())
                              : jack_connect(client, devicePortName.c_str(), own.c_str());
            });
    }
    if (!connected || (*connected != 0 && *connected != EEXIST))
        return false;
    // Outputs hold their messages until this connection carries: the reply to a message sent
    // right after an input was opened must find the input's connection in use.
    const std::uint64_t settledAt = GetPeriods() + kSettlePeriods;
    std::uint64_t before = mServed->settledAt.load();
    while (before < settledAt && !mServed->settledAt.compare_exchange_weak(before, settledAt))
    {
    }
    return true;
}

void LJackMidiClient::RemovePort(std::unique_ptr<Port> port)
{
    if (!port)
        return;
    {
        // Waits for a period being processed: afterwards the process thread never sees the port.
        std::lock_guard held(mServed->portsLock);
        std::erase(mServed->ports, port.get());
    }
    bool unused = false;
    {
        std::lock_guard held(mServerLock);
        jack_client_t* const client = mHandle->client;
        jack_port_t* const own = port->port;
        // A port whose connections the server would not drop is not handed to another device;
        // one that a stalled server holds stays as it is.
        const std::optional<int> disconnected =
            AskServerFor<int>([client, own] { return jack_port_disconnect(client, own); });
        if (disconnected && *disconnected == 0)
            (port->receiver ? mHandle->freeInputs : mHandle->freeOutputs).push_back(own);
        else if (disconnected)
            AskServer([client, own] { jack_port_unregister(client, own); });
        unused = --mPortCount == 0;
    }
    port.reset(); // only now are the ring buffer and the input's pieces freed
    if (unused && mIdleThread.joinable())
    {
        {
            std::lock_guard held(mIdleLock);
            mIdleDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIdleDeactivationMs);
        }
        mIdleWake.notify_all();
    }
}

std::uint64_t LJackMidiClient::GetPeriods() const
{
    return mServed->periods.load(std::memory_order_acquire);
}

// Runs on JACK's process thread, where nothing may escape: Receive only queues a copy.
int LJackMidiClient::Process(jack_nframes_t frames, void* arg)
{
    auto* served = static_cast<Served*>(arg);
    {
        std::lock_guard held(served->portsLock);
        const std::uint64_t period = served->periods.load(std::memory_order_relaxed);
        const bool settled = period >= served->settledAt.load(std::memory_order_acquire) &&
                             SteadyUs() >= gOutputsHeldUntilUs.load(std::memory_order_relaxed);
        const jack_nframes_t firstFrame = jack_last_frame_time(served->client);
        for (Port* port : served->ports)
        {
            try
            {
                if (port->receiver)
                    port->ServeInput(frames);
                else
                    port->ServeOutput(frames, settled, period, firstFrame, served->sampleRate);
            }
            catch (...)
            {
                // A message that cannot be queued (no memory) is lost; the period goes on.
            }
        }
    }
    served->periods.fetch_add(1, std::memory_order_release);
    return 0;
}

void LJackMidiClient::OnShutdown(void* arg)
{
    static_cast<Served*>(arg)->serverGone = true;
}

MidiResult LJackMidiClient::OpenDevicePort(const std::string& devicePortName, LMidiInputQueue* receiver,
                                           std::unique_ptr<Port>& port)
{
    if (IsServerGone() || !HasPort(devicePortName))
        return MMSYSERR_NODRIVER;
    std::unique_ptr<Port> added = AddPort(receiver);
    if (!added)
        return MMSYSERR_NOMEM;
    if (!Connect(*added, devicePortName))
    {
        RemovePort(std::move(added));
        return MMSYSERR_ALLOCATED;
    }
    port = std::move(added);
    return MMSYSERR_NOERROR;
}

// ---------------------------------------------------------------------------------------------

LJackDeviceEnd::LJackDeviceEnd(std::shared_ptr<LJackMidiClient> client, std::string portName,
                               std::function<bool()> isPresent)
    : client(std::move(client)), portName(std::move(portName)), isPresent(std::move(isPresent))
{
}

MidiResult LJackDeviceEnd::Open(LMidiInputQueue* receiver)
{
    std::lock_guard held(lock);
    return client->OpenDevicePort(portName, receiver, port);
}

bool LJackDeviceEnd::IsPresent()
{
    {
        std::lock_guard held(lock);
        if (!port || client->IsServerGone())
            return false;
    }
    return isPresent();
}

std::unique_ptr<LJackMidiClient::Port> LJackDeviceEnd::Take()
{
    std::lock_guard held(lock);
    return std::move(port);
}

// ---------------------------------------------------------------------------------------------

LJackMidiOutput::LJackMidiOutput(std::shared_ptr<LJackMidiClient> client, std::string portName,
                                 std::function<bool()> isPresent, MidiCallback callback, void* instance)
    : LMidiOutputQueue(callback, instance), mEnd(std::move(client), std::move(portName), std::move(isPresent))
{
}

LJackMidiOutput::~LJackMidiOutput()
{
    Shutdown();
    Close();
}

MidiResult LJackMidiOutput::Open()
{
    return mEnd.Open(nullptr);
}

bool LJackMidiOutput::IsPresent()
{
    return mEnd.IsPresent();
}

MidiResult LJackMidiOutput::Transmit(const std::uint8_t* bytes, std::size_t count)
{
    std::lock_guard held(mEnd.lock);
    LJackMidiClient::Port* port = mEnd.port.get();
    if (!port)
        return MMSYSERR_INVALHANDLE;
    const std::size_t needed = sizeof(RecordHead) + count;
    if (count == 0 || needed >= kRingBytes)
        return MMSYSERR_INVALPARAM;
    LJackMidiClient& client = *mEnd.client;
    const auto deadline = std::chrono::steady_clock::now() + kDrainLimit;
    while (jack_ringbuffer_write_space(port->ring) < needed)
    {
        if (client.IsServerGone() || std::chrono::steady_clock::now() >= deadline)
            return MMSYSERR_ERROR;
        std::this_thread::sleep_for(kPollStep);
    }
    if (client.IsServerGone())
        return MMSYSERR_ERROR;
    // One write, so the process thread sees the whole record or none of it. The time is taken
    // here, after any wait for room: the caller's pauses are measured between its hand-overs.
    std::vector<char> record(needed);
    const RecordHead head{static_cast<RecordLength>(count), SteadyUs()};
    std::memcpy(record.data(), &head, sizeof head);
    std::memcpy(record.data() + sizeof head, bytes, count);
    jack_ringbuffer_write(port->ring, record.data(), record.size());
    port->written.fetch_add(1, std::memory_order_relaxed);
    return MMSYSERR_NOERROR;
}

void LJackMidiOutput::Close()
{
    std::unique_ptr<LJackMidiClient::Port> port = mEnd.Take();
    if (!port)
        return;
    LJackMidiClient& client = *mEnd.client;
    // What was handed over leaves before the port goes: until every message is out of the ring
    // buffer, then until the period that carried the last one has ended (the device's side
    // reads it within that period) and the next one has cleared the port's buffer, which would
    // otherwise be read again. A port whose last message left a while ago waits for nothing.
    // A loaded machine can hold the periods back for more than a second; the last message of a
    // run (the device's restart, its request to enter the bootloader) is then waited for as long
    // as any answer of the server, and given up only when the server would count as gone.
    const std::uint64_t written = port->written.load(std::memory_order_relaxed);
    if (written > 0)
    {
        const auto limit = std::max<std::chrono::milliseconds>(kDrainLimit, client.GetAnswerLimit());
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (port->taken.load(std::memory_order_acquire) < written && !client.IsServerGone() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kPollStep);
        if (port->taken.load(std::memory_order_acquire) < written)
            WriteMidiDiagnostic("JACK output: messages to " + mEnd.portName +
                                " did not leave before the output closed");
        const std::uint64_t carriedBy = port->carriedBy.load(std::memory_order_relaxed);
        const auto clearedBy = std::chrono::steady_clock::now() + limit;
        while (client.GetPeriods() < carriedBy + 1 && !client.IsServerGone() &&
               std::chrono::steady_clock::now() < clearedBy)
            std::this_thread::sleep_for(kPollStep);
    }
    if (const std::uint32_t dropped = port->dropped.load())
        WriteMidiDiagnostic("JACK output: " + std::to_string(dropped) +
                            " message(s) too large for a period were dropped");
    client.RemovePort(std::move(port));
}

// ---------------------------------------------------------------------------------------------

LJackMidiInput::LJackMidiInput(std::shared_ptr<LJackMidiClient> client, std::string portName,
                               std::function<bool()> isPresent, MidiCallback callback, void* instance)
    : LMidiInputQueue(callback, instance), mEnd(std::move(client), std::move(portName), std::move(isPresent))
{
}

LJackMidiInput::~LJackMidiInput()
{
    Close();
    Shutdown();
}

MidiResult LJackMidiInput::Open()
{
    return mEnd.Open(this);
}

bool LJackMidiInput::IsPresent()
{
    return mEnd.IsPresent();
}

void LJackMidiInput::Close()
{
    mEnd.client->RemovePort(mEnd.Take());
}
} // namespace NV::Platform::Midi
