#pragma once
// Payload of "NID_DEVICE_STATE_CHANGE": the update engine's device state before and after.
#include "ObjectBase/LRefCountedObject.h"

#include <cstdint>

namespace NV
{
class LDeviceStateChangeNotificationData : public virtual LRefCountedObject
{
public:
    LDeviceStateChangeNotificationData(std::int32_t newStateValue, std::int32_t oldStateValue)
        : newState(newStateValue), oldState(oldStateValue)
    {
    }

    std::int32_t newState;
    std::int32_t oldState;
};
} // namespace NV
