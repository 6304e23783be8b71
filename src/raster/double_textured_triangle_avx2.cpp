// The double-textured span eight pixels at a time with AVX2.
#if !defined(__AVX2__)
#error "double_textured_triangle_avx2.cpp needs AVX2"
#endif

#include "raster/double_textured_groups.h"
#include "raster/span_avx2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

// The filler under a name of this file, so that every engine template instantiated here, compiled for
// AVX2, stays here and no baseline caller can be linked to it.
struct DoubleTexturedFillAvx2 : DoubleTexturedFill {};

} // namespace

TriangleKernels Avx2DoubleTexturedKernels()
{
    using Span = avx2::GroupSpan<DoubleTexturedFillAvx2, DoubleTexturedPixels<avx2::Lanes>>;
    TriangleKernels kernels;
    kernels.doubleTextured = &FillTriangle<DoubleTexturedFillAvx2, Span>;
    return kernels;
}

} // namespace quorvex
