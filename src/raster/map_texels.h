// Texel reads of the 512 x 512 maps at interpolated coordinates, and the byte-wise product of two texels.
#pragma once

#include <cstdint>

#include "math/rounding.h"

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

// floor(a_k * b_k / 256) for each of the four bytes k; no product exceeds 255 * 255.
constexpr std::uint32_t ModulateTexels(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= ((a >> shift & 0xFFu) * (b >> shift & 0xFFu)) >> 8 << shift;
    return out;
}

} // namespace quorvex
