// The two 512 x 512 light maps that the shading modes look colours up in by the rotated normals.
#pragma once

#include <array>
#include <cstdint>

namespace quorvex {

inline constexpr int LIGHT_MAP_SIZE = 512;

// Texels 0x00RRGGBB; texel (u, v) is element 512 * v + u: the row from a normal's y, the column from its x.
struct LightMap {
    std::array<std::uint32_t, LIGHT_MAP_SIZE * LIGHT_MAP_SIZE> texels{};
};

// A normal's x and y turned into map indices, 255 n + 255 rounded: 0..510 for unit normals.
struct LightMapCoord {
    std::int16_t u = 0;
    std::int16_t v = 0;
};

} // namespace quorvex
