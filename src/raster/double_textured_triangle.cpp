// The double-textured filler through the kernel table.
#include "raster/double_textured_triangle.h"

#include "raster/triangle_kernels.h"

namespace quorvex {

void FillDoubleTexturedTriangle(FrameBuffers& buffers, const DoubleTexturedTriangle& tri,
                                const DoubleTexturedMaps& maps, RowRange rows)
{
    ActiveKernels().doubleTextured(buffers, tri, maps, rows);
}

} // namespace quorvex
