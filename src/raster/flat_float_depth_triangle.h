// The flat-shaded triangle with a float depth, on the sides, in the spans and in the depth buffer
// (render mode 10).
#pragma once

#include <cstdint>

#include "raster/flat_triangle.h"
#include "raster/triangle_engine.h"

namespace quorvex {

// The float depth in single precision, every operation rounded to a float: edge steps (zQ - zP) / dy,
// span steps (zR - zL) / n, and a side advanced by one float addition per row, so that a side's depth
// at a row is that chain of additions (never a product, which rounds otherwise).
struct FloatDepthStep {
    using Divisor = float;
    static Divisor MakeDivisor(std::int32_t d) { return static_cast<float>(d); } // |d| < 2^24: exact
    static float Edge(int /*attribute*/, float zP, float zQ, Divisor dy) { return (zQ - zP) / dy; }
    static float Span(int /*attribute*/, float diff, Divisor n) { return diff / n; }
    static float Advance(float start, float step, std::int32_t rows)
    {
        for (std::int32_t r = 0; r < rows; ++r)
            start += step;
        return start;
    }
};

// The depth is the only attribute, a float; depth cells hold float bits (cleared to 6000.1), compared as
// floats. Pixels are the face colour with its top byte set, as in the flat filler.
struct FlatFloatDepthFill {
    static constexpr int ATTRS = 1;
    static constexpr std::uint32_t SPAN_MASK[ATTRS] = {~0u};
    using Value = float;
    using Step = FloatDepthStep;
    using Constants = FlatFill::Constants;
    static std::uint32_t Shade(const float*, const Constants& k) { return k.colour; }
};

using FlatFloatDepthTriangle = TriangleOf<FlatFloatDepthFill>; // per corner: screen point, float depth

inline FlatFloatDepthTriangle MakeFlatFloatDepthTriangle(ScreenPoint p0, ScreenPoint p1, ScreenPoint p2,
                                                         float z0, float z1, float z2)
{
    return {{{p0, {z0}}, {p1, {z1}}, {p2, {z2}}}};
}

// Fills the triangle with colour | 0xFF000000, tested against and writing float depths, on the rows of
// `rows` only. The depth buffer must hold floats (DEPTH_CLEAR_FLOAT_BITS after a clear).
void FillFlatTriangleFloatDepth(FrameBuffers& buffers, const FlatFloatDepthTriangle& tri,
                                std::uint32_t colour, RowRange rows = {});

} // namespace quorvex
