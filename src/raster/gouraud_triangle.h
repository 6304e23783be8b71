// The Gouraud-shaded triangle: colours interpolated from the corners, fixed-point depth.
#pragma once

#include <algorithm>
#include <cstdint>

#include "raster/triangle_engine.h"

namespace quorvex {

// Attributes depth, blue, green, red. On the sides the channels carry 8 fraction bits; a span receives
// only their integer parts (SPAN_MASK) and interpolates those again, so a pixel's channel is truncated twice.
struct GouraudFill {
    static constexpr int ATTRS = 4;
    static constexpr int DEPTH = 0, BLUE = 1, GREEN = 2, RED = 3;
    static constexpr std::uint32_t SPAN_MASK[ATTRS] = {~0u, ~0xFFu, ~0xFFu, ~0xFFu};
    using Step = TruncatingStep;
    struct Constants {};
    // The integer part of a 24.8 channel taken as unsigned, limited to 255: a channel that falls a little
    // below 0 at the end of a clipped span gives 255, as the saturating packs of the SIMD span do.
    static std::uint32_t Channel(Fixed8 v) { return std::min(static_cast<std::uint32_t>(v) >> 8, 255u); }
    static std::uint32_t Shade(const Fixed8* a, const Constants&)
    {
        return 0xFF000000u | Channel(a[RED]) << 16 | Channel(a[GREEN]) << 8 | Channel(a[BLUE]);
    }
};

using GouraudTriangle = TriangleIn<GouraudFill::ATTRS>; // per corner: screen point, depth, blue, green, red

inline VertexIn<GouraudFill::ATTRS> MakeGouraudVertex(ScreenPoint p, std::int16_t z, std::int16_t r,
                                                      std::int16_t g, std::int16_t b)
{
    return {p, {z, b, g, r}};
}

// Fills the triangle with the colours of its corners (channels 0..255) interpolated, depth-tested, on the
// rows of `rows` only. Written pixels have the top byte 0xFF.
void FillGouraudTriangle(FrameBuffers& buffers, const GouraudTriangle& tri, RowRange rows = {});

} // namespace quorvex
