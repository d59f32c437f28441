#pragma once
// Payload of "NID_FIRMWARE_UPDATE_COMPLETED": whether the update run succeeded.
#include "ObjectBase/LRefCountedObject.h"

#include <cstdint>

namespace NV
{
class LFirmwareUpdateCompletedNotificationData : public virtual LRefCountedObject
{
public:
    explicit LFirmwareUpdateCompletedNotificationData(bool successValue) : success(successValue ? 1 : 0) {}

    std::uint8_t success;
};
} // namespace NV
