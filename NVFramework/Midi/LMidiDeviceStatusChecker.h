#pragma once
// LMidiDeviceStatusChecker: watches MIDI input and output devices by name and reports when one
// comes or goes. For each watched device it asks the MIDI service whether the device can be
// opened, remembers the answer, and queues "NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED" or
// "NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED" (an LMidiDeviceConnectionStatusChangedNotification:
// the name, 0 connected, 1 gone) on the "application" center whenever the answer changes.
//
// Names are only ever added, and adding records the current answer without a notification, so
// a check reports only what changed since the device was added or last checked. The checker has
// no lock: one thread at a time uses it.
#include "Midi/LMidiCommInterface.h"
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/Array.h"
#include "Utilities/Storage/IArray.h"
#include "Utilities/Storage/StringT.h"

namespace NV
{
class LMidiDeviceStatusChecker : public virtual LRefCountedObject
{
public:
    // One watched device: the name it is looked up by, and the last known answer.
    struct DeviceInfo
    {
        StringT<wchar_t, char> mName;
        bool mConnected = false;
    };

    // A checker asking owner, passing allowSeveral to every open.
    [[nodiscard]] static RCPtr<LMidiDeviceStatusChecker> Create(const RCPtr<LMidiCommInterface>& owner,
                                                                bool allowSeveral);

    void SetWatchedInputs(const StringT<wchar_t, char>& name);
    void SetWatchedOutputs(const StringT<wchar_t, char>& name);
    // Adds each name not watched yet (compared exactly) with its current answer.
    void AddWatchedInputs(const IArray<StringT<wchar_t, char>>& names);
    void AddWatchedOutputs(const IArray<StringT<wchar_t, char>>& names);

    // Whether the service opens the device now. The port is released at once, so a device that
    // nobody else holds open is closed again.
    [[nodiscard]] bool IsInputPresent(const StringT<wchar_t, char>& name);
    [[nodiscard]] bool IsOutputPresent(const StringT<wchar_t, char>& name);

    // Re-asks for every watched device, inputs first, posting each change: true when all are
    // present. An absent input ends the check before the outputs are asked.
    [[nodiscard]] bool CheckDevices();
    [[nodiscard]] bool UpdateInputDevices();
    [[nodiscard]] bool UpdateOutputDevices();

    // The watched devices (tests).
    const Array<DeviceInfo>& GetInputs() const { return mInputs; }
    const Array<DeviceInfo>& GetOutputs() const { return mOutputs; }

private:
    LMidiDeviceStatusChecker(const RCPtr<LMidiCommInterface>& owner, bool allowSeveral)
        : mOwner(owner), mAllowSeveral(allowSeveral)
    {
    }

    using Presence = bool (LMidiDeviceStatusChecker::*)(const StringT<wchar_t, char>&);
    void AddWatched(Array<DeviceInfo>& list, const IArray<StringT<wchar_t, char>>& names, Presence present);
    [[nodiscard]] bool Update(Array<DeviceInfo>& list, Presence present, const wchar_t* notificationName);

    RCPtr<LMidiCommInterface> mOwner;
    Array<DeviceInfo> mInputs;
    Array<DeviceInfo> mOutputs;
    bool mAllowSeveral;
};
} // namespace NV
