#pragma once
// The bytes of the device's SysEx protocol: the frame, the message types, the bootloader's
// commands and reply statuses, and the layout of the info-reply and bootloader payloads.
// The builders and parsers (BootloaderSysEx.h) and the emulated device share these numbers.
#include <cstddef>
#include <cstdint>

namespace BootloaderProtocol
{
// Frame: F0, the three manufacturer bytes, the message type, [packed payload], F7.
inline constexpr unsigned char kSysExStart = 0xF0;
inline constexpr unsigned char kSysExEnd = 0xF7;
inline constexpr unsigned char kVendorId[3] = {0x00, 0x00, 0x17};
inline constexpr std::size_t kFramePrefixSize = 5; // F0, vendor, type
inline constexpr std::size_t kTypeOffset = 4;

// Message types.
inline constexpr unsigned char kInfoQuery = 0x70;
inline constexpr unsigned char kInfoReply = 0x71;
inline constexpr unsigned char kEnterUpdateMode = 0x72;
inline constexpr unsigned char kBootloaderMessage = 0x73;

// Info reply payload.
inline constexpr std::size_t kInfoPayloadSize = 68;
inline constexpr std::size_t kInfoFirstWordOffset = 0;
inline constexpr std::size_t kInfoRevisionOffset = 12;
inline constexpr std::size_t kInfoBuildOffset = 13;
inline constexpr std::size_t kInfoMinorOffset = 14;
inline constexpr std::size_t kInfoMajorOffset = 15;
inline constexpr std::size_t kInfoSecondWordOffset = 16;

// Bootloader payload: key, second identity word, command or status, arguments or fields.
inline constexpr std::size_t kKeyOffset = 0;
inline constexpr std::size_t kSecondWordOffset = 4;
inline constexpr std::size_t kCommandOffset = 8;
inline constexpr std::size_t kArgumentsOffset = 9;

// Commands to the bootloader.
inline constexpr unsigned char kQuery = 0xC0;
inline constexpr unsigned char kFinish = 0xC1;
inline constexpr unsigned char kStart = 0xC2;
inline constexpr unsigned char kRegionCount = 0xC3;
inline constexpr unsigned char kSelectRegion = 0xC4;
inline constexpr unsigned char kRegionHeader = 0xC5;
inline constexpr unsigned char kDataChunkAcknowledged = 0xC6;
inline constexpr unsigned char kDataChunk = 0xC7;
inline constexpr unsigned char kFinishRegion = 0xC8;
inline constexpr std::size_t kMaxChunkSize = 240;

// Reply statuses of the bootloader.
inline constexpr unsigned char kAck = 0x80;
inline constexpr unsigned char kValueReply = 0x81;
inline constexpr unsigned char kOtherValueReply = 0x82;
inline constexpr unsigned char kSelectReply = 0x83;
inline constexpr unsigned char kStartReply = 0x84;
} // namespace BootloaderProtocol
