// Texel reads of the 512 x 512 maps at interpolated coordinates, and the byte-wise product of two texels.
#pragma once

#include <cstdint>

#include "math/rounding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvex {

inline constexpr int MAP_SIZE = 512;
inline constexpr std::uint32_t MAP_INDEX_MASK = MAP_SIZE * MAP_SIZE - 1; // 0x3FFFF

// floor(v / 256) * 512 + floor(u / 256) for 24.8 coordinates, modulo 2^32: u the column, v the row.
// Coordinates past the map's right edge run on into the next row; the callers reduce the index.
constexpr std::uint32_t LinearMapIndex(Fixed8 u, Fixed8 v)
{
    return (static_cast<std::uint32_t>(v >> 8) << 9) + static_cast<std::uint32_t>(u >> 8);
}

// The element a map is read at: the linear index modulo 512 * 512, so any coordinate reads inside.
constexpr std::uint32_t MapElement(Fixed8 u, Fixed8 v)
{
    return LinearMapIndex(u, v) & MAP_INDEX_MASK;
}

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
        out |= ((a >> shift & 0xFFu) * (b >> shift & 0xFFu)) >> 8 << shift;
    return out;
#endif
}

} // namespace quorvex
