#pragma once
// The real MIDI back end: the ALSA sequencer through RtMidi where its device exists, JACK
// otherwise (RtMidi's own choice of API throws on machines without sound hardware). An API
// that cannot start gives no devices, never a crash; a JACK server that starts later is found
// on the next listing.
//
// Device names are the readable port names: the port part of "client:port", without ALSA's
// trailing client and port numbers. Equal names stay equal; the MIDI service numbers them.
// The driver's own ports are left out of the listings. Its client names never contain a
// device's name, so the program never takes its own port for the device, and they carry the
// process id, so that programs on different JACK servers of one machine never share a name.
//
// Over JACK the server is first asked, with a time limit, whether it takes clients: a server
// that is not running or does not answer in time gives no devices, and the driver says which
// in GetUnavailableReason. A server that did not answer in time is not asked again by this
// driver. The libraries' own messages go to the MIDI diagnostics sink, never to the terminal.
//
// Over JACK, RtMidi is not used: one JACK client of the driver's own (LJackMidiClient), kept
// open while the driver lives, lists the devices, and every device opened is a port of it
// rather than a client of its own, as RtMidi makes them: opening and closing a JACK client
// costs the server tens of milliseconds, and RtMidi's JACK output frees its ring buffer
// before it closes its client, so its process thread could read freed memory, and it may drop a
// message sent just before the output is closed.
#include "Platform/Midi/JackServerProbe.h"
#include "Platform/Midi/MidiDriver.h"

#include <memory>
#include <string>

namespace NV::Platform::Midi
{
// Start of the client name of every connection the driver makes to the MIDI system.
inline constexpr const char* kRtMidiClientPrefix = "NVMidiDriver";

// This process's client name: the prefix, '-' and the process id.
[[nodiscard]] std::string RtMidiClientName();

class LRtMidiDriver : public IMidiDriver
{
public:
    enum class Api
    {
        Automatic, // ALSA when /dev/snd/seq can be opened, else JACK
        Alsa,
        Jack
    };

    // openTimeoutMs: how long a JACK server may take to accept a client.
    explicit LRtMidiDriver(Api api = Api::Automatic, std::uint32_t openTimeoutMs = kJackOpenTimeoutMs);
    ~LRtMidiDriver() override;

    // The API in use (never Automatic).
    [[nodiscard]] Api GetApi() const;

    [[nodiscard]] std::uint32_t GetInputCount() override;
    [[nodiscard]] MidiResult GetInputName(std::uint32_t index, std::wstring& name) override;
    [[nodiscard]] std::uint32_t GetOutputCount() override;
    [[nodiscard]] MidiResult GetOutputName(std::uint32_t index, std::wstring& name) override;
    [[nodiscard]] MidiResult OpenInput(std::uint32_t index, MidiCallback callback, void* instance,
                                       std::unique_ptr<IMidiInput>& input) override;
    [[nodiscard]] MidiResult OpenOutput(std::uint32_t index, MidiCallback callback, void* instance,
                                        std::unique_ptr<IMidiOutput>& output) override;
    [[nodiscard]] std::string GetUnavailableReason() override;
    // Over JACK, opens the driver's client on a thread of its own (opening one costs the server
    // tens of milliseconds); the first listing takes it over, or waits for it. Over ALSA nothing
    // is done ahead.
    void PrepareAhead() override;
    void WaitAhead() override;
    // "ALSA sequencer" (one per machine), or "JACK server " and the name of the server the
    // driver connects to.
    [[nodiscard]] std::string GetPortScope() override;

    // The readable device name of a port as RtMidi names it.
    [[nodiscard]] static std::wstring ReadableName(const std::string& portName, Api api);

    struct Impl;

private:
    std::shared_ptr<Impl> mImpl;
};
} // namespace NV::Platform::Midi
