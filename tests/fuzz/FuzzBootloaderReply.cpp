// Any byte string as a message from the device: the reply decoders must read nothing outside
// it, never fail in a way they do not report, and agree with each other. The same bytes as
// command bytes must survive framing and unpacking unchanged.
#include "FirmwareUpdater/Panel/Engine/BootloaderProtocol.h"
#include "FirmwareUpdater/Panel/Engine/BootloaderSysEx.h"
#include "FirmwareUpdater/Panel/Engine/LProtoBootloaderMidiMessagePayloadData.h"
#include "Utilities/Storage/Array.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using FuzzSupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    NV::Array<signed char> message;
    FuzzSupport::CopyInput(data, size, message);

    const bool vendor = IsVendorSysEx(message);
    const unsigned char type = size > 4 ? data[4] : 0;

    const auto reply = DecodeBootloaderReply(message);
    if (reply)
    {
        Check(vendor && type == BootloaderProtocol::kBootloaderMessage);
        Check(reply->GetStatus() >= 0x81 && reply->GetStatus() <= 0x84);
    }

    std::uint32_t first = 1, second = 2;
    NV::VersionQuad version;
    const NVRESULT info = ParseBootloaderInfoReply(message, second, first);
    Check(SUCCEEDED(ParseBootloaderVersionReply(message, version)) == SUCCEEDED(info));
    if (SUCCEEDED(info))
        Check(vendor && type == BootloaderProtocol::kInfoReply && size == 84);
    else
        Check(first == 1 && second == 2);
    Check(!(IsBootloaderVersionZero(message) && IsBootloaderVersionNonZero(message)));
    Check(IsBootloaderVersionZero(message) || IsBootloaderVersionNonZero(message) || FAILED(info));

    if (IsBootloaderAck(message))
        Check(size >= 6);

    NV::Array<unsigned char> command;
    FuzzSupport::CopyInput(data, size, command);
    NV::Array<signed char> framed;
    FrameBootloaderCommand(0x01020304u, 0xA0B0C0D0u, command, framed);
    NV::Array<unsigned char> payload;
    UnpackBootloaderSysEx(framed, payload);
    Check(payload.GetCount() == size + 8);
    Check(size == 0 || std::memcmp(payload.GetData() + 8, data, size) == 0);
    return 0;
}
