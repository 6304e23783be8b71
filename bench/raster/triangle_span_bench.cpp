// Each filler's SIMD span beside its reference span, on triangles of wide spans.
#include <benchmark/benchmark.h>

#include <memory>

#include "raster/triangle_kernels.h"

namespace quorvex {
namespace {

// A triangle of 16 rows whose spans are about `width` pixels wide (its cells stay in the second-level
// cache, so the kernels rather than memory are measured), nearer every pass so that every pixel passes
// the depth test; the depth buffer is refilled off the clock when the depths run out.
void WideSpans(benchmark::State& state, KernelLevel level, bool gouraud)
{
    if (!KernelLevelSupported(level)) {
        state.SkipWithError("kernel level not supported");
        return;
    }
    const TriangleKernels kernels = KernelsFor(level);
    const auto width = static_cast<std::int16_t>(state.range(0));
    auto buffers = std::make_unique<FrameBuffers>();
    buffers->depth.fill(DEPTH_CLEAR_FIXED);
    std::int16_t z = 30000;
    const ScreenPoint p0{10, 100}, p1{static_cast<std::int16_t>(10 + width), 100},
        p2{static_cast<std::int16_t>(10 + width + 3), 116};
    for (auto _ : state) {
        if (--z < -30000) {
            state.PauseTiming();
            buffers->depth.fill(DEPTH_CLEAR_FIXED);
            z = 30000;
            state.ResumeTiming();
        }
        const auto z2 = static_cast<std::int16_t>(z - 100);
        if (gouraud)
            kernels.gouraud(*buffers,
                            {{MakeGouraudVertex(p0, z, 10, 200, 30), MakeGouraudVertex(p1, z2, 250, 20, 90),
                              MakeGouraudVertex(p2, z, 120, 120, 240)}},
                            {}, {});
        else
            kernels.flat(*buffers, MakeFlatTriangle(p0, p1, p2, z, z2, z), {0xFF336699u}, {});
        benchmark::DoNotOptimize(buffers->pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 16 * width);
}

BENCHMARK_CAPTURE(WideSpans, FlatReference, KernelLevel::Reference, false)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, FlatSse2, KernelLevel::Sse2, false)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, FlatAvx2, KernelLevel::Avx2, false)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, GouraudReference, KernelLevel::Reference, true)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, GouraudSse2, KernelLevel::Sse2, true)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, GouraudAvx2, KernelLevel::Avx2, true)->Arg(64)->Arg(800);

} // namespace
} // namespace quorvex
