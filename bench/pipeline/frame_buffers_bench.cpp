// The per-frame buffer work beside its floor: the clear against memset of the same bytes, and the fade.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "pipeline/fade_frame.h"
#include "pipeline/render_frame.h"

namespace quorvex {
namespace {

void ClearBuffers(benchmark::State& state)
{
    auto buffers = std::make_unique<FrameBuffers>();
    const FrameView view;
    for (auto _ : state) {
        PrepareBuffers(view, *buffers);
        benchmark::DoNotOptimize(buffers->pixels.data());
        benchmark::DoNotOptimize(buffers->depth.data());
    }
}
BENCHMARK(ClearBuffers)->Unit(benchmark::kMicrosecond);

// The floor for the clear: memset of the same bytes in the same two buffers.
void MemsetBuffers(benchmark::State& state)
{
    auto buffers = std::make_unique<FrameBuffers>();
    for (auto _ : state) {
        std::memset(buffers->pixels.data(), 0, sizeof buffers->pixels);
        std::memset(buffers->depth.data(), 0x13, sizeof buffers->depth);
        benchmark::DoNotOptimize(buffers->pixels.data());
        benchmark::DoNotOptimize(buffers->depth.data());
    }
}
BENCHMARK(MemsetBuffers)->Unit(benchmark::kMicrosecond);

void Fade(benchmark::State& state, void (*fade)(std::uint32_t*, unsigned))
{
    auto buffers = std::make_unique<FrameBuffers>();
    for (std::size_t i = 0; i < buffers->pixels.size(); ++i)
        buffers->pixels[i] = static_cast<std::uint32_t>(i * 2654435761u);
    for (auto _ : state) {
        fade(buffers->pixels.data(), 1);
        benchmark::DoNotOptimize(buffers->pixels.data());
    }
}
BENCHMARK_CAPTURE(Fade, Sse2, FadeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Fade, Reference, FadeFrameReference)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvex
