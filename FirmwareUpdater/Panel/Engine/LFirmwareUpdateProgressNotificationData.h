#pragma once
// Payload of "NID_FIRMWARE_UPDATE_PROGRESS": how far an update run has come. With useEstimate
// set, the receiver estimates the remaining time itself and ignores secondsRemaining.
#include "ObjectBase/LRefCountedObject.h"
#include "Utilities/Storage/StringT.h"

#include <cstdint>

namespace NV
{
class LFirmwareUpdateProgressNotificationData : public virtual LRefCountedObject
{
public:
    LFirmwareUpdateProgressNotificationData() = default;
    LFirmwareUpdateProgressNotificationData(std::int32_t codeValue, double fractionValue,
                                            std::int32_t secondsRemainingValue, bool useEstimateValue,
                                            bool reservedFlagValue, const StringT<wchar_t, char>& textValue)
        : code(codeValue), fraction(fractionValue), secondsRemaining(secondsRemainingValue),
          useEstimate(useEstimateValue ? 1 : 0), reservedFlag(reservedFlagValue ? 1 : 0), text(textValue)
    {
    }

    // Every sender passes 0.
    std::int32_t code = 0;
    // The part of the work done, 0 to 1.
    double fraction = 0.0;
    // -1 when unknown.
    std::int32_t secondsRemaining = -1;
    std::uint8_t useEstimate = 0;
    // Senders pass 0; nothing reads it.
    std::uint8_t reservedFlag = 0;
    // Status text; senders pass an empty one.
    StringT<wchar_t, char> text;
};
} // namespace NV
