// The three lights and the two light maps baked from them.
#pragma once

#include <array>
#include <cstdint>

#include "maps/light_map.h"
#include "math/geometry.h"
#include "math/random.h"

namespace quorvex {

// Channel arrays are indexed blue, green, red; every value is 0..255 and, per channel,
// diffuse + ambient + highlight > 0 (the divisor of ShadeLight).
struct Light {
    Float3 direction;                // from the surface toward the light, in the frame of the rotated normals
    std::uint16_t diffuse[3] = {};   // weight of the term proportional to the intensity d
    std::uint16_t ambient[3] = {};   // weight of the constant term
    std::uint16_t highlight[3] = {}; // weight of d^n, and the channel's value at d = 1
    std::uint16_t shininessSelector = 5; // 255 selects the exponent 64, anything else 8
};

inline constexpr int LIGHT_COUNT = 3;
inline constexpr int CHANNEL_BLUE = 0, CHANNEL_GREEN = 1, CHANNEL_RED = 2;

// Starts with the built-in lights, directions as stored (not yet normalised).
struct LightSet {
    std::array<Light, LIGHT_COUNT> lights = {{
        {{0.0f, 0.0f, -1.0f}, {1, 1, 1}, {1, 1, 1}, {255, 255, 5}, 5},
        {{-0.5f, -0.5f, -1.0f}, {1, 255, 1}, {1, 1, 1}, {255, 255, 255}, 5},
        {{0.5f, 0.5f, -1.0f}, {13, 1, 1}, {70, 30, 70}, {25, 255, 255}, 5},
    }};
};

// Scales each direction to unit length; a zero direction stays zero.
void NormalizeLightDirections(LightSet& set);

// Replaces every field but shininessSelector of the three lights with draws from random, which the caller
// has seeded. Directions come out unnormalised; every channel gets 1 <= ambient < diffuse < highlight <= 254.
void RandomizeLights(LightSet& set, RandomGenerator& random);

// 0x00RRGGBB with channel k = round((diffuse d + ambient + highlight d^n) * highlight / (sum of the three)),
// ties to even, in double precision. d is the intensity, 0..1.
std::uint32_t ShadeLight(const Light& light, double d);

// Texel (row r, column c) shades the front-hemisphere normal at x = (c - 256) / 256, y = (r - 256) / 256:
// per channel the maximum over the lights with 0 < d < 1. The fourth byte is 0.
void BuildSphereLightMap(const LightSet& set, LightMap& map);

// One round spot per light, centred at column 256 + 256 direction.x, row 256 + 256 direction.y, fully bright
// near its centre and fading to the light's floor colour at radius 256; per channel the maximum over the
// lights whose square of half-width 256 holds the texel. The fourth byte is 0xFF.
void BuildSpotLightMap(const LightSet& set, LightMap& map);

} // namespace quorvex
