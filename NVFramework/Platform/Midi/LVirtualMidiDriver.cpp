/*
 * Tests register devices as shared pointers in the driver's list, and each listing filters that
 * list by direction and presence. An open handle holds its device by shared pointer together with
 * the generation it was opened at. An input handle attaches itself to the device, so Send pushes
 * bytes straight into its queue. An output handle's queue thread calls Transmit, which reaches the
 * test's receiver through Deliver. The generation grows each time a present device goes away, so
 * handles opened earlier stay dead even after the device is present again.
 */
#include "Platform/Midi/LVirtualMidiDriver.h"

#include "Platform/Midi/LMidiInputQueue.h"
#include "Platform/Midi/LMidiOutputQueue.h"

#include <algorithm>
#include <thread>

namespace NV::Platform::Midi
{
namespace
{
// The device whose receiver this thread is running, so the receiver may replace itself.
thread_local const LVirtualMidiDevice* tReceiverOf = nullptr;
} // namespace

class LVirtualMidiInput : public LMidiInputQueue
{
public:
    LVirtualMidiInput(std::shared_ptr<LVirtualMidiDevice> device, std::uint64_t generation,
                      MidiCallback callback, void* instance)
        : LMidiInputQueue(callback, instance), mDevice(std::move(device)), mGeneration(generation)
    {
        // Attaching lets Send reach this handle; a handle from an older generation stays attached
        // but Send skips it.
        mDevice->Attach(this);
    }
    ~LVirtualMidiInput() override
    {
        // Send holds the device lock while it walks mInputs and calls Receive, so once Detach
        // returns no Send can reach this handle any more.
        mDevice->Detach(this);
        Shutdown();
    }
    // True only while the device is present and has not gone away since this handle was opened.
    bool IsPresent() override { return mDevice->IsCurrent(mGeneration); }
    std::uint64_t GetGeneration() const { return mGeneration; }

private:
    std::shared_ptr<LVirtualMidiDevice> mDevice;
    const std::uint64_t mGeneration;
};

class LVirtualMidiOutput : public LMidiOutputQueue
{
public:
    LVirtualMidiOutput(std::shared_ptr<LVirtualMidiDevice> device, std::uint64_t generation,
                       MidiCallback callback, void* instance)
        : LMidiOutputQueue(callback, instance), mDevice(std::move(device)), mGeneration(generation)
    {
    }
    ~LVirtualMidiOutput() override { Shutdown(); }
    bool IsPresent() override { return mDevice->IsCurrent(mGeneration); }

protected:
    MidiResult Transmit(const std::uint8_t* bytes, std::size_t count) override
    {
        // The bytes are copied for the receiver; a device that went away, even one present again
        // under a newer generation, gives MMSYSERR_NODRIVER.
        return mDevice->Deliver(mGeneration, std::vector<std::uint8_t>(bytes, bytes + count));
    }
    bool AcceptsMessages() override { return IsPresent(); }

private:
    std::shared_ptr<LVirtualMidiDevice> mDevice;
    const std::uint64_t mGeneration;
};

LVirtualMidiDevice::LVirtualMidiDevice(std::wstring name, bool isInput)
    : mName(std::move(name)), mIsInput(isInput)
{
}

LVirtualMidiDevice::~LVirtualMidiDevice() = default;

void LVirtualMidiDevice::SetPresent(bool present)
{
    std::lock_guard held(mLock);
    // Only a present-to-absent change counts: opened at generation 0, SetPresent(false) makes it
    // 1, and after SetPresent(true) the device is listed again while the old handle's IsCurrent(0)
    // stays false.
    if (mPresent && !present)
        ++mGeneration;
    mPresent = present;
}

bool LVirtualMidiDevice::IsPresent() const
{
    std::lock_guard held(mLock);
    return mPresent;
}

void LVirtualMidiDevice::SetOpenResult(MidiResult result)
{
    std::lock_guard held(mLock);
    mOpenResult = result;
}

bool LVirtualMidiDevice::IsCurrent(std::uint64_t generation) const
{
    std::lock_guard held(mLock);
    return mPresent && generation == mGeneration;
}

std::size_t LVirtualMidiDevice::Send(const std::vector<std::uint8_t>& message)
{
    std::lock_guard held(mLock);
    if (!mPresent)
        return 0;
    std::size_t reached = 0;
    for (LVirtualMidiInput* input : mInputs)
    {
        // Handles opened before the device last went away are skipped and not counted; handles
        // whose input is not started are counted although they drop the message.
        if (input->GetGeneration() != mGeneration)
            continue;
        input->Receive(message.data(), message.size());
        ++reached;
    }
    return reached;
}

void LVirtualMidiDevice::SetReceiver(Receiver receiver)
{
    std::unique_lock held(mLock);
    // A call from inside the receiver on its own thread must not wait, because the running call is
    // itself one of mReceiverCalls and the count could never reach zero.
    if (tReceiverOf != this)
        mIdle.wait(held, [&] { return mReceiverCalls == 0; });
    mReceiver = std::move(receiver);
}

MidiResult LVirtualMidiDevice::Deliver(std::uint64_t generation, const std::vector<std::uint8_t>& message)
{
    std::unique_lock held(mLock);
    if (!mPresent || generation != mGeneration)
        return MMSYSERR_NODRIVER;
    if (!mReceiver)
        return MMSYSERR_NOERROR; // nobody listens: the bytes are lost, as on a real cable
    // The receiver is copied and called without the lock, so it may call back into the device or
    // replace mReceiver without destroying the function that is running.
    Receiver receiver = mReceiver;
    // Counted before unlocking, so a SetReceiver on another thread waits for this call.
    ++mReceiverCalls;
    held.unlock();
    // Ends the call also when the receiver throws, so a later SetReceiver does not wait for it.
    struct CallScope
    {
        LVirtualMidiDevice& device;
        std::unique_lock<std::mutex>& held;
        // The previous value is kept for a receiver that delivers through another device, so the
        // outer call's marker comes back afterwards.
        const LVirtualMidiDevice* outer = tReceiverOf;
        ~CallScope()
        {
            tReceiverOf = outer;
            // Relocked only to lower the count; held is declared before scope, so it unlocks after
            // this destructor runs.
            held.lock();
            if (--device.mReceiverCalls == 0)
                device.mIdle.notify_all();
        }
    } scope{*this, held};
    tReceiverOf = this;
    receiver(message);
    return MMSYSERR_NOERROR;
}

void LVirtualMidiDevice::Attach(LVirtualMidiInput* input)
{
    std::lock_guard held(mLock);
    mInputs.push_back(input);
}

void LVirtualMidiDevice::Detach(LVirtualMidiInput* input)
{
    std::lock_guard held(mLock);
    std::erase(mInputs, input);
}

std::shared_ptr<LVirtualMidiDevice> LVirtualMidiDriver::AddInputDevice(std::wstring name)
{
    auto device = std::make_shared<LVirtualMidiDevice>(std::move(name), true);
    std::lock_guard held(mLock);
    mDevices.push_back(device);
    return device;
}

std::shared_ptr<LVirtualMidiDevice> LVirtualMidiDriver::AddOutputDevice(std::wstring name)
{
    auto device = std::make_shared<LVirtualMidiDevice>(std::move(name), false);
    std::lock_guard held(mLock);
    mDevices.push_back(device);
    return device;
}

void LVirtualMidiDriver::RemoveDevice(const std::shared_ptr<LVirtualMidiDevice>& device)
{
    if (!device)
        return;
    // Marking the device absent first raises its generation, which ends its open handles; the
    // handles keep the object alive through their shared pointers.
    device->SetPresent(false);
    std::lock_guard held(mLock);
    std::erase(mDevices, device);
}

std::vector<std::shared_ptr<LVirtualMidiDevice>> LVirtualMidiDriver::Listed(bool inputs)
{
    std::lock_guard held(mLock);
    std::vector<std::shared_ptr<LVirtualMidiDevice>> listed;
    for (const auto& device : mDevices)
    {
        // A snapshot: an index is good only for this listing, so a count and a later name or open
        // can disagree when devices change in between.
        if (device->IsInput() == inputs && device->IsPresent())
            listed.push_back(device);
    }
    return listed;
}

std::uint32_t LVirtualMidiDriver::GetInputCount()
{
    return static_cast<std::uint32_t>(Listed(true).size());
}
std::uint32_t LVirtualMidiDriver::GetOutputCount()
{
    return static_cast<std::uint32_t>(Listed(false).size());
}

MidiResult LVirtualMidiDriver::GetInputName(std::uint32_t index, std::wstring& name)
{
    const auto listed = Listed(true);
    if (index >= listed.size())
        return MMSYSERR_BADDEVICEID;
    name = listed[index]->GetName();
    return MMSYSERR_NOERROR;
}

MidiResult LVirtualMidiDriver::GetOutputName(std::uint32_t index, std::wstring& name)
{
    const auto listed = Listed(false);
    if (index >= listed.size())
        return MMSYSERR_BADDEVICEID;
    name = listed[index]->GetName();
    return MMSYSERR_NOERROR;
}

// Both directions open the same way: a listed device that accepts the open, remembered with its
// generation so that a handle opened before the device vanished stays dead when it comes back.
template <class Handle, class Interface>
MidiResult LVirtualMidiDriver::OpenListed(bool input, std::uint32_t index, MidiCallback callback,
                                          void* instance, std::unique_ptr<Interface>& opened)
{
    // Emptied first so every failure leaves no handle behind.
    opened.reset();
    const auto listed = Listed(input);
    if (index >= listed.size())
        return MMSYSERR_BADDEVICEID;
    const auto& device = listed[index];
    std::uint64_t generation = 0;
    {
        // The open result and the generation are read under one lock, and the lock is released
        // before the handle is built, because LVirtualMidiInput's constructor calls Attach, which
        // takes the same mutex.
        std::lock_guard held(device->mLock);
        if (device->mOpenResult != MMSYSERR_NOERROR)
            return device->mOpenResult;
        generation = device->mGeneration;
    }
    opened = std::make_unique<Handle>(device, generation, callback, instance);
    return MMSYSERR_NOERROR;
}

MidiResult LVirtualMidiDriver::OpenInput(std::uint32_t index, MidiCallback callback, void* instance,
                                         std::unique_ptr<IMidiInput>& input)
{
    return OpenListed<LVirtualMidiInput>(true, index, callback, instance, input);
}

MidiResult LVirtualMidiDriver::OpenOutput(std::uint32_t index, MidiCallback callback, void* instance,
                                          std::unique_ptr<IMidiOutput>& output)
{
    return OpenListed<LVirtualMidiOutput>(false, index, callback, instance, output);
}
} // namespace NV::Platform::Midi
