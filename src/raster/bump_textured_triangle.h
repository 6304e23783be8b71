// The bump-mapped textured triangle: the bump-displaced light texel multiplied by a texture texel.
#pragma once

#include <cstdint>

#include "raster/bump_triangle.h"
#include "raster/double_textured_triangle.h"
#include "raster/map_texel.h"
#include "raster/triangle_engine.h"

namespace quorvex {

// The stepping of the bump-textured filler, x (index -1) and depth (index 0) included. Along an edge:
// round(d / (dy / 255)), dy / 255 and the division both in single precision. The differences of x and
// depth are formed in 16 bits and sign-extended, those of the map coordinates from the values widened
// without sign. After dy rows a side has advanced by about 255/256 of the difference, so the long side
// ends short of the bottom vertex by about d / 256, in pixels for x. Along a span every step is
// round(d / n) in single precision. On faces less than 2^15 rows tall both span ends stay below 2^24 in
// magnitude (16-bit vertex values times 256, plus under 2^14 of accumulated rounding), exact in single
// precision, so converting their integer difference gives what subtracting the converted ends gives.
struct BumpTexturedStep {
    struct Divisor {
        float single = 1.0f;
        float rows255 = 1.0f / 255.0f; // single / 255
    };
    static Divisor MakeDivisor(std::int32_t d)
    {
        const float single = ToFloat(d);
        return {single, single / 255.0f};
    }
    static Fixed8 Edge(int attribute, std::int16_t aP, std::int16_t aQ, const Divisor& dy)
    {
        const std::int32_t diff =
            attribute <= 0 ? static_cast<std::int16_t>(aQ - aP) : WidenedDifference(aP, aQ);
        return RoundToInt32(ToFloat(diff) / dy.rows255);
    }
    static Fixed8 Span(int /*attribute*/, Fixed8 diff, const Divisor& n)
    {
        return RoundToInt32(ToFloat(diff) / n.single);
    }
    static Fixed8 Advance(Fixed8 start, Fixed8 step, std::int32_t rows)
    {
        return TruncatingStep::Advance(start, step, rows);
    }
};

// The three maps, 512 x 512 each, row after row; the caller keeps them alive.
struct BumpTexturedMaps {
    BumpMaps bump;                          // the height map and the spot light map
    const std::uint32_t* texture = nullptr; // read at the linear index modulo 512 * 512
};

// Attributes depth, u, v (height-map coordinate), lu, lv (light-map coordinate), tu, tv (texture
// coordinate), all 24.8; the sides' x steps by the same rule.
struct BumpTexturedFill {
    static constexpr int ATTRS = 7;
    static constexpr int DEPTH = 0, U = 1, V = 2, LU = 3, LV = 4, TU = 5, TV = 6;
    static constexpr std::uint32_t SPAN_MASK[ATTRS] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    using Step = BumpTexturedStep;
    using XStep = BumpTexturedStep;
    using Constants = BumpTexturedMaps;
    // A light read that left the light map is black, and black times any texel is black, so the texel is
    // read whatever the light: the two reads then overlap instead of waiting on each other.
    static std::uint32_t Shade(const Fixed8* a, const Constants& k)
    {
        const std::uint32_t light = BumpLightLookup(a[U], a[V], a[LU], a[LV], k.bump);
        return ModulateTexels(light, k.texture[MapElement(a[TU], a[TV])]);
    }
};

using BumpTexturedTriangle = TriangleIn<BumpTexturedFill::ATTRS>;

inline VertexIn<BumpTexturedFill::ATTRS> MakeBumpTexturedVertex(ScreenPoint p, std::int16_t z, std::int16_t u,
                                                                std::int16_t v, std::int16_t lu,
                                                                std::int16_t lv, std::int16_t tu,
                                                                std::int16_t tv)
{
    return {p, {z, u, v, lu, lv, tu, tv}};
}

// Fills the triangle with the bump-displaced light texel times the texture texel, byte by byte
// floor(l * t / 256); black where the displaced read leaves the light map, the depth still written.
// Depth-tested, on the rows of `rows` only, one pixel at a time.
void FillBumpTexturedTriangle(FrameBuffers& buffers, const BumpTexturedTriangle& tri,
                              const BumpTexturedMaps& maps, RowRange rows = {});

} // namespace quorvex
