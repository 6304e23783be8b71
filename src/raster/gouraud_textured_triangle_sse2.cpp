// The Gouraud-textured span four pixels at a time with SSE2: the texel fetch is scalar, the modulation
// four pixels wide.
#if !defined(__SSE2__)
#error "gouraud_textured_triangle_sse2.cpp needs SSE2"
#endif

#include "raster/pixels_sse2.h"
#include "raster/span_sse2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

using namespace sse2;

struct GouraudTexturedPixelsSse2 {
    static I32x4 Pixels(const I32x4* lanes, const GouraudTexturedFill::Constants& k)
    {
        using G = GouraudTexturedFill;
        const I32x4 texels = GatherTexels(k.map, MapElements(lanes[G::TEX_U], lanes[G::TEX_V]));
        const I32x4 light = PackChannels(lanes[G::BLUE], lanes[G::GREEN], lanes[G::RED]);
        return ModulateBytes(texels, light) | Broadcast(0xFF000000u);
    }
};

} // namespace

TriangleKernels Sse2GouraudTexturedKernels()
{
    TriangleKernels kernels;
    kernels.gouraudTextured =
        &FillTriangle<GouraudTexturedFill, sse2::GroupSpan<GouraudTexturedFill, GouraudTexturedPixelsSse2>>;
    return kernels;
}

} // namespace quorvex
