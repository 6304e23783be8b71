// The bump-mapped triangle: spot light-map texels pushed sideways by the slope of the height map.
#pragma once

#include <cstdint>

#include "raster/map_texel.h"
#include "raster/triangle_engine.h"

namespace quorvex {

inline constexpr int MAP_SIZE = 512; // rows and columns of every map the fillers read

// floor(v / 256) * 512 + floor(u / 256) for 24.8 coordinates, modulo 2^32: u the column, v the row; the
// element MapElement reads is this index modulo 512 * 512.
constexpr std::uint32_t LinearMapIndex(Fixed8 u, Fixed8 v)
{
    return (static_cast<std::uint32_t>(v >> 8) << 9) + static_cast<std::uint32_t>(u >> 8);
}

// Map coordinates are never negative, so their differences are taken from the values widened without
// sign; |difference| < 2^16, exact in single precision.
constexpr std::int32_t WidenedDifference(std::int16_t aP, std::int16_t aQ)
{
    return static_cast<std::int32_t>(static_cast<std::uint16_t>(aQ)) -
           static_cast<std::int32_t>(static_cast<std::uint16_t>(aP));
}

// The stepping of the bump and double-textured fillers. The depth (attribute 0) steps as TruncatingStep.
// The map coordinates step along an edge by round(d * (255 * (1 / dy))), every operation in single
// precision and in that order: 1 / dy is an exact division (a reciprocal estimate's last bits differ
// between processors), and 255 d / dy in one division would round elsewhere. The factor 255 leaves a
// side short of the lower vertex by about d / 256 after dy rows. Along a span they step by
// round(d / n), divided in single precision. The steps are whole numbers, so a side or span advances
// exactly by integer additions.
struct MapCoordStep {
    struct Divisor {
        TruncatingStep::Divisor whole;
        float single = 1.0f;
        float factor = 255.0f; // 255 * (1 / d), both rounded to single precision
    };
    static Divisor MakeDivisor(std::int32_t d)
    {
        const float single = ToFloat(d);
        return {TruncatingStep::MakeDivisor(d), single, 255.0f * (1.0f / single)};
    }
    static Fixed8 Edge(int attribute, std::int16_t aP, std::int16_t aQ, const Divisor& dy)
    {
        if (attribute <= 0)
            return TruncatingStep::Edge(attribute, aP, aQ, dy.whole);
        return RoundToInt32(ToFloat(WidenedDifference(aP, aQ)) * dy.factor);
    }
    static Fixed8 Span(int attribute, Fixed8 diff, const Divisor& n)
    {
        if (attribute <= 0)
            return TruncatingStep::Span(attribute, diff, n.whole);
        return RoundToInt32(ToFloat(diff) / n.single);
    }
    static Fixed8 Advance(Fixed8 start, Fixed8 step, std::int32_t rows)
    {
        return TruncatingStep::Advance(start, step, rows);
    }
};

// The maps the bump lookup reads, 512 x 512 each, row after row; the caller keeps them alive.
struct BumpMaps {
    const std::uint8_t* heights = nullptr;   // the height map
    const std::uint32_t* lightMap = nullptr; // the spot light map
};

// The colour of one bump-mapped pixel at height-map coordinate (u, v) and light-map coordinate (lu, lv),
// all 24.8. The four neighbours of height texel i (not i itself) are read at linear indices modulo
// 512 * 512: left of column 0 is column 511 of the row above, and rows 0 and 511 are neighbours. Their
// differences move the light-map read: a height rising to the right moves it to a smaller column, one
// rising downwards to a smaller row. A read that leaves the light map gives black, 0x00000000.
inline std::uint32_t BumpLightLookup(Fixed8 u, Fixed8 v, Fixed8 lu, Fixed8 lv, const BumpMaps& maps)
{
    const std::uint32_t i = LinearMapIndex(u, v);
    const std::int32_t left = maps.heights[(i - 1) & MAP_ELEMENT_MASK];
    const std::int32_t right = maps.heights[(i + 1) & MAP_ELEMENT_MASK];
    const std::int32_t up = maps.heights[(i - MAP_SIZE) & MAP_ELEMENT_MASK];
    const std::int32_t down = maps.heights[(i + MAP_SIZE) & MAP_ELEMENT_MASK];
    // |lu >> 8| < 2^23 and each difference within +-255, so neither sum overflows.
    const std::int32_t column = (lu >> 8) + (left - right);
    const std::int32_t row = (lv >> 8) + (up - down);
    // Without a branch, so that a span's reads overlap: outside the map, texel 0 is read and cleared.
    const bool inside = ((column | row) & ~(MAP_SIZE - 1)) == 0; // both 0..511, negatives excluded
    const std::uint32_t texel = maps.lightMap[inside ? row * MAP_SIZE + column : 0];
    return inside ? texel : 0;
}

// Attributes depth, u, v (height-map coordinate), lu, lv (light-map coordinate), all 24.8 on the sides
// and in the spans.
struct BumpFill {
    static constexpr int ATTRS = 5;
    static constexpr int DEPTH = 0, U = 1, V = 2, LU = 3, LV = 4;
    static constexpr std::uint32_t SPAN_MASK[ATTRS] = {~0u, ~0u, ~0u, ~0u, ~0u};
    using Step = MapCoordStep;
    using Constants = BumpMaps;
    static std::uint32_t Shade(const Fixed8* a, const Constants& k)
    {
        return BumpLightLookup(a[U], a[V], a[LU], a[LV], k);
    }
};

// Per corner: screen point, depth, then a texture coordinate and a light-map coordinate, the inputs of
// the bump and the double-textured fillers alike.
using BumpTriangle = TriangleIn<BumpFill::ATTRS>;

inline VertexIn<BumpFill::ATTRS> MakeBumpVertex(ScreenPoint p, std::int16_t z, std::int16_t u, std::int16_t v,
                                                std::int16_t lu, std::int16_t lv)
{
    return {p, {z, u, v, lu, lv}};
}

// Fills the triangle with bump-displaced light texels (black where the displaced read leaves the light
// map, the depth still written), depth-tested, on the rows of `rows` only, one pixel at a time.
void FillBumpTriangle(FrameBuffers& buffers, const BumpTriangle& tri, const BumpMaps& maps,
                      RowRange rows = {});

} // namespace quorvex
