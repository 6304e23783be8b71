// The textured triangle: the texels of a 512 x 512 map on the face, fixed-point depth (render modes 3
// and 5, with the spot light map and the texture).
#pragma once

#include <cstdint>

#include "raster/map_texel.h"
#include "raster/triangle_engine.h"

namespace quorvex {

// Attributes depth, u, v, all 24.8 to the pixel; the pixel is the texel, its fourth byte included.
struct TexturedFill {
    static constexpr int ATTRS = 3;
    static constexpr int DEPTH = 0, TEX_U = 1, TEX_V = 2;
    static constexpr std::uint32_t SPAN_MASK[ATTRS] = {~0u, ~0u, ~0u};
    using Step = TruncatingStep;
    struct Constants {
        const std::uint32_t* map = nullptr; // 512 x 512 texels, only read
    };
    // A face with any corner coordinate outside 0..511 is not drawn at all. Interpolation stays within
    // the corners' range, so then every read is inside the map; only a face taller than 32767 rows, whose
    // wrapped edge heights break that, relies on the element mask.
    static bool Accepts(const TriangleIn<ATTRS>& tri)
    {
        for (const auto& v : tri.v)
            if (v.a[TEX_U] < 0 || v.a[TEX_U] > 511 || v.a[TEX_V] < 0 || v.a[TEX_V] > 511)
                return false;
        return true;
    }
    static std::uint32_t Shade(const Fixed8* a, const Constants& k)
    {
        return k.map[MapElement(a[TEX_U], a[TEX_V])];
    }
};

using TexturedTriangle = TriangleIn<TexturedFill::ATTRS>; // per corner: screen point, depth, u, v

inline VertexIn<TexturedFill::ATTRS> MakeTexturedVertex(ScreenPoint p, std::int16_t z, std::int16_t u,
                                                        std::int16_t v)
{
    return {p, {z, u, v}};
}

// Fills the triangle with texels of `map` (512 x 512, texel (u, v) at element 512 * v + u), depth-tested,
// on the rows of `rows` only; nothing if a corner's u or v lies outside 0..511.
void FillTexturedTriangle(FrameBuffers& buffers, const TexturedTriangle& tri, const std::uint32_t* map,
                          RowRange rows = {});

} // namespace quorvex
