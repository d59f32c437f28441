// Throughput of the image CRC on one core, over buffers from a chunk to a large image.
#include "FirmwareUpdater/Panel/Engine/Crc32.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace
{
void BM_Crc32(benchmark::State& state)
{
    std::vector<unsigned char> data(static_cast<std::size_t>(state.range(0)));
    std::uint32_t x = 12345;
    for (auto& b : data)
    {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>(x >> 24);
    }
    for (auto _ : state)
    {
        std::uint32_t crc = Crc32(data.data(), data.size());
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Crc32)->Arg(240)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Arg(16 << 20);
} // namespace
