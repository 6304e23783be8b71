// The double-textured span four pixels at a time with SSE2.
#if !defined(__SSE2__)
#error "double_textured_triangle_sse2.cpp needs SSE2"
#endif

#include "raster/double_textured_groups.h"
#include "raster/span_sse2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

TriangleKernels Sse2DoubleTexturedKernels()
{
    using Span = sse2::GroupSpan<DoubleTexturedFill, DoubleTexturedPixels<sse2::Lanes>>;
    TriangleKernels kernels;
    kernels.doubleTextured = &FillTriangle<DoubleTexturedFill, Span>;
    return kernels;
}

} // namespace quorvex
