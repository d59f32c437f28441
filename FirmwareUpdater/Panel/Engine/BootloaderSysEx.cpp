/*
 * Turns the device's messages to and from bytes. Builders write the fixed frame (start byte,
 * vendor bytes, type, end byte) into a signed byte array, and bootloader commands first pass their
 * two identity words and command bytes through Pack7Bit. Parsers go the other way:
 * UnpackBootloaderSysEx strips the frame without looking at it and unpacks the rest, so the
 * info-reply checks add the vendor and type tests and the exact 68-byte length before any field is
 * read by offset.
 */
#include "FirmwareUpdater/Panel/Engine/BootloaderSysEx.h"

#include "FirmwareUpdater/Panel/Engine/BootloaderProtocol.h"
#include "FirmwareUpdater/Panel/Engine/SysExPacking.h"
#include "Utilities/Storage/Array.h"

#include <span>

using namespace BootloaderProtocol;

namespace
{
// Signed and unsigned bytes may alias each other; messages are read through this view.
std::span<const unsigned char> Unsigned(const NV::IArray<signed char>& message)
{
    // Character types may alias, so the bytes compare against the protocol's unsigned constants
    // without F0 reading as -16.
    return {reinterpret_cast<const unsigned char*>(message.GetData()), message.GetCount()};
}

void AppendByte(NV::IArray<signed char>& message, unsigned char byte)
{
    message.Append(static_cast<signed char>(byte));
}

void BuildShortMessage(NV::IArray<signed char>& message, unsigned char type)
{
    // Emptied first so a reused array keeps no bytes of an earlier message; the result is six
    // bytes.
    message.SetCount(0);
    AppendByte(message, kSysExStart);
    for (unsigned char b : kVendorId)
        AppendByte(message, b);
    AppendByte(message, type);
    AppendByte(message, kSysExEnd);
}

std::uint32_t ReadLE32Padded(const NV::IArray<unsigned char>& payload, std::size_t offset)
{
    // Little-endian, with any byte past the payload's end read as zero: at offset 66 of a 68-byte
    // payload only the low two bytes would be filled.
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        if (offset + i < payload.GetCount())
            v |= std::uint32_t(*payload.GetAt(static_cast<std::uint32_t>(offset + i))) << (8 * i);
    return v;
}

// The unpacked payload of an info reply (F0 00 00 17 71, 68 bytes), or false.
bool UnpackInfoReply(const NV::IArray<signed char>& message, NV::Array<unsigned char>& payload)
{
    // The unpack ignores the frame, so the vendor and type checks follow; the exact size also
    // keeps every fixed offset up to 67 in range for the callers.
    UnpackBootloaderSysEx(message, payload);
    return payload.GetCount() == kInfoPayloadSize && IsVendorSysEx(message) &&
           message.GetCount() > kTypeOffset &&
           static_cast<unsigned char>(*message.GetAt(kTypeOffset)) == kInfoReply;
}
} // namespace

std::uint32_t Pack7Bit(const NV::IArray<unsigned char>& source, NV::IArray<unsigned char>& destination)
{
    const std::uint32_t n = source.GetCount();
    // For the 9-byte query payload this is ceil(72/7) = 11.
    const auto m = static_cast<std::uint32_t>(PackedLength(n));
    destination.SetCount(0);
    destination.SetCount(m);
    // The array may stay shorter than asked, so its count is checked rather than assumed.
    if (n == 0 || destination.GetCount() < m)
    {
        // A fixed array that cannot take the bytes would otherwise hold leftovers as a message.
        destination.SetCount(0);
        return 0;
    }
    return static_cast<std::uint32_t>(
        Pack7BitInto({source.GetData(), n}, {destination.GetData(), destination.GetCount()}));
}

void UnpackBootloaderSysEx(const NV::IArray<signed char>& message, NV::IArray<unsigned char>& payload)
{
    const auto bytes = Unsigned(message);
    if (bytes.size() <= kFramePrefixSize)
        return;
    // Everything between the five prefix bytes and the final byte, e.g. 11 bytes of a 17-byte
    // message.
    const auto packed = bytes.subspan(kFramePrefixSize, bytes.size() - kFramePrefixSize - 1);
    // 11 packed bytes give 7*12/8 = 10 bytes of room; the count actually written then sets the
    // final size.
    const auto room = static_cast<std::uint32_t>(7 * (packed.size() + 1) / 8);
    payload.SetCount(0);
    payload.SetCount(room);
    if (payload.GetCount() < room)
    {
        payload.SetCount(0);
        return;
    }
    const std::size_t written = Unpack7BitInto(packed, {payload.GetData(), payload.GetCount()});
    payload.SetCount(static_cast<std::uint32_t>(written));
}

NVRESULT BuildDeviceInfoRequest(NV::IArray<signed char>& message)
{
    BuildShortMessage(message, kInfoQuery);
    return S_OK;
}

NVRESULT BuildEnterUpdateModeRequest(NV::IArray<signed char>& message)
{
    BuildShortMessage(message, kEnterUpdateMode);
    return S_OK;
}

std::uint32_t FrameBootloaderCommand(std::uint32_t firstWord, std::uint32_t secondWord,
                                     const NV::IArray<unsigned char>& command,
                                     NV::IArray<signed char>& message)
{
    NV::Array<unsigned char> payload;
    // Each word goes least significant byte first, e.g. 0x11223344 as 44 33 22 11, so the payload
    // is 8 bytes plus the command bytes.
    for (std::uint32_t word : {firstWord, secondWord})
        for (int i = 0; i < 4; ++i)
            payload.Append(static_cast<unsigned char>(word >> (8 * i)));
    for (std::uint32_t i = 0; i < command.GetCount(); ++i)
        payload.Append(*command.GetAt(i));

    NV::Array<unsigned char> packed;
    const std::uint32_t packedCount = Pack7Bit(payload, packed);

    message.SetCount(0);
    AppendByte(message, kSysExStart);
    for (unsigned char b : kVendorId)
        AppendByte(message, b);
    AppendByte(message, kBootloaderMessage);
    // Only the bytes Pack7Bit reported are copied, so a pack that wrote nothing yields a six-byte
    // frame.
    for (std::uint32_t i = 0; i < packedCount; ++i)
        AppendByte(message, *packed.GetAt(i));
    AppendByte(message, kSysExEnd);
    return packedCount;
}

NVRESULT BuildBootloaderQuery(NV::IArray<signed char>& message, std::uint32_t firstWord,
                              std::uint32_t secondWord)
{
    NV::Array<unsigned char> command;
    command.Append(kQuery);
    // One command byte makes a 9-byte payload, which packs to 11 bytes; with the five prefix bytes
    // and F7 that is the 17-byte message.
    return FrameBootloaderCommand(firstWord, secondWord, command, message) == 11 ? S_OK : E_FAIL;
}

NVRESULT ParseBootloaderInfoReply(const NV::IArray<signed char>& message, std::uint32_t& secondWord,
                                  std::uint32_t& firstWord)
{
    NV::Array<unsigned char> payload;
    if (!UnpackInfoReply(message, payload))
        return E_FAIL;
    // The reply holds the second word at 16 and the first at 0, the reverse of the output order.
    secondWord = ReadLE32Padded(payload, kInfoSecondWordOffset);
    firstWord = ReadLE32Padded(payload, kInfoFirstWordOffset);
    return S_OK;
}

NVRESULT ParseBootloaderVersionReply(const NV::IArray<signed char>& message, NV::VersionQuad& version)
{
    NV::Array<unsigned char> payload;
    if (!UnpackInfoReply(message, payload))
        return E_FAIL;
    // Each field is one payload byte; the text lists them major first, e.g. 2.1.0.7.
    version.mMajor = *payload.GetAt(kInfoMajorOffset);
    version.mMinor = *payload.GetAt(kInfoMinorOffset);
    version.mBuild = *payload.GetAt(kInfoBuildOffset);
    version.mRevision = *payload.GetAt(kInfoRevisionOffset);
    version.mText =
        NV::StringT<wchar_t, char>::Format(L"%d.%d.%d.%d", int(version.mMajor), int(version.mMinor),
                                           int(version.mBuild), int(version.mRevision));
    return S_OK;
}

bool IsBootloaderVersionZero(const NV::IArray<signed char>& message)
{
    NV::VersionQuad v;
    return SUCCEEDED(ParseBootloaderVersionReply(message, v)) && v.mMajor == 0 && v.mMinor == 0 &&
           v.mBuild == 0 && v.mRevision == 0;
}

bool IsBootloaderVersionNonZero(const NV::IArray<signed char>& message)
{
    NV::VersionQuad v;
    return SUCCEEDED(ParseBootloaderVersionReply(message, v)) &&
           (v.mMajor != 0 || v.mMinor != 0 || v.mBuild != 0 || v.mRevision != 0);
}

bool IsBootloaderAck(const NV::IArray<signed char>& message)
{
    NV::Array<unsigned char> payload;
    UnpackBootloaderSysEx(message, payload);
    // Nine bytes are the two identity words and the status byte with no fields; the count test
    // comes first so byte 8 is read only when it exists.
    return payload.GetCount() == kArgumentsOffset && *payload.GetAt(kCommandOffset) == kAck;
}

bool IsVendorSysEx(const NV::IArray<signed char>& message)
{
    const auto bytes = Unsigned(message);
    return bytes.size() >= 4 && bytes[0] == kSysExStart && bytes[1] == kVendorId[0] &&
           bytes[2] == kVendorId[1] && bytes[3] == kVendorId[2];
}
