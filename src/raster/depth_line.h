// The depth-tested lines of the line modes: Gouraud-shaded, and textured from a 512 x 512 map.
#pragma once

#include <cstdint>

#include "raster/gouraud_triangle.h"
#include "raster/line_walk.h"

namespace quorvex {

// Attributes depth, blue, green, red, as the Gouraud triangle's corners (MakeGouraudVertex); unlike the
// triangle, the channels keep their fraction to the pixel and the top byte is 0.
struct GouraudLinePaint {
    static constexpr int ATTRS = 4;
    static constexpr int DEPTH = 0, BLUE = 1, GREEN = 2, RED = 3;
    struct Constants {};
    // The integer parts. Channels 0..255 at both ends keep every pixel's in 0..255: a pixel's value lies
    // between those of the ends, as j * step never passes the whole difference.
    static std::uint32_t Shade(LineLanes a, const Constants&)
    {
#if defined(__SSE2__)
        // The lanes' integer parts packed to bytes depth, blue, green, red; the saturating packs leave the
        // channels as they are, and the depth's byte is shifted out.
        const __m128i parts = _mm_srli_epi32(a.v, 8);
        const __m128i words = _mm_packs_epi32(parts, parts);
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))) >> 8;
#else
        const auto channel = [](Fixed8 v) { return static_cast<std::uint32_t>(v) >> 8; };
        return channel(a.v[RED]) << 16 | channel(a.v[GREEN]) << 8 | channel(a.v[BLUE]);
#endif
    }
};

// Attributes depth, u (the map's column) and v (its row). A line is drawn only when all four of its
// coordinates lie in 0..511, as a textured triangle is: the coordinates of its pixels lie between those
// of its ends, so no texel outside the map is ever read.
struct TexturedLinePaint {
    static constexpr int ATTRS = 3;
    static constexpr int DEPTH = 0, U = 1, V = 2;
    static constexpr int MAP_SIZE = 512;
    struct Constants {
        const std::uint32_t* map = nullptr; // 512 x 512 texels, texel (u, v) at 512 * v + u
    };
    static bool Accepts(const VertexIn<ATTRS>& a, const VertexIn<ATTRS>& b)
    {
        const auto inMap = [](std::int16_t c) { return c >= 0 && c < MAP_SIZE; };
        return inMap(a.a[U]) && inMap(a.a[V]) && inMap(b.a[U]) && inMap(b.a[V]);
    }
    // Nearest texel by truncation, copied with its top byte.
    static std::uint32_t Shade(LineLanes a, const Constants& k)
    {
        return k.map[(Lane<V>(a) >> 8) * MAP_SIZE + (Lane<U>(a) >> 8)];
    }
};

using GouraudLineEnd = VertexIn<GouraudLinePaint::ATTRS>;   // screen point; depth, blue, green, red
using TexturedLineEnd = VertexIn<TexturedLinePaint::ATTRS>; // screen point; depth, u, v

inline TexturedLineEnd MakeTexturedLineEnd(ScreenPoint p, std::int16_t z, std::int16_t u, std::int16_t v)
{
    return {p, {z, u, v}};
}

// The line from a to b (either order draws the same), depth-tested, on the rows of `rows` only; written
// pixels are red << 16 | green << 8 | blue with the top byte 0. The channels of both ends lie in 0..255.
void DrawGouraudLine(FrameBuffers& buffers, const GouraudLineEnd& a, const GouraudLineEnd& b,
                     RowRange rows = {});

// The line from a to b, each pixel the texel of map (512 x 512) at its coordinates, depth-tested, on the
// rows of `rows` only; nothing when a coordinate of either end lies outside 0..511.
void DrawTexturedLine(FrameBuffers& buffers, const TexturedLineEnd& a, const TexturedLineEnd& b,
                      const std::uint32_t* map, RowRange rows = {});

} // namespace quorvex
