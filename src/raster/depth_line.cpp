// The two depth-tested lines, one walk with a paint each.
#include "raster/depth_line.h"

#include <cassert>

namespace quorvex {

// Flattened: the walk is inlined here rather than called a second time per line.
[[gnu::flatten]] void DrawGouraudLine(FrameBuffers& buffers, const GouraudLineEnd& a, const GouraudLineEnd& b,
                                      RowRange rows)
{
    for (int i = GouraudLinePaint::BLUE; i <= GouraudLinePaint::RED; ++i)
        assert(a.a[i] >= 0 && a.a[i] <= 255 && b.a[i] >= 0 && b.a[i] <= 255);
    DrawDepthLine<GouraudLinePaint>(buffers, a, b, {}, rows);
}

[[gnu::flatten]] void DrawTexturedLine(FrameBuffers& buffers, const TexturedLineEnd& a, const TexturedLineEnd& b,
                                       const std::uint32_t* map, RowRange rows)
{
    DrawDepthLine<TexturedLinePaint>(buffers, a, b, {map}, rows);
}

} // namespace quorvex
