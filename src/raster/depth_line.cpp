// The two depth-tested lines, one walk with a paint each.
#include "raster/depth_line.h"

namespace quorvex {

void DrawGouraudLine(FrameBuffers& buffers, const GouraudLineEnd& a, const GouraudLineEnd& b, RowRange rows)
{
    DrawDepthLine<GouraudLinePaint>(buffers, a, b, {}, rows);
}

void DrawTexturedLine(FrameBuffers& buffers, const TexturedLineEnd& a, const TexturedLineEnd& b,
                      const std::uint32_t* map, RowRange rows)
{
    DrawDepthLine<TexturedLinePaint>(buffers, a, b, {map}, rows);
}

} // namespace quorvex
