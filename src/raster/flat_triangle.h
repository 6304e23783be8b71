// The flat-shaded triangle: one colour per face, fixed-point depth.
#pragma once

#include <cstdint>

#include "raster/triangle_engine.h"

namespace quorvex {

// Attribute 0 is the depth; the only other input is the face colour.
struct FlatFill {
    static constexpr int ATTRS = 1;
    static constexpr std::uint32_t SPAN_MASK[ATTRS] = {~0u};
    using Step = TruncatingStep;
    struct Constants {
        std::uint32_t colour = 0xFF000000u; // 0xFFRRGGBB: the face colour with its top byte set
    };
    static std::uint32_t Shade(const Fixed8*, const Constants& k) { return k.colour; }
};

using FlatTriangle = TriangleIn<FlatFill::ATTRS>; // per corner: screen point, depth

inline FlatTriangle MakeFlatTriangle(ScreenPoint p0, ScreenPoint p1, ScreenPoint p2, std::int16_t z0,
                                     std::int16_t z1, std::int16_t z2)
{
    return {{{p0, {z0}}, {p1, {z1}}, {p2, {z2}}}};
}

// Fills the triangle with colour | 0xFF000000 (colour is 0x00RRGGBB or already 0xFFRRGGBB), depth-tested,
// on the rows of `rows` only. Any coordinates are accepted; nothing outside the frame is written.
void FillFlatTriangle(FrameBuffers& buffers, const FlatTriangle& tri, std::uint32_t colour,
                      RowRange rows = {});

} // namespace quorvex
