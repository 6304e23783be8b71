// The group span loop shared by every filler and every SIMD level; only the *_sse2.cpp and *_avx2.cpp
// files include this.
#pragma once

#include "raster/triangle_engine.h"

namespace quorvex {

// Whole groups of L::COUNT pixels, then the rest. L names the lane type V of one instruction set and its
// Ramp, GroupStep and Next (lanes of the first group, and how they advance by one group), Broadcast, Load
// and ALL_PASS; the operations on V values (CompareLess, PassBits, StoreWhere, ...) are found by
// argument-dependent lookup in L's namespace. Shade::Pixels turns the lanes of every
// attribute into pixels exactly as F::Shade does for one. Shade is a type of the including file's
// anonymous namespace, so every instantiation stays inside that file. The rest goes to the reference,
// unless L has a MaskedTail: then one group masked to the span's last pixels, whose masked stores leave
// every cell outside the span untouched.
template <Filler F, class Shade, class L> struct GroupSpan {
    using V = typename L::V;
    static constexpr std::int32_t N = L::COUNT;
    static constexpr bool MASKED_TAIL = requires { L::MaskedTail; };
    // Faces narrower than two groups go to the reference engine whole (measured faster on dense meshes,
    // where most faces are a few pixels wide).
    static constexpr std::int32_t NARROW_FACE = 2 * N;

    // Whether any pixel passes the depth test; s holds only the depth. Stops at the first passing group.
    // Only where it spares divisions: with the depth alone, the drawing loop rejects as fast.
    static bool AnyPasses(const SpanOf<F>& s,
                          const FrameBuffers& buffers) requires(F::ATTRS > 1 &&
                                                                std::same_as<ValueOf<F>, Fixed8>)
    {
        const std::int32_t* depths = buffers.depth.data() + s.row * FRAME_WIDTH + s.xFirst;
        const std::int32_t groupEnd = s.count & ~(N - 1);
        // lane r: the depth at pixel j + r, 24.8
        V depth = L::Ramp(s.start[0], s.step[0]);
        const V step = L::Broadcast(WrapMul(s.step[0], N));
        for (std::int32_t j = 0; j < groupEnd; j += N) {
            if (PassBits(CompareLess(depth, L::Load(depths + j))) != 0)
                return true;
            depth = depth + step;
        }
        if (groupEnd == s.count)
            return false;
        if constexpr (MASKED_TAIL) {
            const V live = L::FirstLanes(s.count - groupEnd);
            return PassBits(CompareLess(depth, L::MaskedLoad(depths + groupEnd, live)) & live) != 0;
        } else {
            for (std::int32_t j = groupEnd; j < s.count; ++j)
                if (WrapAdd(s.start[0], WrapMul(s.step[0], j)) < depths[j])
                    return true;
            return false;
        }
    }

    // A span without a whole group goes to the reference, inlined into the row loop: on small faces
    // (a 65,535-face frame) that is most spans, and a call per span costs more than its pixels.
    static void Draw(const SpanOf<F>& s, const typename F::Constants& k, FrameBuffers& buffers)
    {
        if (s.count < N)
            ReferenceSpan<F>::Draw(s, k, buffers); // no whole group: the vector set-up costs more
        else
            DrawGroups(s, k, buffers);
    }

    [[gnu::noinline]] static void DrawGroups(const SpanOf<F>& s, const typename F::Constants& k,
                                             FrameBuffers& buffers)
    {
        const std::int32_t cell = s.row * FRAME_WIDTH + s.xFirst;
        std::uint32_t* pixels = buffers.pixels.data() + cell;
        std::int32_t* depths = buffers.depth.data() + cell;
        const std::int32_t groupEnd = s.count & ~(N - 1);
        // lanes[i], lane r: attribute i at pixel j + r, 24.8 (or float); lanes[0] is the depth
        V lanes[F::ATTRS], steps[F::ATTRS];
        for (int i = 0; i < F::ATTRS; ++i) {
            lanes[i] = L::Ramp(s.start[i], s.step[i]);
            steps[i] = L::GroupStep(s.step[i]);
        }
        // Two groups per iteration: the flat loop is bound by its branch and loop overhead.
#pragma GCC unroll 2
        for (std::int32_t j = 0; j < groupEnd; j += N) {
            const auto pass = CompareLess(lanes[0], L::Load(depths + j));
            // A group where every pixel passes needs no merge with the stored cells.
            if (const int bits = PassBits(pass); bits == L::ALL_PASS) {
                StoreUnaligned(depths + j, lanes[0]);
                StoreUnaligned(pixels + j, Shade::Pixels(lanes, k));
            } else if (bits != 0) {
                StoreWhere(depths + j, pass, lanes[0]);
                StoreWhere(pixels + j, pass, Shade::Pixels(lanes, k));
            }
            for (int i = 0; i < F::ATTRS; ++i)
                lanes[i] = L::Next(lanes[i], steps[i]);
        }
        if constexpr (MASKED_TAIL) {
            if (groupEnd == s.count)
                return;
            // lane r is live when pixel groupEnd + r is in the span
            const auto live = L::FirstLanes(s.count - groupEnd);
            const auto pass = CompareLess(lanes[0], L::MaskedLoad(depths + groupEnd, live)) & live;
            if (PassBits(pass) == 0)
                return;
            MaskedStore(depths + groupEnd, pass, lanes[0]);
            MaskedStore(pixels + groupEnd, pass, Shade::Pixels(lanes, k));
        } else {
            DrawSpanTail<F>(s, groupEnd, k, buffers);
        }
    }
};

} // namespace quorvex
