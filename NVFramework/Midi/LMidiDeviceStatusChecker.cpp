/*
 * Keeps one list of watched inputs and one of outputs, each name with its last known presence.
 * Presence is tested by trying to open the device through the owner. Adding and re-checking share
 * one code path for both directions, chosen by a member-function pointer to the presence test.
 * Each re-check queues a status notification on the application center for every device whose
 * presence changed, then records the new answer.
 */
#include "Midi/LMidiDeviceStatusChecker.h"

#include "Notification/LMidiDeviceConnectionStatusChangedNotification.h"
#include "Notification/LNotification.h"
#include "Notification/LNotificationCenterManager.h"
#include "Notification/NotificationNames.h"

namespace NV
{
namespace
{
// The center whose queue the user-interface thread drains.
constexpr wchar_t kApplicationCenter[] = L"application";
} // namespace

RCPtr<LMidiDeviceStatusChecker> LMidiDeviceStatusChecker::Create(const RCPtr<LMidiCommInterface>& owner,
                                                                 bool allowSeveral)
{
    return RCPtr<LMidiDeviceStatusChecker>(new LMidiDeviceStatusChecker(owner, allowSeveral));
}

void LMidiDeviceStatusChecker::SetWatchedInputs(const StringT<wchar_t, char>& name)
{
    Array<StringT<wchar_t, char>> names;
    names.Append(name);
    AddWatchedInputs(names);
}

void LMidiDeviceStatusChecker::SetWatchedOutputs(const StringT<wchar_t, char>& name)
{
    Array<StringT<wchar_t, char>> names;
    names.Append(name);
    AddWatchedOutputs(names);
}

void LMidiDeviceStatusChecker::AddWatchedInputs(const IArray<StringT<wchar_t, char>>& names)
{
    AddWatched(mInputs, names, &LMidiDeviceStatusChecker::IsInputPresent);
}

void LMidiDeviceStatusChecker::AddWatchedOutputs(const IArray<StringT<wchar_t, char>>& names)
{
    AddWatched(mOutputs, names, &LMidiDeviceStatusChecker::IsOutputPresent);
}

void LMidiDeviceStatusChecker::AddWatched(Array<DeviceInfo>& list,
                                          const IArray<StringT<wchar_t, char>>& names, Presence present)
{
    for (std::uint32_t i = 0; i < names.GetCount(); ++i)
    {
        const StringT<wchar_t, char>& name = *names.GetAt(i);
        // The device is opened even for a name already watched, but the answer is only stored for
        // a new entry.
        const bool connected = (this->*present)(name);
        bool watched = false;
        for (std::uint32_t j = 0; j < list.GetCount() && !watched; ++j)
            watched = list.GetAt(j)->mName == name;
        if (!watched)
            list.Append(DeviceInfo{name, connected});
    }
}

bool LMidiDeviceStatusChecker::IsInputPresent(const StringT<wchar_t, char>& name)
{
    if (!mOwner)
        return false;
    LMidiCommInterface::PortRCPtr port;
    const NVRESULT result = mOwner->OpenInputPort(name, port, mAllowSeveral);
    // A success code alone is not enough: an empty port counts as absent. Result 1 (several
    // devices matched and allowSeveral took one) counts as present.
    return result >= 0 && port;
}

bool LMidiDeviceStatusChecker::IsOutputPresent(const StringT<wchar_t, char>& name)
{
    if (!mOwner)
        return false;
    LMidiCommInterface::PortRCPtr port;
    const NVRESULT result = mOwner->OpenOutputPort(name, port, mAllowSeveral);
    return result >= 0 && port;
}

bool LMidiDeviceStatusChecker::CheckDevices()
{
    if (!UpdateInputDevices())
        return false;
    // Short-circuits: when any input is absent, the outputs are neither re-asked nor have their
    // changes posted.
    return UpdateOutputDevices();
}

bool LMidiDeviceStatusChecker::UpdateInputDevices()
{
    return Update(mInputs, &LMidiDeviceStatusChecker::IsInputPresent,
                  NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED);
}

bool LMidiDeviceStatusChecker::UpdateOutputDevices()
{
    return Update(mOutputs, &LMidiDeviceStatusChecker::IsOutputPresent,
                  NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED);
}

bool LMidiDeviceStatusChecker::Update(Array<DeviceInfo>& list, Presence present,
                                      const wchar_t* notificationName)
{
    bool all = true;
    // Every entry is re-asked even after an absent one, so all changes in the list are posted in
    // one pass.
    for (std::uint32_t i = 0; i < list.GetCount(); ++i)
    {
        DeviceInfo& device = *list.GetAt(i);
        const bool connected = (this->*present)(device.mName);
        // Only a change posts. For example, a device recorded as connected that now fails to open
        // queues kDisconnected once, and the next check finds it equal and stays quiet.
        if (connected != device.mConnected)
        {
            const std::int32_t status = connected
                                            ? LMidiDeviceConnectionStatusChangedNotification::kConnected
                                            : LMidiDeviceConnectionStatusChangedNotification::kDisconnected;
            QueueOnCenter(LNotificationCenterManager::Instance()->GetCenter(kApplicationCenter),
                          notificationName,
                          LMidiDeviceConnectionStatusChangedNotification::Create(device.mName, status));
            // Recorded after queueing, so the next Update compares against the answer just
            // reported.
            device.mConnected = connected;
        }
        // Becomes false for any absent device, whether or not its state changed in this pass.
        all = all && device.mConnected;
    }
    return all;
}
} // namespace NV
