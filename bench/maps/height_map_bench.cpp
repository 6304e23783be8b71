// The height map from either source, smoothing included.
#include <benchmark/benchmark.h>

#include <memory>

#include "maps/height_map.h"
#include "maps/textures.h"

namespace quorvex {
namespace {

// Times BuildHeightMap from noise or from a stripe texture, writing into one heap-allocated map
// that each pass reuses. The texture is built and the generator seeded with 1 before the loop, so
// neither is timed and each run starts from the same random state.
void HeightMapBench(benchmark::State& state, std::uint8_t source)
{
    auto texture = std::make_unique<TextureMap>();
    BuildStripeTexture(*texture);
    auto heights = std::make_unique<HeightMap>();
    RandomGenerator random{1};
    for (auto _ : state) {
        BuildHeightMap(*heights, source, *texture, random);
        benchmark::DoNotOptimize(heights->heights.data());
    }
}

BENCHMARK_CAPTURE(HeightMapBench, noise, HEIGHT_FROM_NOISE)
    ->Name("BuildHeightMap/noise")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(HeightMapBench, texture, HEIGHT_FROM_TEXTURE)
    ->Name("BuildHeightMap/texture")
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvex
