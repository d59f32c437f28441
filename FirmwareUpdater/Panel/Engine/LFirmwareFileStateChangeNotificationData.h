#pragma once
// Payload of "NID_FIRMWARE_FILE_STATE_CHANGE": the update engine's firmware file state before
// and after.
#include "ObjectBase/LRefCountedObject.h"

#include <cstdint>

namespace NV
{
class LFirmwareFileStateChangeNotificationData : public virtual LRefCountedObject
{
public:
    LFirmwareFileStateChangeNotificationData(std::int32_t newStateValue, std::int32_t oldStateValue)
        : newState(newStateValue), oldState(oldStateValue)
    {
    }

    std::int32_t newState;
    std::int32_t oldState;
};
} // namespace NV
