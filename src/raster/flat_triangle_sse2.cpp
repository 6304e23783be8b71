// The flat span four pixels at a time with SSE2.
#if !defined(__SSE2__)
#error "flat_triangle_sse2.cpp needs SSE2"
#endif

#include "raster/span_sse2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

struct FlatPixelsSse2 {
    static sse2::I32x4 Pixels(const sse2::I32x4*, const FlatFill::Constants& k)
    {
        return sse2::Broadcast(k.colour);
    }
};

} // namespace

TriangleKernels Sse2FlatKernels()
{
    TriangleKernels kernels;
    kernels.flat = &FillTriangle<FlatFill, sse2::GroupSpan<FlatFill, FlatPixelsSse2>>;
    return kernels;
}

} // namespace quorvex
