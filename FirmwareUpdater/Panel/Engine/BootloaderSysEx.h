#pragma once
// Builders and parsers of the device's SysEx messages (BootloaderProtocol.h has their bytes).
// Whole messages are signed byte arrays, as the MIDI service sends and delivers them; payloads
// and command bytes are unsigned byte arrays. Nothing here raises: builders and parsers answer
// S_OK or E_FAIL, and a parser that fails leaves its outputs untouched.
#include "FirmwareUpdater/Panel/Engine/VersionQuad.h"
#include "Platform/NVResult.h"
#include "Utilities/Storage/IArray.h"

#include <cstdint>

// Packs the payload into `destination` (emptied, then sized to ceil(8n/7)) and returns the
// number of bytes written: 0 for an empty source or a destination that cannot take them,
// which is then left empty.
std::uint32_t Pack7Bit(const NV::IArray<unsigned char>& source, NV::IArray<unsigned char>& destination);

// Drops the five frame bytes in front and the last byte, without looking at them, and unpacks
// the rest into `payload`. A message of five bytes or fewer leaves `payload` as it was.
void UnpackBootloaderSysEx(const NV::IArray<signed char>& message, NV::IArray<unsigned char>& payload);

// F0 00 00 17 70 F7 (info query) and F0 00 00 17 72 F7 (enter update mode); always S_OK.
NVRESULT BuildDeviceInfoRequest(NV::IArray<signed char>& message);
NVRESULT BuildEnterUpdateModeRequest(NV::IArray<signed char>& message);

// Frames bootloader command bytes: the payload is the two identity words (little-endian) and
// the command bytes, packed between F0 00 00 17 73 and F7. Returns the number of packed bytes.
std::uint32_t FrameBootloaderCommand(std::uint32_t firstWord, std::uint32_t secondWord,
                                     const NV::IArray<unsigned char>& command,
                                     NV::IArray<signed char>& message);

// The 17-byte bootloader query (command C0); E_FAIL when the payload does not pack to 11 bytes.
NVRESULT BuildBootloaderQuery(NV::IArray<signed char>& message, std::uint32_t firstWord,
                              std::uint32_t secondWord);

// An info reply: F0 00 00 17 71 and a payload of exactly 68 bytes.
NVRESULT ParseBootloaderInfoReply(const NV::IArray<signed char>& message, std::uint32_t& secondWord,
                                  std::uint32_t& firstWord);
NVRESULT ParseBootloaderVersionReply(const NV::IArray<signed char>& message, NV::VersionQuad& version);

// An info reply whose version is all zero comes from the bootloader; any other from the
// normal firmware. Both are false for a message that is not an info reply.
bool IsBootloaderVersionZero(const NV::IArray<signed char>& message);
bool IsBootloaderVersionNonZero(const NV::IArray<signed char>& message);

// The bootloader's acknowledgement of its query: a 9-byte payload with 80 at byte 8, whatever
// the frame bytes.
bool IsBootloaderAck(const NV::IArray<signed char>& message);

// At least four bytes, starting F0 00 00 17.
bool IsVendorSysEx(const NV::IArray<signed char>& message);
