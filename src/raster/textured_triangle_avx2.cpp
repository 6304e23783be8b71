// The textured span eight pixels at a time with AVX2.
#if !defined(__AVX2__)
#error "textured_triangle_avx2.cpp needs AVX2"
#endif

#include "raster/pixels_avx2.h"
#include "raster/span_avx2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

using namespace avx2;

// The filler under a name of this file, so that every engine template instantiated here, compiled for
// AVX2, stays here and no baseline caller can be linked to it.
struct TexturedFillAvx2 : TexturedFill {};

struct TexturedPixelsAvx2 {
    static I32x8 Pixels(const I32x8* lanes, const TexturedFill::Constants& k)
    {
        using T = TexturedFill;
        return GatherTexels(k.map, MapElements(lanes[T::TEX_U], lanes[T::TEX_V]));
    }
};

} // namespace

TriangleKernels Avx2TexturedKernels()
{
    TriangleKernels kernels;
    kernels.textured = &FillTriangle<TexturedFillAvx2, avx2::GroupSpan<TexturedFillAvx2, TexturedPixelsAvx2>>;
    return kernels;
}

} // namespace quorvex
