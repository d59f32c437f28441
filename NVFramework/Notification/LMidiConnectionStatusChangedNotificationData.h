#pragma once
// Payload of "NID_MIDI_INPUT_CONNECTION_STATUS_CHANGED" and
// "NID_MIDI_OUTPUT_CONNECTION_STATUS_CHANGED": a MIDI port of the service was connected to its
// device or lost it. The port is named, not held: the payload does not keep it open.
#include "ObjectBase/LRefCountedObject.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LMidiConnectionStatusChangedNotificationData : public virtual LRefCountedObject
{
public:
    LMidiConnectionStatusChangedNotificationData(const LRefCountedObject* port,
                                                 const StringT<wchar_t, char>& portName, bool connected)
        : mPort(port), mPortName(portName), mConnected(connected ? 1 : 0)
    {
    }

    const LRefCountedObject* mPort;
    // The device name the port opened.
    StringT<wchar_t, char> mPortName;
    // 1 connected, 0 not.
    std::int32_t mConnected;
};
} // namespace NV
