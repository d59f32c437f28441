/*
 * A reference-counted payload that pairs a watched MIDI device name with whether it appeared or
 * vanished. The private constructor means the object can only be made through Create, whose result
 * holds its only counted reference.
 */
#pragma once
// Payload of "NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED" and
// "NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED": a watched device name appeared or vanished.
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LMidiDeviceConnectionStatusChangedNotification : public virtual LRefCountedObject
{
public:
    // Connected is zero and disconnected is one, so a zero status reads as connected; Create
    // stores whatever status it is given without checking it.
    static constexpr std::int32_t kConnected = 0;
    static constexpr std::int32_t kDisconnected = 1;

    static RCPtr<LMidiDeviceConnectionStatusChangedNotification> Create(const StringT<wchar_t, char>& name,
                                                                        std::int32_t status)
    {
        return RCPtr<LMidiDeviceConnectionStatusChangedNotification>(
            new LMidiDeviceConnectionStatusChangedNotification(name, status));
    }

    // The watched name.
    StringT<wchar_t, char> mName;
    // kConnected or kDisconnected.
    std::int32_t mStatus;

private:
    LMidiDeviceConnectionStatusChangedNotification(const StringT<wchar_t, char>& name, std::int32_t status)
        : mName(name), mStatus(status)
    {
    }
};
} // namespace NV
