// The spans of the fillers that read maps, four pixels at a time with SSE2.
#if !defined(__SSE2__)
#error "map_groups_sse2.cpp needs SSE2"
#endif

#include "raster/map_groups.h"
#include "raster/pixels_sse2.h"
#include "raster/span_sse2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

TriangleKernels Sse2DoubleTexturedKernels()
{
    TriangleKernels kernels;
    kernels.doubleTextured =
        &FillTriangle<DoubleTexturedFill,
                      sse2::GroupSpan<DoubleTexturedFill, DoubleTexturedPixels<sse2::Lanes>>>;
    return kernels;
}

TriangleKernels Sse2BumpTexturedKernels()
{
    TriangleKernels kernels;
    kernels.bumpTextured =
        &FillTriangle<BumpTexturedFill, sse2::GroupSpan<BumpTexturedFill, BumpTexturedPixels<sse2::Lanes>>>;
    return kernels;
}

} // namespace quorvex
