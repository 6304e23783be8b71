// The flat span four pixels at a time with SSE2.
#if !defined(__SSE2__)
#error "flat_triangle_sse2.cpp needs SSE2"
#endif

#include "raster/simd_i32x4.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

using namespace sse2;

struct FlatSpanSse2 {
    static void Draw(const SpanArgs<FlatFill::ATTRS>& s, const FlatFill::Constants& k, FrameBuffers& buffers)
    {
        const std::int32_t cell = s.row * FRAME_WIDTH + s.xFirst;
        std::uint32_t* pixels = buffers.pixels.data() + cell;
        std::int32_t* depths = buffers.depth.data() + cell;
        const std::int32_t groupEnd = s.count & ~3;
        // lane i: depth of pixel j + i, 24.8
        I32x4 depth = Ramp(s.start[0], s.step[0]);
        const I32x4 step4 = Broadcast(WrapMul(s.step[0], 4));
        const I32x4 colour = Broadcast(k.colour);
        for (std::int32_t j = 0; j < groupEnd; j += 4) {
            const I32x4 pass = CompareLess(depth, LoadUnaligned(depths + j));
            // A group where every pixel passes needs no merge with the stored cells.
            if (const int bits = ByteMask(pass); bits == ALL_LANES) {
                StoreUnaligned(depths + j, depth);
                StoreUnaligned(pixels + j, colour);
            } else if (bits != 0) {
                StoreWhere(depths + j, pass, depth);
                StoreWhere(pixels + j, pass, colour);
            }
            depth = depth + step4;
        }
        DrawSpanTail<FlatFill>(s, groupEnd, k, buffers);
    }
};

} // namespace

TriangleKernels Sse2FlatKernels()
{
    TriangleKernels kernels;
    kernels.flat = &FillTriangle<FlatFill, FlatSpanSse2>;
    return kernels;
}

} // namespace quorvex
