// The double-textured triangle: a texture texel multiplied by a spot light-map texel at every pixel.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "raster/bump_triangle.h"
#include "raster/map_texel.h"
#include "raster/triangle_engine.h"

namespace quorvex {

// floor(a_k * b_k / 256) for each of the four bytes k; no product exceeds 255 * 255. With SSE2 the four
// products are formed at once in 16-bit lanes, a third of the scalar instructions.
inline std::uint32_t ModulateTexels(std::uint32_t a, std::uint32_t b)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wideA = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(a)), zero);
    const __m128i wideB = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(b)), zero);
    const __m128i product = _mm_srli_epi16(_mm_mullo_epi16(wideA, wideB), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(product, zero)));
#else
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= ModulateByte(a >> shift & 0xFFu, b >> shift & 0xFFu) << shift;
    return out;
#endif
}

// The two maps, 512 x 512 texels each, row after row; the caller keeps them alive.
struct DoubleTexturedMaps {
    const std::uint32_t* texture = nullptr;
    const std::uint32_t* lightMap = nullptr; // the spot light map
};

// The bump filler's attributes and stepping: depth, u, v (texture coordinate), lu, lv (light-map
// coordinate), 24.8. Both maps are read at the linear index modulo 512 * 512, so a coordinate of 512
// runs on into the next row.
struct DoubleTexturedFill {
    static constexpr int ATTRS = BumpFill::ATTRS;
    static constexpr int DEPTH = BumpFill::DEPTH, U = BumpFill::U, V = BumpFill::V, LU = BumpFill::LU,
                         LV = BumpFill::LV;
    static constexpr std::uint32_t SPAN_MASK[ATTRS] = {~0u, ~0u, ~0u, ~0u, ~0u};
    using Step = MapCoordStep;
    using Constants = DoubleTexturedMaps;
    static std::uint32_t Shade(const Fixed8* a, const Constants& k)
    {
        return ModulateTexels(k.texture[MapElement(a[U], a[V])], k.lightMap[MapElement(a[LU], a[LV])]);
    }
};

using DoubleTexturedTriangle = BumpTriangle; // per corner: screen point, depth, u, v, lu, lv

// Fills the triangle with the texture lit by the light map, byte by byte floor(t * l / 256), all four
// bytes; depth-tested, on the rows of `rows` only.
void FillDoubleTexturedTriangle(FrameBuffers& buffers, const DoubleTexturedTriangle& tri,
                                const DoubleTexturedMaps& maps, RowRange rows = {});

} // namespace quorvex
