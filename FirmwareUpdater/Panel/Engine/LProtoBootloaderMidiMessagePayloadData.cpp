/*
 * Turns a raw vendor SysEx message of the bootloader type into a reply record. It checks the type
 * byte, unpacks the body into plain bytes, reads the status byte and builds the record from
 * argument words read least significant byte first. Statuses it does not handle give null.
 */
#include "FirmwareUpdater/Panel/Engine/LProtoBootloaderMidiMessagePayloadData.h"

#include "FirmwareUpdater/Panel/Engine/BootloaderProtocol.h"
#include "FirmwareUpdater/Panel/Engine/BootloaderSysEx.h"
#include "Utilities/Storage/Array.h"

using namespace BootloaderProtocol;

namespace
{
// A field byte past the end of the payload reads as 0.
unsigned char ByteAt(const NV::IArray<unsigned char>& payload, std::size_t offset)
{
    return offset < payload.GetCount() ? *payload.GetAt(static_cast<std::uint32_t>(offset)) : 0;
}

// Assembles four bytes, least significant first: bytes 01 02 03 04 give 0x04030201.
std::uint32_t WordAt(const NV::IArray<unsigned char>& payload, std::size_t offset)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v |= std::uint32_t(ByteAt(payload, offset + i)) << (8 * i);
    return v;
}
} // namespace

NV::RCPtr<LProtoBootloaderMidiMessagePayloadData>
DecodeBootloaderReply(const NV::IArray<signed char>& message)
{
    using Reply = LProtoBootloaderMidiMessagePayloadData;
    // The length test keeps the type byte read inside the message.
    if (!IsVendorSysEx(message) || message.GetCount() <= kTypeOffset ||
        static_cast<unsigned char>(*message.GetAt(kTypeOffset)) != kBootloaderMessage)
        return {};
    NV::Array<unsigned char> payload;
    UnpackBootloaderSysEx(message, payload);
    // Payloads shorter than the argument offset are refused before the status is read.
    if (payload.GetCount() < kArgumentsOffset)
        return {};
    const unsigned char status = *payload.GetAt(kCommandOffset);
    switch (status)
    {
    case kValueReply:
    case kOtherValueReply:
        return NV::MakeRC<Reply>(status, NV::Variant(WordAt(payload, kArgumentsOffset)), 0u);
    case kSelectReply:
        // For this reply the key is the first argument word and the value the second.
        return NV::MakeRC<Reply>(status, NV::Variant(WordAt(payload, kArgumentsOffset + 4)),
                                 WordAt(payload, kArgumentsOffset));
    case kStartReply:
    {
        NV::Variant count;
        // Only the first argument byte is kept, as an unsigned 8-bit value.
        count.SetUInt8(ByteAt(payload, kArgumentsOffset));
        return NV::MakeRC<Reply>(status, count, 0u);
    }
    default:
        return {}; // the acknowledgement 80 and unknown statuses
    }
}
