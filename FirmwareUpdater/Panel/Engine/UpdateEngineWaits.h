#pragma once
// Every wait and pace of the engine and the performer in one place. The production values are
// the named constants; tests hand a shortened copy to the engine (which passes it on to the
// performers it creates) so that time-outs take milliseconds instead of seconds.
#include <cstdint>

struct UpdateEngineWaits
{
    // One info query to the device.
    static constexpr std::uint32_t kDeviceQueryMs = 2000;
    // The bootloader's acknowledgement of its query, before the transfer.
    static constexpr std::uint32_t kBootloaderAckMs = 10000;
    // Every acknowledged bootloader request during the transfer.
    static constexpr std::uint32_t kReplyMs = 5000;
    // The wait for a reply still missing at the top of a region, and the pause after a
    // finish-region command that got no reply.
    static constexpr std::uint32_t kLateReplyMs = 500;
    static constexpr std::uint32_t kFinishRegionPauseMs = 500;
    // Paces of the sender: before each region and after each unacknowledged chunk.
    static constexpr std::uint32_t kRegionPauseMs = 5;
    static constexpr std::uint32_t kChunkPauseMs = 5;

    std::uint32_t deviceQueryMs = kDeviceQueryMs;
    std::uint32_t bootloaderAckMs = kBootloaderAckMs;
    std::uint32_t replyMs = kReplyMs;
    std::uint32_t lateReplyMs = kLateReplyMs;
    std::uint32_t finishRegionPauseMs = kFinishRegionPauseMs;
    std::uint32_t regionPauseMs = kRegionPauseMs;
    std::uint32_t chunkPauseMs = kChunkPauseMs;
};
