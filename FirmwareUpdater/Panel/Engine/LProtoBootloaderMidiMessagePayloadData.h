#pragma once
// One decoded bootloader reply, handed from the MIDI input side to the waiting performer: the
// status (81 to 84), the value the reply carries (an unsigned 32-bit number, or for 84 the
// device's region count byte as an unsigned 8-bit number) and, for 83, the key the device
// selected. Always held through NV::RCPtr.
#include "ObjectBase/LRefCountedObject.h"
#include "ObjectBase/RCPtr.h"
#include "Utilities/Storage/IArray.h"
#include "Utilities/Storage/Variant.h"

#include <cstdint>

class LProtoBootloaderMidiMessagePayloadData : public virtual NV::LRefCountedObject
{
public:
    LProtoBootloaderMidiMessagePayloadData(std::int32_t status, const NV::Variant& value, std::uint32_t key)
        : mStatus(status), mValue(value), mKey(key)
    {
    }

    std::int32_t GetStatus() const { return mStatus; }
    const NV::Variant& GetValue() const { return mValue; }
    // Meaningful for status 83 only.
    std::uint32_t GetKey() const { return mKey; }

private:
    std::int32_t mStatus;
    NV::Variant mValue;
    std::uint32_t mKey;
};

// Decodes a bootloader reply (type 73, statuses 81 to 84) into its record; null for anything
// else, including the acknowledgement 80, which its receivers test with IsBootloaderAck. Fields
// that lie past the end of a short payload read as 0; the identity words are not examined.
NV::RCPtr<LProtoBootloaderMidiMessagePayloadData>
DecodeBootloaderReply(const NV::IArray<signed char>& message);
