// The kernel table and the named fillers that go through it.
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

TriangleKernels ReferenceKernels()
{
    return {&FillTriangle<FlatFill>, &FillTriangle<GouraudFill>};
}

KernelLevel BestLevel()
{
#if defined(__SSE2__)
    return KernelLevel::Sse2;
#else
    return KernelLevel::Reference;
#endif
}

TriangleKernels& Active()
{
    static TriangleKernels active = KernelsFor(BestLevel());
    return active;
}

} // namespace

bool KernelLevelSupported(KernelLevel level)
{
    return level == KernelLevel::Reference || level == BestLevel();
}

TriangleKernels KernelsFor(KernelLevel level)
{
#if defined(__SSE2__)
    if (level == KernelLevel::Sse2) return {Sse2FlatKernels().flat, Sse2GouraudKernels().gouraud};
#endif
    (void)level;
    return ReferenceKernels();
}

const TriangleKernels& ActiveKernels()
{
    return Active();
}

bool UseKernelLevel(KernelLevel level)
{
    if (!KernelLevelSupported(level)) return false;
    Active() = KernelsFor(level);
    return true;
}

void FillFlatTriangle(FrameBuffers& buffers, const FlatTriangle& tri, std::uint32_t colour, RowRange rows)
{
    Active().flat(buffers, tri, {colour | 0xFF000000u}, rows);
}

void FillGouraudTriangle(FrameBuffers& buffers, const GouraudTriangle& tri, RowRange rows)
{
    Active().gouraud(buffers, tri, {}, rows);
}

} // namespace quorvex
