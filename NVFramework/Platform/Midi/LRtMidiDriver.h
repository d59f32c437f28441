#pragma once
// The real MIDI back end, over RtMidi: the ALSA sequencer where its device exists, JACK
// otherwise (RtMidi's own choice of API throws on machines without sound hardware). An API
// that cannot start gives no devices, never a crash; a JACK server that starts later is found
// on the next listing.
//
// Device names are the readable port names: the port part of "client:port", without ALSA's
// trailing client and port numbers. Equal names stay equal; the MIDI service numbers them.
// The driver's own ports are left out of the listings. Its client names never contain a
// device's name, so the program never takes its own port for the device.
#include "Platform/Midi/MidiDriver.h"

#include <memory>
#include <string>

namespace NV::Platform::Midi
{
// Client name of every connection the driver makes to the MIDI system.
inline constexpr const char* kRtMidiClientName = "NVMidiDriver";

class LRtMidiDriver : public IMidiDriver
{
public:
    enum class Api
    {
        Automatic, // ALSA when /dev/snd/seq can be opened, else JACK
        Alsa,
        Jack
    };

    explicit LRtMidiDriver(Api api = Api::Automatic);
    ~LRtMidiDriver() override;

    // The API in use (never Automatic).
    Api GetApi() const;

    std::uint32_t GetInputCount() override;
    MidiResult GetInputName(std::uint32_t index, std::wstring& name) override;
    std::uint32_t GetOutputCount() override;
    MidiResult GetOutputName(std::uint32_t index, std::wstring& name) override;
    MidiResult OpenInput(std::uint32_t index, MidiCallback callback, void* instance,
                         std::unique_ptr<IMidiInput>& input) override;
    MidiResult OpenOutput(std::uint32_t index, MidiCallback callback, void* instance,
                          std::unique_ptr<IMidiOutput>& output) override;

    // The readable device name of a port as RtMidi names it.
    static std::wstring ReadableName(const std::string& portName, Api api);

    struct Impl;

private:
    std::shared_ptr<Impl> mImpl;
};
} // namespace NV::Platform::Midi
