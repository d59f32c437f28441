#pragma once
// The image that the benchmarks of the update road send, and what the bootloader protocol
// alone makes a transfer of it cost.
//
// The image is 256 KiB in two regions of four sections, keyed to the emulated KRT25's first
// identity word, so that both the in-process device and the emulator program accept it. The
// cost is worked out here from the protocol as the device sees it, not taken from the
// performer: a sender that paused too little or skipped a chunk would show a ratio below 1.
#include "tests/support/FlashDigest.h"
#include "tools/VellImageBuilder.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace UpdateBench
{
inline constexpr std::size_t kImageSize = 256 * 1024;
inline constexpr std::size_t kRegions = 2;
inline constexpr std::size_t kSectionsPerRegion = 4;
// Each region is its header, its section descriptors and its sections; this section size
// makes the file exactly kImageSize.
inline constexpr std::size_t kSectionSize =
    (kImageSize / kRegions - TestSupport::kHeaderSize - kSectionsPerRegion * TestSupport::kDescriptorSize) /
    kSectionsPerRegion;
static_assert(kRegions * (TestSupport::kHeaderSize +
                          kSectionsPerRegion * (TestSupport::kDescriptorSize + kSectionSize)) ==
              kImageSize);
inline constexpr std::uint32_t kSeed = 2025;

// What the protocol mandates: chunks of at most 240 bytes; within a section every eighth chunk
// is acknowledged, all others are followed by a 5 ms pause; each region is preceded by one.
inline constexpr std::size_t kChunkBytes = 240;
inline constexpr std::size_t kAcknowledgedEvery = 8;
inline constexpr double kChunkPauseMs = 5.0;
inline constexpr double kRegionPauseMs = 5.0;

inline std::vector<TestSupport::RegionSpec> Regions()
{
    return TestSupport::GenerateRegions(TestSupport::kSampleKey, kRegions, kSectionsPerRegion, kSectionSize,
                                        TestSupport::kSampleAddress, kSeed);
}

struct ProtocolCost
{
    std::size_t regions = 0;
    std::size_t chunks = 0;
    std::size_t acknowledgedChunks = 0;
    // The pauses alone, in milliseconds.
    double floorMs = 0.0;
    // Requests whose reply the sender waits for: the start command; per region select, header
    // and finish-region; and every acknowledged chunk.
    std::size_t awaitedExchanges = 0;
};

inline ProtocolCost CostOf(const std::vector<TestSupport::RegionSpec>& regions)
{
    ProtocolCost cost;
    cost.regions = regions.size();
    for (const TestSupport::RegionSpec& region : regions)
    {
        for (const TestSupport::SectionSpec& section : region.sections)
        {
            const std::size_t chunks = (section.bytes.size() + kChunkBytes - 1) / kChunkBytes;
            cost.chunks += chunks;
            cost.acknowledgedChunks += chunks / kAcknowledgedEvery;
        }
    }
    const std::size_t unacknowledged = cost.chunks - cost.acknowledgedChunks;
    cost.floorMs = static_cast<double>(cost.regions) * kRegionPauseMs +
                   static_cast<double>(unacknowledged) * kChunkPauseMs;
    cost.awaitedExchanges = 1 + 3 * cost.regions + cost.acknowledgedChunks;
    return cost;
}

} // namespace UpdateBench
