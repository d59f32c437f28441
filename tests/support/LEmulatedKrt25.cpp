/*
 * Connects an LKrt25Device to a pair of virtual MIDI devices. Bytes the program writes to the
 * output device reach the device's Receive. The device's Transmit and port presence go back out
 * through the input device and both devices.
 */
#include "LEmulatedKrt25.h"

namespace TestSupport
{
LEmulatedKrt25::LEmulatedKrt25(NV::Platform::Midi::LVirtualMidiDriver& driver, const Krt25Config& config,
                               const std::wstring& name)
    : mDriver(driver), mInput(driver.AddInputDevice(name)), mOutput(driver.AddOutputDevice(name)),
      mDevice(std::make_unique<LKrt25Device>(config, static_cast<LKrt25Device::ITransport&>(*this)))
{
    mOutput->SetReceiver([this](const MidiBytes& message) { mDevice->Receive(message); });
}

LEmulatedKrt25::~LEmulatedKrt25()
{
    mOutput->SetReceiver(nullptr); // waits for a delivery in progress
    // The device is destroyed before its ports leave the driver, so its worker thread, which may
    // still be calling Transmit or SetPortsPresent, is joined while both ports are still
    // registered.
    mDevice.reset();
    mDriver.RemoveDevice(mInput);
    mDriver.RemoveDevice(mOutput);
}

void LEmulatedKrt25::SetOpenResult(NV::Platform::Midi::MidiResult result)
{
    mInput->SetOpenResult(result);
    mOutput->SetOpenResult(result);
}

void LEmulatedKrt25::Transmit(const MidiBytes& message)
{
    mInput->Send(message);
}

void LEmulatedKrt25::SetPortsPresent(bool present)
{
    mInput->SetPresent(present);
    mOutput->SetPresent(present);
}
} // namespace TestSupport
