// The table of triangle kernels, chosen once from the processor's features or forced for tests and
// benchmarks.
#pragma once

#include "math/processor.h"
#include "raster/bump_textured_triangle.h"
#include "raster/bump_triangle.h"
#include "raster/double_textured_triangle.h"
#include "raster/flat_float_depth_triangle.h"
#include "raster/flat_triangle.h"
#include "raster/gouraud_textured_triangle.h"
#include "raster/gouraud_triangle.h"
#include "raster/textured_triangle.h"

namespace quorvex {

enum class KernelLevel {
    Reference, // one pixel at a time through each filler's Shade; every build has it
    Sse2,      // four pixels at a time
    Avx2,      // eight pixels at a time, on processors with AVX2
};

// One entry per filler: the engine instantiated with that level's span.
struct TriangleKernels {
    void (*flat)(FrameBuffers&, const FlatTriangle&, const FlatFill::Constants&, RowRange) = nullptr;
    void (*gouraud)(FrameBuffers&, const GouraudTriangle&, const GouraudFill::Constants&, RowRange) = nullptr;
    void (*textured)(FrameBuffers&, const TexturedTriangle&, const TexturedFill::Constants&,
                     RowRange) = nullptr;
    void (*gouraudTextured)(FrameBuffers&, const GouraudTexturedTriangle&,
                            const GouraudTexturedFill::Constants&, RowRange) = nullptr;
    void (*flatFloatDepth)(FrameBuffers&, const FlatFloatDepthTriangle&, const FlatFloatDepthFill::Constants&,
                           RowRange) = nullptr;
    void (*doubleTextured)(FrameBuffers&, const DoubleTexturedTriangle&, const DoubleTexturedMaps&,
                           RowRange) = nullptr;
    void (*bump)(FrameBuffers&, const BumpTriangle&, const BumpMaps&, RowRange) = nullptr;
    void (*bumpTextured)(FrameBuffers&, const BumpTexturedTriangle&, const BumpTexturedMaps&,
                         RowRange) = nullptr;
};

bool KernelLevelSupported(KernelLevel level);

// The kernels of one level; the level must be supported.
TriangleKernels KernelsFor(KernelLevel level);

// The kernels the named fillers use: the best supported level unless UseKernelLevel chose another.
const TriangleKernels& ActiveKernels();

// Forces a level for the whole process (tests and benchmarks); not while any thread draws. Unsupported
// levels are ignored and the call returns false.
bool UseKernelLevel(KernelLevel level);

#if defined(__SSE2__)
TriangleKernels Sse2FlatKernels();
TriangleKernels Sse2GouraudKernels();
TriangleKernels Sse2TexturedKernels();
TriangleKernels Sse2GouraudTexturedKernels();
TriangleKernels Sse2FlatFloatDepthKernels();
TriangleKernels Sse2DoubleTexturedKernels();
TriangleKernels Sse2BumpTexturedKernels();
#endif
// The AVX2 kernels are built for x86 processors only; a target whose 128-bit vectors take the SSE2
// intrinsics (WebAssembly's) has the SSE2 level alone.
#if defined(QUORVEX_X86_SSE2)
// Defined in *_avx2.cpp, compiled for AVX2: call only when the processor has it.
TriangleKernels Avx2FlatKernels();
TriangleKernels Avx2GouraudKernels();
TriangleKernels Avx2TexturedKernels();
TriangleKernels Avx2GouraudTexturedKernels();
TriangleKernels Avx2FlatFloatDepthKernels();
TriangleKernels Avx2DoubleTexturedKernels();
TriangleKernels Avx2BumpKernels();
TriangleKernels Avx2BumpTexturedKernels();
#endif

} // namespace quorvex
