// The bump height map: noise or the texture's brightness, then smoothed.
#pragma once

#include <cstdint>

#include "maps/texture_map.h"
#include "math/random.h"

namespace quorvex {

inline constexpr int BLUR_PASSES = 4;
inline constexpr std::uint8_t HEIGHT_FROM_NOISE = 0;
inline constexpr std::uint8_t HEIGHT_FROM_TEXTURE = 1;

// The unsmoothed heights. From the texture: (red + green + blue) / 3, truncated, the fourth byte ignored.
// From noise: RandomInRange(0, 255) for texel 0, 1, ... in order, continuing random's sequence (no seeding).
void FillHeightMap(HeightMap& map, std::uint8_t heightSource, const TextureMap& texture,
                   RandomGenerator& random);

// One pass in place, in increasing index order: height[i] = (height[i - 1] + height[i + 1] + height[i - 512]
// + height[i + 512]) / 4, truncated, every index modulo 512 * 512 on the flat array. The left and upper
// neighbours are the ones this pass has already replaced.
void SmoothHeightMap(HeightMap& map);

// FillHeightMap, then BLUR_PASSES smoothing passes.
void BuildHeightMap(HeightMap& map, std::uint8_t heightSource, const TextureMap& texture,
                    RandomGenerator& random);

} // namespace quorvex
