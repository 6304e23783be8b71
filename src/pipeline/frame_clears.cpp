// The frame's clears.
#include "pipeline/frame_clears.h"

#include "pipeline/fade_frame.h"
#include "pipeline/mode_passes.h"
#include "pipeline/render_frame.h"

namespace quorvex {

// Resets a frame's colour and depth buffers, and holds the arithmetic for clipping and merging
// half-open cell rectangles and splitting a count into shares. A rectangle without width or height
// counts as empty throughout.
std::size_t RowCount(const CellRect& r)
{
    return r.x0 < r.x1 && r.y0 < r.y1 ? static_cast<std::size_t>(r.y1 - r.y0) : 0;
}

Share ShareOf(std::size_t count, int parts, int part, std::size_t minShare)
{
    // Rounded up, so late shares may be short or empty: 10 items in 4 parts with minShare 4 give
    // 0..4, 4..8, 8..10 and 10..10.
    const std::size_t size = std::max((count + parts - 1) / parts, minShare);
    const std::size_t first = std::min(size * part, count);
    return {first, std::min(first + size, count)};
}

CellRect Clamped(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    CellRect r{std::clamp(x0, 0, FRAME_WIDTH), std::clamp(y0, 0, FRAME_HEIGHT),
               std::clamp(x1, 0, FRAME_WIDTH), std::clamp(y1, 0, FRAME_HEIGHT)};
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        return {};
    return r;
}

bool IsEmpty(const CellRect& r)
{
    return r.x0 >= r.x1 || r.y0 >= r.y1;
}

CellRect Union(const CellRect& a, const CellRect& b)
{
    // An empty rectangle's corners must stay out of the min and max, where they could stretch the
    // result.
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

void PrepareBuffers(const FrameView& view, FrameBuffers& buffers)
{
    // The fade reads the pixels already in the buffer, so nothing may clear them first.
    if (view.fadeTrails)
        FadeFrame(buffers.pixels.data(), 1);
    else
        FillCells(buffers.pixels.data(), buffers.pixels.size(), 0);
    FillCells(buffers.depth.data(), buffers.depth.size(), PassesFor(view.renderMode).depthClear);
}

} // namespace quorvex
