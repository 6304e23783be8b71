// The float-depth flat span eight pixels at a time with AVX2.
#if !defined(__AVX2__)
#error "flat_float_depth_triangle_avx2.cpp needs AVX2"
#endif

#include "raster/simd_f32x8.h"
#include "raster/span_groups.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

using namespace avx2;

// The filler under a name of this file, so that every engine template instantiated here, compiled for
// AVX2, stays here and no baseline caller can be linked to it.
struct FlatFloatDepthFillAvx2 : FlatFloatDepthFill {};

// Float depth lanes in the four-lane chain of PixelWalk<float>, two groups of four side by side: lanes
// 0-3 hold the chain's lanes r after g additions of 4 * step, lanes 4-7 the same after g + 1. A group of
// eight therefore advances by two additions of 4 * step, not one of 8 * step, which rounds otherwise.
// The last one to seven pixels go through one masked group.
struct FloatDepthLanes {
    using V = F32x8;
    static constexpr std::int32_t COUNT = 8;
    static constexpr int ALL_PASS = ALL_LANES;
    static constexpr bool MaskedTail = true;
    static V Ramp(float start, float step)
    {
        const V first = Broadcast(start) + F32x8{_mm256_setr_ps(0, 1, 2, 3, 0, 1, 2, 3)} * Broadcast(step);
        // The high half takes one addition; a blend, since adding 0 to the low half would turn -0 into +0.
        return {_mm256_blend_ps(first.v, (first + GroupStep(step)).v, 0xF0)};
    }
    static V GroupStep(float step) { return Broadcast(4.0f * step); }
    static V Next(V lanes, V groupStep) { return (lanes + groupStep) + groupStep; }
    static V Load(const std::int32_t* p) { return LoadFloats(p); }
    static I32x8 FirstLanes(std::int32_t count) { return avx2::FirstLanes(count); }
    static V MaskedLoad(const std::int32_t* p, I32x8 live) { return MaskedLoadFloats(p, live); }
};

struct FlatPixelsAvx2 {
    static I32x8 Pixels(const F32x8*, const FlatFill::Constants& k)
    {
        return Broadcast(static_cast<std::int32_t>(k.colour));
    }
};

} // namespace

TriangleKernels Avx2FlatFloatDepthKernels()
{
    TriangleKernels kernels;
    kernels.flatFloatDepth =
        &FillTriangle<FlatFloatDepthFillAvx2,
                      GroupSpan<FlatFloatDepthFillAvx2, FlatPixelsAvx2, FloatDepthLanes>>;
    return kernels;
}

} // namespace quorvex
