// The Gouraud span eight pixels at a time with AVX2.
#if !defined(__AVX2__)
#error "gouraud_triangle_avx2.cpp needs AVX2"
#endif

#include "raster/span_avx2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

using namespace avx2;

// The filler under a name of this file, so that every engine template instantiated here, compiled for
// AVX2, stays here and no baseline caller can be linked to it.
struct GouraudFillAvx2 : GouraudFill {};

// Eight pixels 0xFFRRGGBB from the 24.8 channels of eight pixels, as the SSE2 kernel does it in each
// 128-bit half (AVX2 packs and unpacks work per half): pixels 0-3 in the low half, 4-7 in the high.
// The logical shift takes each channel as unsigned; the saturating packs then limit it to 255.
struct GouraudPixelsAvx2 {
    static I32x8 Pixels(const I32x8* lanes, const GouraudFill::Constants&)
    {
        using G = GouraudFill;
        const __m256i ff = _mm256_set1_epi32(255);
        const __m256i blueGreen = _mm256_packs_epi32(ShiftRightLogical<8>(lanes[G::BLUE]).v,
                                                     ShiftRightLogical<8>(lanes[G::GREEN]).v);
        const __m256i redTop = _mm256_packs_epi32(ShiftRightLogical<8>(lanes[G::RED]).v, ff);
        // per half: bytes b0..b3 g0..g3 r0..r3 FF x4, then transposed into b g r FF per pixel
        const __m256i planes = _mm256_packus_epi16(blueGreen, redTop);
        const __m256i pairs = _mm256_unpacklo_epi8(planes, _mm256_srli_si256(planes, 8));
        return {_mm256_unpacklo_epi8(pairs, _mm256_srli_si256(pairs, 8))};
    }
};

} // namespace

TriangleKernels Avx2GouraudKernels()
{
    TriangleKernels kernels;
    kernels.gouraud = &FillTriangle<GouraudFillAvx2, avx2::GroupSpan<GouraudFillAvx2, GouraudPixelsAvx2>>;
    return kernels;
}

} // namespace quorvex
