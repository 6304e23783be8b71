// Each filler's SIMD span beside its reference span, on triangles of wide spans.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "raster/triangle_kernels.h"

namespace quorvex {
namespace {

// Times one triangle kernel at a time, for each kind of fill at the reference, Sse2 and Avx2
// levels. WideSpans takes the kernels of its level and draws the same screen triangle over and
// over, moving it nearer in each pass so that the depth test keeps passing. The textured and bump
// fills read the two static maps built by BenchMap and BenchHeights.
enum class Fill {
    Flat,
    Gouraud,
    Textured,
    GouraudTextured,
    FlatFloatDepth,
    DoubleTextured,
    Bump,
    BumpTextured
};

// A 512 x 512 map of varied texels, so that a texel fetch is not always the same cache line.
const std::uint32_t* BenchMap()
{
    // Built once, on the first call, and kept for the whole process, so the returned pointer stays
    // valid.
    static const std::vector<std::uint32_t> map = [] {
        std::vector<std::uint32_t> texels(512 * 512);
        // The multiplier is odd, so the product modulo 2^32 differs for each of the 262,144
        // indices and no two texels are equal. The unsigned overflow is well defined.
        for (std::size_t i = 0; i < texels.size(); ++i)
            texels[i] = static_cast<std::uint32_t>(i) * 0x9E3779B1u;
        return texels;
    }();
    return map.data();
}

// Gentle relief, like the smoothed noise the program bakes.
const std::uint8_t* BenchHeights()
{
    static const std::vector<std::uint8_t> heights = [] {
        std::vector<std::uint8_t> h(512 * 512);
        // The heights stay between 100 and 122. At column 1 of row 1 the sum is 7 + 13 = 20,
        // giving 120; one column on it is 27, which wraps to 4 and gives 104.
        for (std::size_t i = 0; i < h.size(); ++i)
            h[i] = static_cast<std::uint8_t>(100 + (i % 512 * 7 + i / 512 * 13) % 23);
        return h;
    }();
    return heights.data();
}

// A triangle of 16 rows whose spans are about `width` pixels wide (its cells stay in the second-level
// cache, so the kernels rather than memory are measured), nearer every pass so that every pixel passes
// the depth test; the depth buffer is refilled off the clock when the depths run out. The texture
// coordinates cross the map diagonally.
void WideSpans(benchmark::State& state, KernelLevel level, Fill fill)
{
    // Checked before the kernels are fetched, and the return keeps an unsupported level out of the
    // timing loop.
    if (!KernelLevelSupported(level)) {
        state.SkipWithError("kernel level not supported");
        return;
    }
    // Fetched once for the level asked for, so the loop does not depend on which kernels are
    // active elsewhere.
    const TriangleKernels kernels = KernelsFor(level);
    const auto width = static_cast<std::int16_t>(state.range(0));
    auto buffers = std::make_unique<FrameBuffers>();
    // The depth cells are 32-bit integers in both cases. The float fill keeps the bit pattern of a
    // float in them, so its clear value has to be in that form too, or the depth test would
    // compare unlike encodings.
    const std::int32_t clear =
        fill == Fill::FlatFloatDepth ? static_cast<std::int32_t>(DEPTH_CLEAR_FLOAT_BITS) : DEPTH_CLEAR_FIXED;
    buffers->depth.fill(clear);
    std::int16_t z = 30000;
    const ScreenPoint p0{10, 100}, p1{static_cast<std::int16_t>(10 + width), 100},
        p2{static_cast<std::int16_t>(10 + width + 3), 116};
    for (auto _ : state) {
        // The first pass draws at 29999 and the last before a refill at -30000, which makes 60,000
        // passes per clear. The refill is therefore rare, and the pauses it needs weigh little.
        if (--z < -30000) {
            state.PauseTiming();
            buffers->depth.fill(clear);
            z = 30000;
            state.ResumeTiming();
        }
        // The second corner lies 100 nearer than the others, so depth varies along the spans. The
        // lowest value, -30100, still fits 16 bits.
        const auto z2 = static_cast<std::int16_t>(z - 100);
        switch (fill) {
        // In each case the triangle is rebuilt in every pass, since z has changed; that small
        // setup is part of the time at each level alike.
        case Fill::Flat:
            kernels.flat(*buffers, MakeFlatTriangle(p0, p1, p2, z, z2, z), {0xFF336699u}, {});
            break;
        // The corners differ in all three colour values, so none of them is constant across the
        // triangle.
        case Fill::Gouraud:
            kernels.gouraud(*buffers,
                            {{MakeGouraudVertex(p0, z, 10, 200, 30), MakeGouraudVertex(p1, z2, 250, 20, 90),
                              MakeGouraudVertex(p2, z, 120, 120, 240)}},
                            {}, {});
            break;
        // Coordinates run from 0 to 511, the first and last texel of a 512-wide map.
        case Fill::Textured:
            kernels.textured(*buffers,
                             {{MakeTexturedVertex(p0, z, 0, 0), MakeTexturedVertex(p1, z2, 511, 300),
                               MakeTexturedVertex(p2, z, 200, 511)}},
                             {BenchMap()}, {});
            break;
        case Fill::GouraudTextured:
            kernels.gouraudTextured(*buffers,
                                    {{MakeGouraudTexturedVertex(p0, z, 10, 200, 30, 0, 0),
                                      MakeGouraudTexturedVertex(p1, z2, 250, 20, 90, 511, 300),
                                      MakeGouraudTexturedVertex(p2, z, 120, 120, 240, 200, 511)}},
                                    {BenchMap()}, {});
            break;
        // The same depths scaled to floats: 29999 becomes about 2999.9, and each pass still comes
        // nearer by about 0.1.
        case Fill::FlatFloatDepth:
            kernels.flatFloatDepth(*buffers,
                                   MakeFlatFloatDepthTriangle(p0, p1, p2, z * 0.1f, z2 * 0.1f, z * 0.1f),
                                   {0xFF336699u}, {});
            break;
        case Fill::DoubleTextured:
        case Fill::Bump:
        case Fill::BumpTextured: {
            // map coordinates across a quarter of the maps, as a face of the emblem spans them
            const ScreenPoint p[3] = {p0, p1, p2};
            const std::int16_t zs[3] = {z, z2, z}, u[3] = {100, 230, 120}, v[3] = {100, 120, 210},
                               lu[3] = {150, 300, 180}, lv[3] = {200, 260, 330};
            BumpTriangle mapped;
            BumpTexturedTriangle both;
            // Both vertex forms are filled whichever of the three fills runs, so their setup cost
            // is equal and the times differ by the kernels alone.
            for (int i = 0; i < 3; ++i) {
                mapped.v[i] = MakeBumpVertex(p[i], zs[i], u[i], v[i], lu[i], lv[i]);
                // u and v are passed twice: the last pair places the colour texture, which here
                // follows the same coordinates as the first pair.
                both.v[i] = MakeBumpTexturedVertex(p[i], zs[i], u[i], v[i], lu[i], lv[i], u[i], v[i]);
            }
            const BumpMaps bump{BenchHeights(), BenchMap()};
            // The double-textured and bump kernels take the same triangle; what differs is the
            // first map, texels for one and heights for the other.
            if (fill == Fill::DoubleTextured)
                kernels.doubleTextured(*buffers, mapped, {BenchMap(), BenchMap()}, {});
            else if (fill == Fill::Bump)
                kernels.bump(*buffers, mapped, bump, {});
            else
                kernels.bumpTextured(*buffers, both, {bump, BenchMap()}, {});
            break;
        }
        }
        benchmark::DoNotOptimize(buffers->pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * 16 * width);
}

// The argument is the triangle's width. At 64 the costs per span and per triangle weigh more, at
// 800 the inner pixel loop does.
BENCHMARK_CAPTURE(WideSpans, FlatReference, KernelLevel::Reference, Fill::Flat)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, FlatSse2, KernelLevel::Sse2, Fill::Flat)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, FlatAvx2, KernelLevel::Avx2, Fill::Flat)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, GouraudReference, KernelLevel::Reference, Fill::Gouraud)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, GouraudSse2, KernelLevel::Sse2, Fill::Gouraud)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, GouraudAvx2, KernelLevel::Avx2, Fill::Gouraud)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, TexturedReference, KernelLevel::Reference, Fill::Textured)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, TexturedSse2, KernelLevel::Sse2, Fill::Textured)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, TexturedAvx2, KernelLevel::Avx2, Fill::Textured)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, GouraudTexturedReference, KernelLevel::Reference, Fill::GouraudTextured)
    ->Arg(64)
    ->Arg(800);
BENCHMARK_CAPTURE(WideSpans, GouraudTexturedSse2, KernelLevel::Sse2, Fill::GouraudTextured)
    ->Arg(64)
    ->Arg(800);
BENCHMARK_CAPTURE(WideSpans, GouraudTexturedAvx2, KernelLevel::Avx2, Fill::GouraudTextured)
    ->Arg(64)
    ->Arg(800);
BENCHMARK_CAPTURE(WideSpans, FlatFloatDepthReference, KernelLevel::Reference, Fill::FlatFloatDepth)
    ->Arg(64)
    ->Arg(800);
BENCHMARK_CAPTURE(WideSpans, FlatFloatDepthSse2, KernelLevel::Sse2, Fill::FlatFloatDepth)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, FlatFloatDepthAvx2, KernelLevel::Avx2, Fill::FlatFloatDepth)->Arg(64)->Arg(800);

BENCHMARK_CAPTURE(WideSpans, DoubleTexturedReference, KernelLevel::Reference, Fill::DoubleTextured)
    ->Arg(64)
    ->Arg(800);
BENCHMARK_CAPTURE(WideSpans, DoubleTexturedSse2, KernelLevel::Sse2, Fill::DoubleTextured)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, DoubleTexturedAvx2, KernelLevel::Avx2, Fill::DoubleTextured)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, BumpReference, KernelLevel::Reference, Fill::Bump)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, BumpSse2, KernelLevel::Sse2, Fill::Bump)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, BumpAvx2, KernelLevel::Avx2, Fill::Bump)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, BumpTexturedReference, KernelLevel::Reference, Fill::BumpTextured)
    ->Arg(64)
    ->Arg(800);
BENCHMARK_CAPTURE(WideSpans, BumpTexturedSse2, KernelLevel::Sse2, Fill::BumpTextured)->Arg(64)->Arg(800);
BENCHMARK_CAPTURE(WideSpans, BumpTexturedAvx2, KernelLevel::Avx2, Fill::BumpTextured)->Arg(64)->Arg(800);
} // namespace
} // namespace quorvex
