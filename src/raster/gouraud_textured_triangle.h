// The Gouraud-shaded textured triangle: texels of the texture darkened by interpolated corner colours
// (render mode 6).
#pragma once

#include <cstdint>

#include "raster/gouraud_triangle.h"
#include "raster/map_texel.h"
#include "raster/triangle_engine.h"

namespace quorvex {

// Attributes depth, blue, green, red, u, v, all 24.8 to the pixel. A pixel's channel is
// floor(texel channel * g / 256) with g the integer part of the interpolated channel; the map index
// wraps, so no face is refused. The fourth byte, which carries no meaning, is 0xFF.
struct GouraudTexturedFill {
    static constexpr int ATTRS = 6;
    static constexpr int DEPTH = 0, BLUE = 1, GREEN = 2, RED = 3, TEX_U = 4, TEX_V = 5;
    static constexpr std::uint32_t SPAN_MASK[ATTRS] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    using Step = TruncatingStep;
    struct Constants {
        const std::uint32_t* map = nullptr; // the 512 x 512 texture, only read
    };
    static std::uint32_t Shade(const Fixed8* a, const Constants& k)
    {
        const std::uint32_t texel = k.map[MapElement(a[TEX_U], a[TEX_V])];
        const auto channel = [&](int attribute, int shift) {
            return ModulateByte(texel >> shift & 0xFF, GouraudFill::Channel(a[attribute])) << shift;
        };
        return 0xFF000000u | channel(RED, 16) | channel(GREEN, 8) | channel(BLUE, 0);
    }
};

using GouraudTexturedTriangle = TriangleIn<GouraudTexturedFill::ATTRS>;

inline VertexIn<GouraudTexturedFill::ATTRS> MakeGouraudTexturedVertex(ScreenPoint p, std::int16_t z,
                                                                      std::int16_t r, std::int16_t g,
                                                                      std::int16_t b, std::int16_t u,
                                                                      std::int16_t v)
{
    return {p, {z, b, g, r, u, v}};
}

// Fills the triangle with the texture (512 x 512) modulated by its corners' colours (channels 0..255),
// depth-tested, on the rows of `rows` only.
void FillGouraudTexturedTriangle(FrameBuffers& buffers, const GouraudTexturedTriangle& tri,
                                 const std::uint32_t* map, RowRange rows = {});

} // namespace quorvex
