// The Gouraud span four pixels at a time with SSE2.
#if !defined(__SSE2__)
#error "gouraud_triangle_sse2.cpp needs SSE2"
#endif

#include "raster/span_sse2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

using namespace sse2;

// Four pixels 0xFFRRGGBB from the 24.8 channels of four pixels. The logical shift takes each channel as
// unsigned; the two saturating packs then limit it to 255, which is GouraudFill::Channel.
struct GouraudPixelsSse2 {
    static I32x4 Pixels(const I32x4* lanes, const GouraudFill::Constants&)
    {
        using G = GouraudFill;
        const __m128i ff = _mm_set1_epi32(255);
        const __m128i blueGreen =
            _mm_packs_epi32(ShiftRightLogical<8>(lanes[G::BLUE]).v, ShiftRightLogical<8>(lanes[G::GREEN]).v);
        const __m128i redTop = _mm_packs_epi32(ShiftRightLogical<8>(lanes[G::RED]).v, ff);
        // bytes b0..b3 g0..g3 r0..r3 FF x4, then transposed into b g r FF per pixel
        const __m128i planes = _mm_packus_epi16(blueGreen, redTop);
        const __m128i pairs = _mm_unpacklo_epi8(planes, _mm_srli_si128(planes, 8));
        return {_mm_unpacklo_epi8(pairs, _mm_srli_si128(pairs, 8))};
    }
};

} // namespace

TriangleKernels Sse2GouraudKernels()
{
    TriangleKernels kernels;
    kernels.gouraud = &FillTriangle<GouraudFill, sse2::GroupSpan<GouraudFill, GouraudPixelsSse2>>;
    return kernels;
}

} // namespace quorvex
