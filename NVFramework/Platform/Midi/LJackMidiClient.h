#pragma once
// The driver's own connection to a JACK server, written directly on the JACK client library:
// one client, kept open while the driver lives, on which every input and output device the
// driver opens is a MIDI port of its own, connected to the device when the device is opened and
// disconnected when it is closed. Opening, activating and closing a JACK client costs the
// server a graph change each, several milliseconds apiece, while a port costs well under one;
// a run of the program opens and closes its ports many times (presence checks, queries, the
// transfer).
//
// A closed device's port stays registered, disconnected, and the next device of the same
// direction takes it over; a new port is registered only when none is free. Ports are never
// unregistered while the client lives: the server hands a freed port's number to the next port
// registered, and the graph it is still running holds the old port's connections until its next
// period. A device's input that got the number of an output closed just before (the checks of a
// run open an input and an output by turns) made the JACK library's buffer lookup, in the
// process thread of this client or of the device's, loop on the stale connection: the periods
// stopped for the server's time-out of five seconds and the run's query never left, or the
// process thread overran its stack.
//
// One process thread serves every port in use: it takes the client's list of ports under a lock
// that the opening and closing threads hold only to add or remove an entry. A port leaves the
// list before it is disconnected and its buffers are freed, so once it is off the list the
// process thread never touches it again, and the callback of an input never runs after its
// device has closed.
//
// Outputs: messages pass from the sending thread to the process thread through a lock-free
// ring buffer and leave in a processing period, each at a frame that keeps its distance from the
// message before it: at least the time between their hand-overs. A sender's pause after a
// message thus counts on the wire from the frame that carried the message, and a period that
// comes late delays the messages waiting for it rather than sending them together (a device
// that needs its pauses would overflow on such a burst). The server makes a new connection part of its
// graph from a later period on, and a message sent before that is lost (and so is a reply that
// comes before the input's connection is in use), so the outputs hold their messages back
// until two whole periods after the client's latest connection. Transmit waits, within a limit,
// while the ring buffer is full; it never drops a message. On close, what was handed over
// leaves first, then the port is taken off the list and disconnected, and only then is its ring
// buffer freed. (RtMidi's own JACK output frees its ring buffer before it closes its client, so
// its process thread could read freed memory, and it may drop a message sent just before the
// output is closed.)
//
// Inputs: each JACK MIDI event is a message; a System Exclusive message that arrives in pieces
// (its first event does not end in F7) is joined until the piece that ends it.
//
// Requests: the JACK library waits without limit for the server's answer to every request (a
// port listed, registered, connected or disconnected, the client activated or closed), so a
// server that stalls (a stopped process) would hang the device's thread for as long as it stays
// stopped, in the middle of a run. Every request therefore goes to a thread of the client's own,
// and the asking thread waits for its answer at most the client's time limit: a server that does
// not answer in time counts as gone, as one that shut the client down, and is not asked again.
// The request left waiting stays with that thread, which holds nothing of the client's but the
// JACK library's own objects; a stalled client is never closed (it ends with the process).
//
// Idle: an active client is woken by the server every period (about 190 times a second here)
// whether it has ports in use or not. Once the client has had no port in use for
// kIdleDeactivationMs, a thread of its own deactivates it, and the next port activates it again:
// a program that waits with its window open and no device open then costs the server's periods
// nothing, while the ports opened and closed in quick succession by a run's checks and transfer
// never wait for a graph change.
#include "Platform/Midi/JackServerProbe.h"
#include "Platform/Midi/LMidiInputQueue.h"
#include "Platform/Midi/LMidiOutputQueue.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace NV::Platform::Midi
{
class LJackMidiClient
{
public:
    struct Port;

    // Opens and activates a client of that name (never starting a server), on a thread of its
    // own and waiting at most timeoutMs: the JACK library waits without limit for a server's
    // answer, so a stalled server (a stopped process, say) would hang the caller for ever. A
    // client that comes after the limit is closed on that thread. state says how it went; the
    // client is null unless the server answered, and null too when it answered but refused it.
    // timeoutMs is the client's limit for every later request too.
    [[nodiscard]] static std::shared_ptr<LJackMidiClient>
    Open(const std::string& clientName, std::uint32_t timeoutMs, JackServerState& state);
    // The same in two halves, so that the caller works meanwhile: BeginOpen starts the opening
    // (null when no thread can be started for it), FinishOpen waits for it until timeoutMs after
    // its start and answers as Open does. Each opening begun is finished once.
    struct PendingOpen;
    [[nodiscard]] static std::shared_ptr<PendingOpen> BeginOpen(const std::string& clientName,
                                                                std::uint32_t timeoutMs);
    [[nodiscard]] static std::shared_ptr<LJackMidiClient>
    FinishOpen(const std::shared_ptr<PendingOpen>& pending, JackServerState& state);
    // Deactivates the client (its process thread never runs again) and closes it. Every port
    // has gone before: each holds the client.
    ~LJackMidiClient();
    LJackMidiClient(const LJackMidiClient&) = delete;
    LJackMidiClient& operator=(const LJackMidiClient&) = delete;

    // Set when the server shut the client down or left a request unanswered past the limit:
    // nothing passes any more, and the driver opens a new client for its next device.
    [[nodiscard]] bool IsServerGone() const;
    // How long the client waits for any answer of the server before it counts as gone.
    [[nodiscard]] std::chrono::milliseconds GetAnswerLimit() const { return mAnswerLimit; }

    // Whether the server lists a port of that full name ("client:port").
    [[nodiscard]] bool HasPort(const std::string& portName);
    // The full names of the MIDI ports that a device may be opened on: the ports that send
    // (devices to read from) when inputs is set, else the ports that receive.
    [[nodiscard]] std::vector<std::string> ListPorts(bool inputs);

    // Takes a free port of the direction, or registers one, and puts it on the list the process
    // thread serves: an output (receiver null) or an input whose messages go to receiver. Null
    // when the server refuses the port.
    [[nodiscard]] std::unique_ptr<Port> AddPort(LMidiInputQueue* receiver);
    // Connects a port to the device's port of that name (its input for an output, its output
    // for an input). False when the server refuses the connection.
    [[nodiscard]] bool Connect(Port& port, const std::string& devicePortName);
    // Takes the port off the list, disconnects it and keeps it for the next port of its
    // direction; frees what the device used.
    void RemovePort(std::unique_ptr<Port> port);
    // A device's opening: a port added (for receiver, as AddPort) and connected to the device's
    // port of that name. MMSYSERR_NODRIVER when the server is gone or lists no such port,
    // MMSYSERR_NOMEM when it refuses the port, MMSYSERR_ALLOCATED when it refuses the connection
    // (the port is removed again); port is set only on success.
    [[nodiscard]] MidiResult OpenDevicePort(const std::string& devicePortName, LMidiInputQueue* receiver,
                                            std::unique_ptr<Port>& port);

    // Processing periods the process thread has completed.
    [[nodiscard]] std::uint64_t GetPeriods() const;
    // Whether the server runs the client's periods: false once it has had no port in use for
    // kIdleDeactivationMs, until the next port.
    [[nodiscard]] bool IsActive();

    static constexpr std::uint32_t kIdleDeactivationMs = 1000;

    // JACK clients the driver layer has opened in this process, for tests that show a client is
    // kept for the next device.
    [[nodiscard]] static std::uint64_t GetClientsOpened();
    // For tests: no output of any client carries a message for that long from now, as when the
    // process thread's periods come late.
    static void HoldOutputsForTest(std::uint32_t milliseconds);

private:
    LJackMidiClient();
    [[nodiscard]] static int Process(std::uint32_t frames, void* arg);
    static void OnShutdown(void* arg);
    // The idle thread: deactivates the client once the deadline set by the last port's removal
    // has passed with no port added.
    void RunIdleDeactivation();

    // Runs call on the request thread (on this one when there is none) and waits for its end
    // within mAnswerLimit. False when the server has not answered in time, now or before: it
    // counts as gone from then on, and a call not yet answered is left to the request thread.
    // A call holds nothing of the client's but the JACK library's objects and what it answers
    // into, so that it may outlive the client.
    bool AskServer(std::function<void()> call);
    // The answer of call (which returns T) through AskServer; nothing when it did not come.
    template <class T, class Call>
    std::optional<T> AskServerFor(Call call);
    struct Requests;
    static void ServeRequests(const std::shared_ptr<Requests>& requests);

    struct Handle;
    std::unique_ptr<Handle> mHandle;
    // What the JACK library's own threads use (the process callback and the shut-down notice):
    // a stalled client is never closed, so its process thread may run again whenever the server
    // goes on, and this stays for it after the client is gone.
    struct Served;
    std::unique_ptr<Served> mServed;
    // Set once a request was not answered within mAnswerLimit.
    std::atomic<bool> mServerStalled{false};
    std::chrono::milliseconds mAnswerLimit{kJackOpenTimeoutMs};
    std::shared_ptr<Requests> mRequests;
    std::thread mRequestThread;
    std::atomic<std::uint32_t> mNextPortNumber{1};
    std::uint32_t mSampleRate = 48000; // set once when the client opens
    // Serialises the requests to the server that the devices' threads make on the one client.
    // Never taken by the process thread, nor together with the list of served ports' lock.
    std::mutex mServerLock;
    // Whether the client is active, and its ports in use. Guarded by mServerLock.
    bool mActive = false;
    std::size_t mPortCount = 0;
    // The idle thread's deadline (none while ports exist or the client is inactive) and its end.
    std::mutex mIdleLock;
    std::condition_variable mIdleWake;
    std::optional<std::chrono::steady_clock::time_point> mIdleDeadline; // guarded by mIdleLock
    bool mIdleStop = false;                                             // guarded by mIdleLock
    std::thread mIdleThread;
};

// What an input and an output of the client each keep of their device: the client, the full
// JACK name of the device's port, the driver's check that the device is still listed, and the
// port once opened. The lock guards the port against a close on another thread; an output holds
// it while it hands a message over.
struct LJackDeviceEnd
{
    LJackDeviceEnd(std::shared_ptr<LJackMidiClient> client, std::string portName,
                   std::function<bool()> isPresent);

    // Registers the port (for receiver, as LJackMidiClient::AddPort) and connects it to the
    // device. MMSYSERR_NODRIVER when the server has gone or there is no such port,
    // MMSYSERR_NOMEM when the port cannot be made, MMSYSERR_ALLOCATED when the connection is
    // refused.
    [[nodiscard]] MidiResult Open(LMidiInputQueue* receiver);
    // False once closed or when the server has gone; otherwise the driver's check.
    [[nodiscard]] bool IsPresent();
    // The port, taken away for closing; null when there is none.
    [[nodiscard]] std::unique_ptr<LJackMidiClient::Port> Take();

    const std::shared_ptr<LJackMidiClient> client;
    const std::string portName;
    const std::function<bool()> isPresent;
    std::mutex lock;
    std::unique_ptr<LJackMidiClient::Port> port; // guarded by lock
};

class LJackMidiOutput : public LMidiOutputQueue
{
public:
    // portName: the full JACK name of the device's input port ("client:port"). isPresent
    // answers whether the device is still listed.
    LJackMidiOutput(std::shared_ptr<LJackMidiClient> client, std::string portName,
                    std::function<bool()> isPresent, MidiCallback callback, void* instance);
    ~LJackMidiOutput() override;

    // Registers the output's port and connects it to the device (as LJackDeviceEnd::Open).
    [[nodiscard]] MidiResult Open();

    [[nodiscard]] bool IsPresent() override;

protected:
    [[nodiscard]] MidiResult Transmit(const std::uint8_t* bytes, std::size_t count) override;

private:
    // Lets what is queued go out, then takes the port away and frees its buffers.
    void Close();

    LJackDeviceEnd mEnd;
};

class LJackMidiInput : public LMidiInputQueue
{
public:
    // portName: the full JACK name of the device's output port.
    LJackMidiInput(std::shared_ptr<LJackMidiClient> client, std::string portName,
                   std::function<bool()> isPresent, MidiCallback callback, void* instance);
    ~LJackMidiInput() override;

    // As LJackMidiOutput::Open.
    [[nodiscard]] MidiResult Open();

    [[nodiscard]] bool IsPresent() override;

private:
    void Close();

    LJackDeviceEnd mEnd;
};
} // namespace NV::Platform::Midi
