// The four-pixel span loop shared by the fillers' SSE2 kernels; only *_sse2.cpp files include this.
#pragma once

#include "raster/simd_i32x4.h"
#include "raster/triangle_engine.h"

namespace quorvex::sse2 {

// Whole groups of four pixels, then the reference for the rest. Shade::Pixels turns the four lanes of every
// attribute into four pixels exactly as F::Shade does for one. Shade is a type of the including file's
// anonymous namespace, so every instantiation stays inside that file.
template <Filler F, class Shade> struct GroupSpan {
    static void Draw(const SpanArgs<F::ATTRS>& s, const typename F::Constants& k, FrameBuffers& buffers)
    {
        if (s.count < 4) {
            ReferenceSpan<F>::Draw(s, k, buffers); // no group: skip the vector set-up
            return;
        }
        const std::int32_t cell = s.row * FRAME_WIDTH + s.xFirst;
        std::uint32_t* pixels = buffers.pixels.data() + cell;
        std::int32_t* depths = buffers.depth.data() + cell;
        const std::int32_t groupEnd = s.count & ~3;
        // lanes[i], lane r: attribute i at pixel j + r, 24.8; lanes[0] is the depth
        I32x4 lanes[F::ATTRS], steps[F::ATTRS];
        for (int i = 0; i < F::ATTRS; ++i) {
            lanes[i] = Ramp(s.start[i], s.step[i]);
            steps[i] = Broadcast(WrapMul(s.step[i], 4));
        }
        // Two groups per iteration: the flat loop is bound by its branch and loop overhead.
#pragma GCC unroll 2
        for (std::int32_t j = 0; j < groupEnd; j += 4) {
            const I32x4 pass = CompareLess(lanes[0], LoadUnaligned(depths + j));
            // A group where every pixel passes needs no merge with the stored cells.
            if (const int bits = ByteMask(pass); bits == ALL_LANES) {
                StoreUnaligned(depths + j, lanes[0]);
                StoreUnaligned(pixels + j, Shade::Pixels(lanes, k));
            } else if (bits != 0) {
                StoreWhere(depths + j, pass, lanes[0]);
                StoreWhere(pixels + j, pass, Shade::Pixels(lanes, k));
            }
            for (int i = 0; i < F::ATTRS; ++i)
                lanes[i] = lanes[i] + steps[i];
        }
        DrawSpanTail<F>(s, groupEnd, k, buffers);
    }
};

} // namespace quorvex::sse2
