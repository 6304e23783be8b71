// The Gouraud span four pixels at a time with SSE2.
#if !defined(__SSE2__)
#error "gouraud_triangle_sse2.cpp needs SSE2"
#endif

#include "raster/pixels_sse2.h"
#include "raster/span_sse2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

using namespace sse2;

struct GouraudPixelsSse2 {
    static I32x4 Pixels(const I32x4* lanes, const GouraudFill::Constants&)
    {
        using G = GouraudFill;
        // Has to match GouraudFill::Channel, where a channel of -1 shifts as unsigned to 0xFFFFFF
        // and is limited to 255, not 0.
        return PackChannels(lanes[G::BLUE], lanes[G::GREEN], lanes[G::RED]);
    }
};

} // namespace

TriangleKernels Sse2GouraudKernels()
{
    TriangleKernels kernels;
    // GouraudFill needs no file-local name as in the AVX2 kernels: every x86-64 processor can run
    // SSE2 instantiations.
    kernels.gouraud = &FillTriangle<GouraudFill, sse2::GroupSpan<GouraudFill, GouraudPixelsSse2>>;
    return kernels;
}

} // namespace quorvex
