// Whole frames in the point and simple-line modes, the buffer clear and the fade.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_meshes.h"
#include "pipeline/fade_frame.h"
#include "pipeline/render_frame.h"

namespace quorvex {
namespace {

void RenderModeFrames(benchmark::State& state, std::unique_ptr<ModelStore> model, RenderMode mode)
{
    auto buffers = std::make_unique<FrameBuffers>();
    auto maps = std::make_unique<MapSet>();
    FrameView view;
    view.renderMode = mode;
    for (auto _ : state) {
        RenderFrame(view, *model, *maps, *buffers);
        view.rotationY = (view.rotationY + 1) & 255;
        benchmark::DoNotOptimize(buffers->pixels.data());
    }
}

BENCHMARK_CAPTURE(RenderModeFrames, NodesEmblem, bench::EmblemModel(), ModeNodes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderModeFrames, NodesSphere65535, bench::SphereModel(), ModeNodes)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderModeFrames, SimpleLineEmblem, bench::EmblemModel(), ModeSimpleLine)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RenderModeFrames, SimpleLineSphere65535, bench::SphereModel(), ModeSimpleLine)
    ->Unit(benchmark::kMillisecond);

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
BENCHMARK(ClearBuffers)->Unit(benchmark::kMillisecond);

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
BENCHMARK(MemsetBuffers)->Unit(benchmark::kMillisecond);

void FadeOnePass(benchmark::State& state)
{
    auto buffers = std::make_unique<FrameBuffers>();
    for (std::size_t i = 0; i < buffers->pixels.size(); ++i)
        buffers->pixels[i] = static_cast<std::uint32_t>(i * 2654435761u);
    for (auto _ : state) {
        FadeFrame(buffers->pixels.data(), 1);
        benchmark::DoNotOptimize(buffers->pixels.data());
    }
}
BENCHMARK(FadeOnePass)->Unit(benchmark::kMillisecond);

void FadeOnePassReference(benchmark::State& state)
{
    auto buffers = std::make_unique<FrameBuffers>();
    for (auto _ : state) {
        FadeFrameReference(buffers->pixels.data(), 1);
        benchmark::DoNotOptimize(buffers->pixels.data());
    }
}
BENCHMARK(FadeOnePassReference)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvex
