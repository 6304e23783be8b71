// The flat span eight pixels at a time with AVX2.
#if !defined(__AVX2__)
#error "flat_triangle_avx2.cpp needs AVX2"
#endif

#include "raster/span_avx2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

// The filler under a name of this file, so that every engine template instantiated here, compiled for
// AVX2, stays here and no baseline caller can be linked to it.
struct FlatFillAvx2 : FlatFill {};

struct FlatPixelsAvx2 {
    static avx2::I32x8 Pixels(const avx2::I32x8*, const FlatFill::Constants& k)
    {
        return avx2::Broadcast(static_cast<std::int32_t>(k.colour));
    }
};

} // namespace

TriangleKernels Avx2FlatKernels()
{
    TriangleKernels kernels;
    kernels.flat = &FillTriangle<FlatFillAvx2, avx2::GroupSpan<FlatFillAvx2, FlatPixelsAvx2>>;
    return kernels;
}

} // namespace quorvex
