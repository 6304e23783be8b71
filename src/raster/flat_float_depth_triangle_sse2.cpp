// The float-depth flat span four pixels at a time with SSE2.
#if !defined(__SSE2__)
#error "flat_float_depth_triangle_sse2.cpp needs SSE2"
#endif

#include "raster/simd_f32x4.h"
#include "raster/span_groups.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

using namespace sse2;

// Float depth lanes in the four-lane chain of PixelWalk<float>: lane r starts at start + r * step and
// every group adds 4 * step. The last one to three pixels go through one masked group, which keeps the
// lanes' chain (the reference would rebuild it from the span's start).
struct FloatDepthLanes {
    using V = F32x4;
    static constexpr std::int32_t COUNT = 4;
    static constexpr int ALL_PASS = ALL_LANES;
    static constexpr bool MaskedTail = true;
    static V Ramp(float start, float step)
    {
        return Broadcast(start) + F32x4{_mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f)} * Broadcast(step);
    }
    static V GroupStep(float step) { return Broadcast(4.0f * step); }
    static V Next(V lanes, V groupStep) { return lanes + groupStep; }
    static V Load(const std::int32_t* p) { return LoadFloats(p); }
    static I32x4 FirstLanes(std::int32_t count) { return sse2::FirstLanes(count); }
    // The live cells one at a time, the others 0: no cell past the span is read.
    static V MaskedLoad(const std::int32_t* p, I32x4 live)
    {
        alignas(16) std::int32_t cells[4] = {};
        const int set = _mm_movemask_ps(_mm_castsi128_ps(live.v));
        for (int r = 0; r < 4; ++r)
            if (set >> r & 1)
                cells[r] = p[r];
        return LoadFloats(cells);
    }
};

struct FlatPixelsSse2 {
    static I32x4 Pixels(const F32x4*, const FlatFill::Constants& k) { return Broadcast(k.colour); }
};

} // namespace

TriangleKernels Sse2FlatFloatDepthKernels()
{
    TriangleKernels kernels;
    kernels.flatFloatDepth =
        &FillTriangle<FlatFloatDepthFill, GroupSpan<FlatFloatDepthFill, FlatPixelsSse2, FloatDepthLanes>>;
    return kernels;
}

} // namespace quorvex
