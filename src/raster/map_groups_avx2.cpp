// The spans of the fillers that read maps, eight pixels at a time with AVX2.
#if !defined(__AVX2__)
#error "map_groups_avx2.cpp needs AVX2"
#endif

#include "raster/map_groups.h"
#include "raster/pixels_avx2.h"
#include "raster/span_avx2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

// The fillers under names of this file, so that every engine template instantiated here, compiled for
// AVX2, stays here and no baseline caller can be linked to it.
struct DoubleTexturedFillAvx2 : DoubleTexturedFill {};
struct BumpFillAvx2 : BumpFill {};
struct BumpTexturedFillAvx2 : BumpTexturedFill {};

template <class F, template <class> class Pixels>
constexpr auto MAP_KERNEL = &FillTriangle<F, avx2::GroupSpan<F, Pixels<avx2::Lanes>>>;

} // namespace

TriangleKernels Avx2DoubleTexturedKernels()
{
    TriangleKernels kernels;
    kernels.doubleTextured = MAP_KERNEL<DoubleTexturedFillAvx2, DoubleTexturedPixels>;
    return kernels;
}

TriangleKernels Avx2BumpKernels()
{
    TriangleKernels kernels;
    kernels.bump = MAP_KERNEL<BumpFillAvx2, BumpPixels>;
    return kernels;
}

TriangleKernels Avx2BumpTexturedKernels()
{
    TriangleKernels kernels;
    kernels.bumpTextured = MAP_KERNEL<BumpTexturedFillAvx2, BumpTexturedPixels>;
    return kernels;
}

} // namespace quorvex
