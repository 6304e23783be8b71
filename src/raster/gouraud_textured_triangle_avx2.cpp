// The Gouraud-textured span eight pixels at a time with AVX2.
#if !defined(__AVX2__)
#error "gouraud_textured_triangle_avx2.cpp needs AVX2"
#endif

#include "raster/pixels_avx2.h"
#include "raster/span_avx2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

using namespace avx2;

// The filler under a name of this file, so that every engine template instantiated here, compiled for
// AVX2, stays here and no baseline caller can be linked to it.
struct GouraudTexturedFillAvx2 : GouraudTexturedFill {};

struct GouraudTexturedPixelsAvx2 {
    static I32x8 Pixels(const I32x8* lanes, const GouraudTexturedFill::Constants& k)
    {
        using G = GouraudTexturedFill;
        const I32x8 texels = GatherTexels(k.map, MapElements(lanes[G::TEX_U], lanes[G::TEX_V]));
        const I32x8 light = PackChannels(lanes[G::BLUE], lanes[G::GREEN], lanes[G::RED]);
        return ModulateBytes(texels, light) | Broadcast(static_cast<std::int32_t>(0xFF000000u));
    }
};

} // namespace

TriangleKernels Avx2GouraudTexturedKernels()
{
    TriangleKernels kernels;
    kernels.gouraudTextured =
        &FillTriangle<GouraudTexturedFillAvx2,
                      avx2::GroupSpan<GouraudTexturedFillAvx2, GouraudTexturedPixelsAvx2>>;
    return kernels;
}

} // namespace quorvex
