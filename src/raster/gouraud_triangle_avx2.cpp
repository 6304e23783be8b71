// The Gouraud span eight pixels at a time with AVX2.
#if !defined(__AVX2__)
#error "gouraud_triangle_avx2.cpp needs AVX2"
#endif

#include "raster/pixels_avx2.h"
#include "raster/span_avx2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

using namespace avx2;

// The filler under a name of this file, so that every engine template instantiated here, compiled for
// AVX2, stays here and no baseline caller can be linked to it.
struct GouraudFillAvx2 : GouraudFill {};

struct GouraudPixelsAvx2 {
    static I32x8 Pixels(const I32x8* lanes, const GouraudFill::Constants&)
    {
        using G = GouraudFill;
        return PackChannels(lanes[G::BLUE], lanes[G::GREEN], lanes[G::RED]);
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
