// The bump height map.
#include "maps/height_map.h"

namespace quorvex {

namespace {

constexpr std::uint32_t TEXELS = TEXTURE_SIZE * TEXTURE_SIZE;
constexpr std::uint32_t WRAP = TEXELS - 1; // a power of two: modulo by AND on the unsigned index

} // namespace

void FillHeightMap(HeightMap& map, std::uint8_t heightSource, const TextureMap& texture,
                   RandomGenerator& random)
{
    if (heightSource == HEIGHT_FROM_TEXTURE) {
        for (std::uint32_t i = 0; i < TEXELS; ++i) {
            const std::uint32_t t = texture.texels[i];
            map.heights[i] = static_cast<std::uint8_t>(((t & 0xFF) + (t >> 8 & 0xFF) + (t >> 16 & 0xFF)) / 3);
        }
        return;
    }
    for (std::uint32_t i = 0; i < TEXELS; ++i)
        map.heights[i] = static_cast<std::uint8_t>(RandomInRange(random, 0, 255));
}

void SmoothHeightMap(HeightMap& map)
{
    std::uint8_t* h = map.heights.data();
    // The left neighbour is the value just written; keeping it in a register spares a store-to-load wait
    // on the one chain the in-place order cannot break.
    std::uint32_t left = h[WRAP];
    for (std::uint32_t i = 0; i < TEXELS; ++i) {
        const std::uint32_t sum =
            left + h[(i + 1) & WRAP] + h[(i - TEXTURE_SIZE) & WRAP] + h[(i + TEXTURE_SIZE) & WRAP];
        left = sum / 4;
        h[i] = static_cast<std::uint8_t>(left);
    }
}

void BuildHeightMap(HeightMap& map, std::uint8_t heightSource, const TextureMap& texture,
                    RandomGenerator& random)
{
    FillHeightMap(map, heightSource, texture, random);
    for (int pass = 0; pass < BLUR_PASSES; ++pass)
        SmoothHeightMap(map);
}

} // namespace quorvex
