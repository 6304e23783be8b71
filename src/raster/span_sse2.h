// The group span loop with SSE2 lanes; only *_sse2.cpp files include this.
#pragma once

#include "raster/simd_i32x4.h"
#include "raster/span_groups.h"

namespace quorvex::sse2 {

struct Lanes {
    using V = I32x4;
    static constexpr std::int32_t COUNT = 4;
    static constexpr int ALL_PASS = ALL_LANES;
    static V Ramp(Fixed8 start, Fixed8 step) { return sse2::Ramp(start, step); }
    static V GroupStep(Fixed8 step) { return sse2::Broadcast(WrapMul(step, COUNT)); }
    static V Next(V lanes, V groupStep) { return lanes + groupStep; }
    static V Broadcast(std::int32_t a) { return sse2::Broadcast(a); }
    static V Load(const std::int32_t* p) { return LoadUnaligned(p); }
};

// Four pixels per group, the rest through the reference.
template <Filler F, class Shade> using GroupSpan = quorvex::GroupSpan<F, Shade, Lanes>;

} // namespace quorvex::sse2
