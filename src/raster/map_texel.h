// How the fillers read a 512 x 512 map of 32-bit texels at 24.8 coordinates, and modulate two colours.
#pragma once

#include <cstdint>

#include "math/rounding.h"

namespace quorvex {

inline constexpr std::uint32_t MAP_ELEMENT_MASK = 0x3FFFF; // 512 * 512 - 1

// Element (floor(v / 256) * 512 + floor(u / 256)) modulo 262144: the nearest texel by truncation, the
// linear index wrapped, so that column 512 of row r is column 0 of row r + 1 and any coordinates at all
// read inside the map. Unsigned, as the vector lanes compute it: the shifts and the sum wrap.
constexpr std::uint32_t MapElement(Fixed8 u, Fixed8 v)
{
    return ((static_cast<std::uint32_t>(v >> 8) << 9) + static_cast<std::uint32_t>(u >> 8)) &
           MAP_ELEMENT_MASK;
}

// floor(a * b / 256) for two bytes: a colour channel modulated by another.
constexpr std::uint32_t ModulateByte(std::uint32_t a, std::uint32_t b)
{
    return a * b >> 8;
}

} // namespace quorvex
