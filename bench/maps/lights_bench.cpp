// The two light-map builds.
#include <benchmark/benchmark.h>

#include <memory>

#include "maps/lights.h"

namespace quorvex {
namespace {

// Times the light-map builder bound as template argument, so both builds share one loop. The light
// directions are normalized before the first build and off the clock, and each pass writes the
// same map.
template <void (*Build)(const LightSet&, LightMap&)> void LightMapBench(benchmark::State& state)
{
    LightSet lights;
    NormalizeLightDirections(lights);
    auto map = std::make_unique<LightMap>();
    for (auto _ : state) {
        Build(lights, *map);
        benchmark::DoNotOptimize(map->texels.data());
    }
}

BENCHMARK(LightMapBench<BuildSphereLightMap>)->Name("BuildSphereLightMap")->Unit(benchmark::kMillisecond);
BENCHMARK(LightMapBench<BuildSpotLightMap>)->Name("BuildSpotLightMap")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvex
