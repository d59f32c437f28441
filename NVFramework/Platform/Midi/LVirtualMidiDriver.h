#pragma once
// The virtual in-process MIDI driver. Its devices are objects that a test registers: an input
// device is something the program reads from (the test makes it send), an output device is
// something the program writes to (the test receives what is sent). Open devices behave as the
// real back end's do: the same buffers, callbacks and driver threads. A device can vanish (its
// open handles stop working for good, as an unplugged device's do), come back, or refuse to
// open.
#include "Platform/Midi/MidiDriver.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NV::Platform::Midi
{
class LVirtualMidiInput;

class LVirtualMidiDevice
{
public:
    using Receiver = std::function<void(const std::vector<std::uint8_t>& message)>;

    LVirtualMidiDevice(std::wstring name, bool isInput);
    ~LVirtualMidiDevice();
    LVirtualMidiDevice(const LVirtualMidiDevice&) = delete;
    LVirtualMidiDevice& operator=(const LVirtualMidiDevice&) = delete;

    const std::wstring& GetName() const { return mName; }
    [[nodiscard]] bool IsInput() const { return mIsInput; }

    // A device that is not present is not listed; going away ends every open handle of it.
    void SetPresent(bool present);
    [[nodiscard]] bool IsPresent() const;
    // A code other than MMSYSERR_NOERROR makes every open of the device fail with it.
    void SetOpenResult(MidiResult result);

    // Input device: sends one complete message to every open handle of the device (dropped by
    // handles whose input is not started). Returns the number of open handles it reached.
    std::size_t Send(const std::vector<std::uint8_t>& message);

    // Output device: the receiver gets every message the program sends, on the sending
    // handle's driver thread. Replacing the receiver waits until no call of the old one runs
    // (unless it is replaced from inside that call).
    void SetReceiver(Receiver receiver);

private:
    friend class LVirtualMidiDriver;
    friend class LVirtualMidiInput;
    friend class LVirtualMidiOutput;

    [[nodiscard]] bool IsCurrent(std::uint64_t generation) const;
    [[nodiscard]] MidiResult Deliver(std::uint64_t generation, const std::vector<std::uint8_t>& message);
    void Attach(LVirtualMidiInput* input);
    void Detach(LVirtualMidiInput* input);

    const std::wstring mName;
    const bool mIsInput;
    mutable std::mutex mLock;
    std::condition_variable mIdle;
    bool mPresent = true;
    std::uint64_t mGeneration = 0; // grows each time the device goes away
    MidiResult mOpenResult = MMSYSERR_NOERROR;
    Receiver mReceiver;
    int mReceiverCalls = 0;
    std::vector<LVirtualMidiInput*> mInputs;
};

class LVirtualMidiDriver : public IMidiDriver
{
public:
    // Registers a device; it is listed after the devices of its kind registered before it.
    std::shared_ptr<LVirtualMidiDevice> AddInputDevice(std::wstring name);
    std::shared_ptr<LVirtualMidiDevice> AddOutputDevice(std::wstring name);
    // Unregisters a device; its open handles stop working.
    void RemoveDevice(const std::shared_ptr<LVirtualMidiDevice>& device);

    [[nodiscard]] std::uint32_t GetInputCount() override;
    [[nodiscard]] MidiResult GetInputName(std::uint32_t index, std::wstring& name) override;
    [[nodiscard]] std::uint32_t GetOutputCount() override;
    [[nodiscard]] MidiResult GetOutputName(std::uint32_t index, std::wstring& name) override;
    [[nodiscard]] MidiResult OpenInput(std::uint32_t index, MidiCallback callback, void* instance,
                                       std::unique_ptr<IMidiInput>& input) override;
    [[nodiscard]] MidiResult OpenOutput(std::uint32_t index, MidiCallback callback, void* instance,
                                        std::unique_ptr<IMidiOutput>& output) override;

private:
    [[nodiscard]] std::vector<std::shared_ptr<LVirtualMidiDevice>> Listed(bool inputs);
    template <class Handle, class Interface>
    [[nodiscard]] MidiResult OpenListed(bool input, std::uint32_t index, MidiCallback callback,
                                        void* instance, std::unique_ptr<Interface>& opened);

    std::mutex mLock;
    std::vector<std::shared_ptr<LVirtualMidiDevice>> mDevices;
};
} // namespace NV::Platform::Midi
