// Throughput of the validation that runs over the whole image before every update: structure,
// every section's CRC-32 and the region index, over the 256 KiB image of the update-road
// benchmarks.
#include "UpdateBenchImage.h"

#include "FirmwareUpdater/Panel/Engine/VellRegionIndex.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_ValidateImage(benchmark::State& state)
{
    const std::vector<unsigned char> built = TestSupport::BuildImage(UpdateBench::Regions()).bytes;
    NV::Array<unsigned char> image;
    for (unsigned char b : built)
        image.Append(b);
    VellRegionIndex index;
    if (!index.ValidateImage(image))
    {
        state.SkipWithError("the benchmark image does not validate");
        return;
    }
    for (auto _ : state)
    {
        const bool valid = index.ValidateImage(image);
        benchmark::DoNotOptimize(valid);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * image.GetCount());
}
BENCHMARK(BM_ValidateImage);
} // namespace
