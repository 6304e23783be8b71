// The two procedural textures: red and white stripes, and the emblem's wire-frame.
#pragma once

#include <cstdint>

#include "maps/texture_map.h"

namespace quorvex {

inline constexpr std::uint32_t STRIPE_WHITE = 0xFFFFFFFFu; // fourth byte 0xFF
inline constexpr std::uint32_t STRIPE_RED = 0x00FF0000u;
inline constexpr std::uint32_t EMBLEM_BACKGROUND = 0x00FFFFFFu; // white, fourth byte 0
inline constexpr double EMBLEM_TEXTURE_SCALE = 100.0;           // texels per unit of the normalised emblem

// Every row alike: texel column c is STRIPE_WHITE when c mod 32 < 16, else STRIPE_RED.
void BuildStripeTexture(TextureMap& texture);

// EMBLEM_BACKGROUND everywhere, then the edges of the unit-scaled emblem seen along z, drawn by DrawLine in
// LINE_COLOUR: each corner at (round(x * 100 + 256), round(y * 100 + 256)) AND 511, per face the lines
// first to second, first to third, second to third corner. No other drawing target is touched.
void BuildEmblemTexture(TextureMap& texture);

} // namespace quorvex
