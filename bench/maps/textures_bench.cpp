// The two texture builds.
#include <benchmark/benchmark.h>

#include <memory>

#include "maps/textures.h"

namespace quorvex {
namespace {

// Times the texture builder bound as template argument, rebuilding one map in each pass. The map
// is allocated ahead of the loop, and DoNotOptimize keeps the unread texels from being optimized
// away.
template <void (*Build)(TextureMap&)> void TextureBench(benchmark::State& state)
{
    auto texture = std::make_unique<TextureMap>();
    for (auto _ : state) {
        Build(*texture);
        benchmark::DoNotOptimize(texture->texels.data());
    }
}

BENCHMARK(TextureBench<BuildStripeTexture>)->Name("BuildStripeTexture")->Unit(benchmark::kMillisecond);
BENCHMARK(TextureBench<BuildEmblemTexture>)->Name("BuildEmblemTexture")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvex
