// The textured span four pixels at a time with SSE2.
#if !defined(__SSE2__)
#error "textured_triangle_sse2.cpp needs SSE2"
#endif

#include "raster/pixels_sse2.h"
#include "raster/span_sse2.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

using namespace sse2;

// Turns four lanes of u and v into four texels and plugs that into the shared group loop, where
// spans under four pixels and the last one to three pixels of longer ones go to the reference.
struct TexturedPixelsSse2 {
    static I32x4 Pixels(const I32x4* lanes, const TexturedFill::Constants& k)
    {
        using T = TexturedFill;
        return GatherTexels(k.map, MapElements(lanes[T::TEX_U], lanes[T::TEX_V]));
    }
};

} // namespace

TriangleKernels Sse2TexturedKernels()
{
    TriangleKernels kernels;
    kernels.textured = &FillTriangle<TexturedFill, sse2::GroupSpan<TexturedFill, TexturedPixelsSse2>>;
    return kernels;
}

} // namespace quorvex
