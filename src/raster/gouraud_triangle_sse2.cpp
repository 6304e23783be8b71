// The Gouraud span four pixels at a time with SSE2.
#if !defined(__SSE2__)
#error "gouraud_triangle_sse2.cpp needs SSE2"
#endif

#include "raster/simd_i32x4.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

using namespace sse2;

// Four pixels 0xFFRRGGBB from the 24.8 channels of four pixels. The logical shift takes each channel as
// unsigned; the two saturating packs then limit it to 255, which is the reference's Channel().
I32x4 PackPixels(I32x4 blue, I32x4 green, I32x4 red)
{
    const __m128i ff = _mm_set1_epi32(255);
    const __m128i blueGreen = _mm_packs_epi32(ShiftRightLogical<8>(blue).v, ShiftRightLogical<8>(green).v);
    const __m128i redTop = _mm_packs_epi32(ShiftRightLogical<8>(red).v, ff);
    // bytes b0..b3 g0..g3 r0..r3 FF x4, then transposed into b g r FF per pixel
    const __m128i planes = _mm_packus_epi16(blueGreen, redTop);
    const __m128i pairs = _mm_unpacklo_epi8(planes, _mm_srli_si128(planes, 8));
    return {_mm_unpacklo_epi8(pairs, _mm_srli_si128(pairs, 8))};
}

struct GouraudSpanSse2 {
    static void Draw(const SpanArgs<GouraudFill::ATTRS>& s, const GouraudFill::Constants& k,
                     FrameBuffers& buffers)
    {
        using G = GouraudFill;
        const std::int32_t cell = s.row * FRAME_WIDTH + s.xFirst;
        std::uint32_t* pixels = buffers.pixels.data() + cell;
        std::int32_t* depths = buffers.depth.data() + cell;
        const std::int32_t groupEnd = s.count & ~3;
        // lane i: the value at pixel j + i, 24.8
        I32x4 depth = Ramp(s.start[G::DEPTH], s.step[G::DEPTH]);
        I32x4 blue = Ramp(s.start[G::BLUE], s.step[G::BLUE]);
        I32x4 green = Ramp(s.start[G::GREEN], s.step[G::GREEN]);
        I32x4 red = Ramp(s.start[G::RED], s.step[G::RED]);
        const I32x4 depthStep = Broadcast(WrapMul(s.step[G::DEPTH], 4));
        const I32x4 blueStep = Broadcast(WrapMul(s.step[G::BLUE], 4));
        const I32x4 greenStep = Broadcast(WrapMul(s.step[G::GREEN], 4));
        const I32x4 redStep = Broadcast(WrapMul(s.step[G::RED], 4));
        for (std::int32_t j = 0; j < groupEnd; j += 4) {
            const I32x4 pass = CompareLess(depth, LoadUnaligned(depths + j));
            // A group where every pixel passes needs no merge with the stored cells.
            if (const int bits = ByteMask(pass); bits == ALL_LANES) {
                StoreUnaligned(depths + j, depth);
                StoreUnaligned(pixels + j, PackPixels(blue, green, red));
            } else if (bits != 0) {
                StoreWhere(depths + j, pass, depth);
                StoreWhere(pixels + j, pass, PackPixels(blue, green, red));
            }
            depth = depth + depthStep;
            blue = blue + blueStep;
            green = green + greenStep;
            red = red + redStep;
        }
        DrawSpanTail<G>(s, groupEnd, k, buffers);
    }
};

} // namespace

TriangleKernels Sse2GouraudKernels()
{
    TriangleKernels kernels;
    kernels.gouraud = &FillTriangle<GouraudFill, GouraudSpanSse2>;
    return kernels;
}

} // namespace quorvex
