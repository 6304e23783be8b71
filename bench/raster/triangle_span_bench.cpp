// Each filler's SIMD span beside its reference span, on triangles of wide spans.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "raster/triangle_kernels.h"

namespace quorvex {
namespace {

// A triangle of 16 rows whose spans are about `width` pixels wide (its cells stay in the second-level
// cache, so the kernels rather than memory are measured), nearer every pass so that every pixel passes
// the depth test; the depth buffer is refilled off the clock when the depths run out.
enum class Filler { Flat, Gouraud, DoubleTextured, Bump, BumpTextured };

// Maps of smooth light and gentle relief, like the ones the program bakes.
struct SpanMaps {
    std::vector<std::uint32_t> texture, light;
    std::vector<std::uint8_t> heights;
    SpanMaps() : texture(512 * 512), light(512 * 512), heights(512 * 512)
    {
        for (int i = 0; i < 512 * 512; ++i) {
            const int column = i % 512, row = i / 512;
            texture[i] = column % 32 < 16 ? 0xFFFFFFFFu : 0x00FF0000u;
            light[i] = 0xFF000000u | static_cast<std::uint32_t>(row / 2) << 16 |
                       static_cast<std::uint32_t>(column / 2);
            heights[i] = static_cast<std::uint8_t>(100 + (column * 7 + row * 13) % 23);
        }
    }
};

void WideSpans(benchmark::State& state, KernelLevel level, Filler filler)
{
    if (!KernelLevelSupported(level)) {
        state.SkipWithError("kernel level not supported");
        return;
    }
    const TriangleKernels kernels = KernelsFor(level);
    const auto width = static_cast<std::int16_t>(state.range(0));
    auto buffers = std::make_unique<FrameBuffers>();
    buffers->depth.fill(DEPTH_CLEAR_FIXED);
    const SpanMaps maps;
    const BumpMaps bump{maps.heights.data(), maps.light.data()};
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
        // map coordinates across a quarter of the maps, as a face of the emblem spans them
        const BumpTriangle mapped{{MakeBumpVertex(p0, z, 100, 100, 150, 200),
                                   MakeBumpVertex(p1, z2, 230, 120, 300, 260),
                                   MakeBumpVertex(p2, z, 120, 210, 180, 330)}};
        switch (filler) {
        case Filler::Flat:
            kernels.flat(*buffers, MakeFlatTriangle(p0, p1, p2, z, z2, z), {0xFF336699u}, {});
            break;
        case Filler::Gouraud:
            kernels.gouraud(*buffers,
                            {{MakeGouraudVertex(p0, z, 10, 200, 30), MakeGouraudVertex(p1, z2, 250, 20, 90),
                              MakeGouraudVertex(p2, z, 120, 120, 240)}},
                            {}, {});
            break;
        case Filler::DoubleTextured:
            kernels.doubleTextured(*buffers, mapped, {maps.texture.data(), maps.light.data()}, {});
            break;
        case Filler::Bump:
            kernels.bump(*buffers, mapped, bump, {});
            break;
        case Filler::BumpTextured: {
            BumpTexturedTriangle tri;
            for (int i = 0; i < 3; ++i) {
                const auto& v = mapped.v[i];
                tri.v[i] =
                    MakeBumpTexturedVertex(v.p, v.a[0], v.a[1], v.a[2], v.a[3], v.a[4], v.a[1], v.a[2]);
            }
            kernels.bumpTextured(*buffers, tri, {bump, maps.texture.data()}, {});
            break;
        }
        }
        benchmark::DoNotOptimize(buffers->pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 16 * width);
}

BENCHMARK_CAPTURE(WideSpans, FlatReference, KernelLevel::Reference, Filler::Flat)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, FlatSse2, KernelLevel::Sse2, Filler::Flat)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, FlatAvx2, KernelLevel::Avx2, Filler::Flat)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, GouraudReference, KernelLevel::Reference, Filler::Gouraud)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, GouraudSse2, KernelLevel::Sse2, Filler::Gouraud)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, GouraudAvx2, KernelLevel::Avx2, Filler::Gouraud)->Arg(64)->Arg(800);

BENCHMARK_CAPTURE(WideSpans, DoubleTexturedReference, KernelLevel::Reference, Filler::DoubleTextured)
    ->Arg(64)
    ->Arg(800);
BENCHMARK_CAPTURE(WideSpans, DoubleTexturedSse2, KernelLevel::Sse2, Filler::DoubleTextured)
    ->Arg(64)
    ->Arg(800);
BENCHMARK_CAPTURE(WideSpans, DoubleTexturedAvx2, KernelLevel::Avx2, Filler::DoubleTextured)
    ->Arg(64)
    ->Arg(800);
BENCHMARK_CAPTURE(WideSpans, BumpReference, KernelLevel::Reference, Filler::Bump)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, BumpSse2, KernelLevel::Sse2, Filler::Bump)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, BumpAvx2, KernelLevel::Avx2, Filler::Bump)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, BumpTexturedReference, KernelLevel::Reference, Filler::BumpTextured)
    ->Arg(64)
    ->Arg(800);
BENCHMARK_CAPTURE(WideSpans, BumpTexturedSse2, KernelLevel::Sse2, Filler::BumpTextured)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, BumpTexturedAvx2, KernelLevel::Avx2, Filler::BumpTextured)->Arg(64)->Arg(800);
} // namespace
} // namespace quorvex
