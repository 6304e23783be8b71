// The kernel table and the named fillers that go through it.
#include "raster/triangle_kernels.h"

namespace quorvex {

namespace {

// The full table at one pixel at a time: FillTriangle without a second template argument draws
// through ReferenceSpan. KernelsFor starts from it, so an entry that a level doesn't replace still
// points to a working function.
TriangleKernels ReferenceKernels()
{
    TriangleKernels kernels{&FillTriangle<FlatFill>, &FillTriangle<GouraudFill>};
    kernels.textured = &FillTriangle<TexturedFill>;
    kernels.gouraudTextured = &FillTriangle<GouraudTexturedFill>;
    kernels.flatFloatDepth = &FillTriangle<FlatFloatDepthFill>;
    kernels.doubleTextured = &FillTriangle<DoubleTexturedFill>;
    kernels.bump = &FillTriangle<BumpFill>;
    kernels.bumpTextured = &FillTriangle<BumpTexturedFill>;
    return kernels;
}

bool HasAvx2()
{
#if defined(QUORVEX_X86_SSE2)
    // Being static, the processor is asked on the first call only; later calls return the stored
    // answer.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
#else
    return false;
#endif
}

KernelLevel BestLevel()
{
#if defined(__SSE2__)
    // A build with __SSE2__ but without QUORVEX_X86_SSE2 gets false from HasAvx2 and so settles on
    // Sse2.
    return HasAvx2() ? KernelLevel::Avx2 : KernelLevel::Sse2;
#else
    return KernelLevel::Reference;
#endif
}

// The one table that all the named fillers read. It is built on first use, which the language
// makes safe between threads, and handed out by mutable reference so that UseKernelLevel can
// replace it.
TriangleKernels& Active()
{
    static TriangleKernels active = KernelsFor(BestLevel());
    return active;
}

} // namespace

bool KernelLevelSupported(KernelLevel level)
{
    switch (level) {
    case KernelLevel::Reference:
        return true;
    case KernelLevel::Sse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case KernelLevel::Avx2:
        return HasAvx2();
    }
    // Reached only by a value that is none of the enumerators.
    return false;
}

TriangleKernels KernelsFor(KernelLevel level)
{
    TriangleKernels kernels = ReferenceKernels();
#if defined(__SSE2__)
    if (level == KernelLevel::Sse2) {
        kernels.flat = Sse2FlatKernels().flat;
        kernels.gouraud = Sse2GouraudKernels().gouraud;
        kernels.textured = Sse2TexturedKernels().textured;
        kernels.gouraudTextured = Sse2GouraudTexturedKernels().gouraudTextured;
        kernels.flatFloatDepth = Sse2FlatFloatDepthKernels().flatFloatDepth;
        kernels.doubleTextured = Sse2DoubleTexturedKernels().doubleTextured;
        kernels.bumpTextured = Sse2BumpTexturedKernels().bumpTextured;
        // The bump span keeps the reference here: in groups of four (without a byte shuffle for the
        // height reads) it measured no faster than one pixel at a time.
    }
#endif
#if defined(QUORVEX_X86_SSE2)
    // The level is not checked against the processor here; BestLevel and UseKernelLevel do that
    // before they call.
    if (level == KernelLevel::Avx2) {
        kernels.flat = Avx2FlatKernels().flat;
        kernels.gouraud = Avx2GouraudKernels().gouraud;
        // Avx2TexturedKernels sets this one entry and leaves the others null, so a single member
        // is copied; assigning its whole table would wipe out the rest.
        kernels.textured = Avx2TexturedKernels().textured;
        kernels.gouraudTextured = Avx2GouraudTexturedKernels().gouraudTextured;
        kernels.flatFloatDepth = Avx2FlatFloatDepthKernels().flatFloatDepth;
        kernels.doubleTextured = Avx2DoubleTexturedKernels().doubleTextured;
        kernels.bump = Avx2BumpKernels().bump;
        kernels.bumpTextured = Avx2BumpTexturedKernels().bumpTextured;
    }
#endif
    (void)level;
    return kernels;
}

// Refers to the live table: a later UseKernelLevel shows through the reference.
const TriangleKernels& ActiveKernels()
{
    return Active();
}

bool UseKernelLevel(KernelLevel level)
{
    if (!KernelLevelSupported(level))
        return false;
    // A plain assignment of the whole table without a lock, so a thread drawing meanwhile could
    // read an entry as it changes.
    Active() = KernelsFor(level);
    return true;
}

void FillFlatTriangle(FrameBuffers& buffers, const FlatTriangle& tri, std::uint32_t colour, RowRange rows)
{
    // The top byte is forced to 0xFF whatever the caller passes: 0x00123456 becomes 0xFF123456.
    Active().flat(buffers, tri, {colour | 0xFF000000u}, rows);
}

void FillGouraudTriangle(FrameBuffers& buffers, const GouraudTriangle& tri, RowRange rows)
{
    Active().gouraud(buffers, tri, {}, rows);
}

void FillTexturedTriangle(FrameBuffers& buffers, const TexturedTriangle& tri, const std::uint32_t* map,
                          RowRange rows)
{
    Active().textured(buffers, tri, {map}, rows);
}

void FillGouraudTexturedTriangle(FrameBuffers& buffers, const GouraudTexturedTriangle& tri,
                                 const std::uint32_t* map, RowRange rows)
{
    Active().gouraudTextured(buffers, tri, {map}, rows);
}

void FillFlatTriangleFloatDepth(FrameBuffers& buffers, const FlatFloatDepthTriangle& tri,
                                std::uint32_t colour, RowRange rows)
{
    Active().flatFloatDepth(buffers, tri, {colour | 0xFF000000u}, rows);
}

} // namespace quorvex
