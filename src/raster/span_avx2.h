// The group span loop with AVX2 lanes; only *_avx2.cpp files include this.
#pragma once

#include "raster/simd_i32x8.h"
#include "raster/span_groups.h"

namespace quorvex::avx2 {

// Eight pixels per group; the last one to seven go through one masked group rather than the reference,
// which would cost more than the whole group on the short spans of real frames.
struct Lanes {
    using V = I32x8;
    static constexpr std::int32_t COUNT = 8;
    static constexpr int ALL_PASS = ALL_LANES;
    static constexpr bool MaskedTail = true;
    static V Ramp(Fixed8 start, Fixed8 step) { return avx2::Ramp(start, step); }
    static V GroupStep(Fixed8 step) { return avx2::Broadcast(WrapMul(step, COUNT)); }
    static V Next(V lanes, V groupStep) { return lanes + groupStep; }
    static V Broadcast(std::int32_t a) { return avx2::Broadcast(a); }
    static V Load(const std::int32_t* p) { return LoadUnaligned(p); }
    static V FirstLanes(std::int32_t count) { return avx2::FirstLanes(count); }
    static V MaskedLoad(const std::int32_t* p, V mask) { return avx2::MaskedLoad(p, mask); }
};

template <Filler F, class Shade> using GroupSpan = quorvex::GroupSpan<F, Shade, Lanes>;

} // namespace quorvex::avx2
