// The bump-mapped textured filler through the kernel table.
#include "raster/bump_textured_triangle.h"

#include "raster/triangle_kernels.h"

namespace quorvex {

void FillBumpTexturedTriangle(FrameBuffers& buffers, const BumpTexturedTriangle& tri,
                              const BumpTexturedMaps& maps, RowRange rows)
{
    ActiveKernels().bumpTextured(buffers, tri, maps, rows);
}

} // namespace quorvex
