#pragma once
// The MIDI driver layer: the few operations that the MIDI service needs from the system's MIDI
// support. It lists the input and output devices, opens one by index with a callback and an
// instance value, queues System Exclusive buffers on an input, and sends short and long
// messages on an output. Results are the codes of Windows' multimedia MIDI functions and
// callbacks carry their message numbers, so the service above reads the values it was written
// for.
//
// Two back ends implement it: the real one (RtMidi over the ALSA sequencer or JACK) and a
// virtual in-process driver whose devices are objects that tests register. The process uses
// the real one unless a test selects another with SetMidiDriver.
//
// Threading: every callback of an open device comes from a driver thread of that device, one
// call at a time. A device handle may be used from any thread; its destructor closes the device
// and returns only when no callback of it is running or will run. Never destroy a handle from
// inside its own callback.
#include <cstdint>
#include <memory>
#include <string>

namespace NV::Platform::Midi
{
// Result codes of the driver operations.
using MidiResult = std::uint32_t;
inline constexpr MidiResult MMSYSERR_NOERROR = 0;
inline constexpr MidiResult MMSYSERR_ERROR = 1;
inline constexpr MidiResult MMSYSERR_BADDEVICEID = 2;
inline constexpr MidiResult MMSYSERR_ALLOCATED = 4;
inline constexpr MidiResult MMSYSERR_INVALHANDLE = 5;
inline constexpr MidiResult MMSYSERR_NODRIVER = 6;
inline constexpr MidiResult MMSYSERR_NOMEM = 7;
inline constexpr MidiResult MMSYSERR_INVALPARAM = 11;
inline constexpr MidiResult MIDIERR_UNPREPARED = 64;
inline constexpr MidiResult MIDIERR_STILLPLAYING = 65;

// Callback message numbers.
inline constexpr std::uint32_t MIM_OPEN = 0x3C1;
inline constexpr std::uint32_t MIM_CLOSE = 0x3C2;
inline constexpr std::uint32_t MIM_DATA = 0x3C3;
inline constexpr std::uint32_t MIM_LONGDATA = 0x3C4;
inline constexpr std::uint32_t MIM_ERROR = 0x3C5;
inline constexpr std::uint32_t MIM_LONGERROR = 0x3C6;
inline constexpr std::uint32_t MOM_OPEN = 0x3C7;
inline constexpr std::uint32_t MOM_CLOSE = 0x3C8;
inline constexpr std::uint32_t MOM_DONE = 0x3C9;
inline constexpr std::uint32_t MIM_MOREDATA = 0x3CC;

// Header flags.
inline constexpr std::uint32_t MHDR_DONE = 1;     // the driver has handed the buffer back
inline constexpr std::uint32_t MHDR_PREPARED = 2; // prepared for this device
inline constexpr std::uint32_t MHDR_INQUEUE = 4;  // queued with the driver

// A System Exclusive buffer: the caller owns the header and the bytes. An input buffer stays
// the driver's from AddBuffer until the callback hands it back with MIM_LONGDATA or
// MIM_LONGERROR; an output message's bytes are copied by LongMessage, so they may be released
// as soon as LongMessage returns, and UnprepareHeader lets a header go even while its message
// is still on its way (the driver then no longer touches the header).
struct MidiHeader
{
    std::uint8_t* data = nullptr;
    std::uint32_t bufferLength = 0;  // size of the buffer, or length of an outgoing message
    std::uint32_t bytesRecorded = 0; // bytes the driver wrote into an input buffer
    std::uintptr_t user = 0;         // the caller's value, untouched by the driver
    std::uint32_t flags = 0;         // MHDR_*
};

// What a callback receives. message is one of MIM_* (input) or MOM_* (output).
// MIM_DATA: shortMessage holds the message, first byte lowest, and timeStampMs the
// milliseconds since Start. MIM_LONGDATA, MIM_LONGERROR and MOM_DONE: header is the buffer
// handed back (null for MOM_DONE when the header was unprepared while the message was queued).
struct MidiEvent
{
    std::uint32_t message = 0;
    std::uint32_t shortMessage = 0;
    std::uint32_t timeStampMs = 0;
    MidiHeader* header = nullptr;
};

using MidiCallback = void (*)(void* instance, const MidiEvent& event);

// How every back end calls a device's callback on its driver thread. Nothing may escape into
// the driver: an exception the callback raises is reported on the debugger output, and the
// driver goes on with its next event.
void CallMidiCallback(MidiCallback callback, void* instance, const MidiEvent& event) noexcept;

// An open input device. Input is stopped after opening; Start begins delivery.
class IMidiInput
{
public:
    // Closes the device: input stops, every queued buffer is handed back (MIM_LONGDATA with
    // no bytes), MIM_CLOSE follows, and no callback runs after the destructor returns.
    virtual ~IMidiInput() = default;

    [[nodiscard]] virtual MidiResult Start() = 0;
    // Messages that arrive while stopped are dropped; queued buffers stay queued.
    [[nodiscard]] virtual MidiResult Stop() = 0;
    // Stops input and hands every queued buffer back through the callback before returning.
    [[nodiscard]] virtual MidiResult Reset() = 0;

    [[nodiscard]] virtual MidiResult PrepareHeader(MidiHeader& header) = 0;
    // MIDIERR_STILLPLAYING while the buffer is queued.
    [[nodiscard]] virtual MidiResult UnprepareHeader(MidiHeader& header) = 0;
    // Queues a prepared buffer for System Exclusive input.
    [[nodiscard]] virtual MidiResult AddBuffer(MidiHeader& header) = 0;

    // False once the device has gone away since it was opened.
    [[nodiscard]] virtual bool IsPresent() = 0;
};

// An open output device.
class IMidiOutput
{
public:
    // Closes the device after the messages already queued have gone out (or failed).
    virtual ~IMidiOutput() = default;

    // Sends a short message (first byte lowest; its length follows from the status byte) and
    // returns when it has gone out.
    [[nodiscard]] virtual MidiResult ShortMessage(std::uint32_t message) = 0;

    [[nodiscard]] virtual MidiResult PrepareHeader(MidiHeader& header) = 0;
    [[nodiscard]] virtual MidiResult UnprepareHeader(MidiHeader& header) = 0;
    // Queues the bufferLength bytes of a prepared header as one long message and returns at
    // once; MOM_DONE reports that it has gone out.
    [[nodiscard]] virtual MidiResult LongMessage(MidiHeader& header) = 0;

    [[nodiscard]] virtual bool IsPresent() = 0;
};

// A MIDI driver: the devices of one back end. Device indexes are positions in the current
// listing; a device that comes or goes changes them.
class IMidiDriver
{
public:
    virtual ~IMidiDriver() = default;

    [[nodiscard]] virtual std::uint32_t GetInputCount() = 0;
    // MMSYSERR_BADDEVICEID when index is not below the count.
    [[nodiscard]] virtual MidiResult GetInputName(std::uint32_t index, std::wstring& name) = 0;
    [[nodiscard]] virtual std::uint32_t GetOutputCount() = 0;
    [[nodiscard]] virtual MidiResult GetOutputName(std::uint32_t index, std::wstring& name) = 0;

    // On success input holds the open device; on failure it is empty.
    [[nodiscard]] virtual MidiResult OpenInput(std::uint32_t index, MidiCallback callback, void* instance,
                                               std::unique_ptr<IMidiInput>& input) = 0;
    [[nodiscard]] virtual MidiResult OpenOutput(std::uint32_t index, MidiCallback callback, void* instance,
                                                std::unique_ptr<IMidiOutput>& output) = 0;

    // Empty while the MIDI system works (or was not asked yet); otherwise one plain sentence
    // saying what is missing, for the program to show its user.
    [[nodiscard]] virtual std::string GetUnavailableReason() { return {}; }

    // Begins connecting to the MIDI system on a thread of its own, so that the first listing
    // finds the connection made instead of making it. Nothing is reported until a listing asks:
    // the unavailable reason and the listings say what they would have said without it. The
    // default connects to nothing.
    virtual void PrepareAhead() {}
    // Waits until the connection begun by PrepareAhead is made or has failed (within the
    // driver's own time limit for it); returns at once when none was begun.
    virtual void WaitAhead() {}

    // Where this driver's port names tell devices apart: within one scope a port name is one
    // device, which every process of the scope reaches by that name. The real back end names
    // its MIDI system (the machine's ALSA sequencer, or the JACK server it connects to); the
    // default, for devices that live in the process, is this process.
    [[nodiscard]] virtual std::string GetPortScope();
};

// The driver the process uses: the one set with SetMidiDriver, else the real back end
// (created on first use).
[[nodiscard]] std::shared_ptr<IMidiDriver> GetMidiDriver();
// Selects the driver for the whole process; an empty pointer goes back to the real back end.
// Devices already open stay with the driver that opened them.
void SetMidiDriver(std::shared_ptr<IMidiDriver> driver);
// The GetUnavailableReason of the driver in use; empty when no driver was created yet.
[[nodiscard]] std::string GetMidiSystemUnavailableReason();
// The PrepareAhead of the driver the process uses (created when there is none yet).
void PrepareMidiAhead();
// The WaitAhead of the driver the process uses (created when there is none yet).
void WaitForMidiAhead();
// The GetPortScope of the driver the process uses (created when there is none yet; that opens
// nothing).
[[nodiscard]] std::string GetMidiPortScope();

// Number of bytes of a short message by its first byte, as the send path counts them.
[[nodiscard]] std::uint32_t ShortMessageLength(std::uint8_t status);

// Whether a device may take the header into its queue (a buffer to fill, or a message to send):
// MIDIERR_UNPREPARED unless it was prepared, MIDIERR_STILLPLAYING while it is queued already,
// MMSYSERR_INVALPARAM without data; otherwise MMSYSERR_NOERROR.
[[nodiscard]] MidiResult CheckHeaderToQueue(const MidiHeader& header);
} // namespace NV::Platform::Midi
