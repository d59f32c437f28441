#pragma once
// The emulated KRT25 plugged into the virtual MIDI driver: one input device and one output
// device of the same name (containing "KRT25"), which vanish while the device restarts. Tests
// select the virtual driver, make one of these, and talk to it through the MIDI layer as the
// program talks to the real device.
#include "LKrt25Device.h"

#include "Platform/Midi/LVirtualMidiDriver.h"

#include <memory>
#include <string>

namespace TestSupport
{
class LEmulatedKrt25 : private LKrt25Device::ITransport
{
public:
    LEmulatedKrt25(NV::Platform::Midi::LVirtualMidiDriver& driver, const Krt25Config& config = {},
                   const std::wstring& name = L"KRT25");
    ~LEmulatedKrt25() override;

    LKrt25Device& Device() { return *mDevice; }
    // The program's input (the device sends on it) and output (the device receives on it).
    const std::shared_ptr<NV::Platform::Midi::LVirtualMidiDevice>& ProgramInput() const { return mInput; }
    const std::shared_ptr<NV::Platform::Midi::LVirtualMidiDevice>& ProgramOutput() const { return mOutput; }
    // Ports present but failing to open (MMSYSERR_NOERROR ends it).
    void SetOpenResult(NV::Platform::Midi::MidiResult result);

private:
    void Transmit(const MidiBytes& message) override;
    void SetPortsPresent(bool present) override;

    NV::Platform::Midi::LVirtualMidiDriver& mDriver;
    std::shared_ptr<NV::Platform::Midi::LVirtualMidiDevice> mInput;
    std::shared_ptr<NV::Platform::Midi::LVirtualMidiDevice> mOutput;
    std::unique_ptr<LKrt25Device> mDevice;
};
} // namespace TestSupport
