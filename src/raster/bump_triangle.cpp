// The bump-mapped filler through the kernel table.
#include "raster/bump_triangle.h"

#include "raster/triangle_kernels.h"

namespace quorvex {

void FillBumpTriangle(FrameBuffers& buffers, const BumpTriangle& tri, const BumpMaps& maps, RowRange rows)
{
    ActiveKernels().bump(buffers, tri, maps, rows);
}

} // namespace quorvex
