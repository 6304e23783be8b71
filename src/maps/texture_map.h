// The procedural texture and the bump height map, both 512 x 512 and made by the system itself.
#pragma once

#include <array>
#include <cstdint>

namespace quorvex {

inline constexpr int TEXTURE_SIZE = 512;

// Texels in the frame's byte order (blue lowest, then green, red and a fourth byte that the fillers copy);
// texel (u, v) is element 512 * v + u: u the column, v the row.
struct TextureMap {
    std::array<std::uint32_t, TEXTURE_SIZE * TEXTURE_SIZE> texels{};
};

// Surface heights, element 512 * row + column.
struct HeightMap {
    std::array<std::uint8_t, TEXTURE_SIZE * TEXTURE_SIZE> heights{};
};

} // namespace quorvex
