// The lights, the shade formula and the two light-map builders.
#include "maps/lights.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace quorvex {

namespace {

// Nearest integer, ties to even (the default rounding mode), for values well inside the int32 range.
std::int32_t RoundHalfEven(double v)
{
    return static_cast<std::int32_t>(std::nearbyint(v));
}

// Per-channel maximum of two 0x00RRGGBB colours.
std::uint32_t ChannelMax(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t mask = 0xFFu << shift;
        out |= std::max(a & mask, b & mask);
    }
    return out;
}

// Single-precision 1.05 (bits 0x3F866666), the brightness factor of a spot.
const double SPOT_GAIN = std::bit_cast<float>(0x3F866666u);

} // namespace

void NormalizeLightDirections(LightSet& set)
{
    for (Light& light : set.lights)
        NormalizeVector(light.direction);
}

void RandomizeLights(LightSet& set, RandomGenerator& random)
{
    for (Light& light : set.lights) {
        light.direction.x = static_cast<float>(RandomInRange(random, 0, 800) - 400) / 400.0f;
        light.direction.y = static_cast<float>(RandomInRange(random, 0, 800) - 400) / 400.0f;
        light.direction.z = -static_cast<float>(RandomInRange(random, 0, 1000)) / 500.0f;
        for (int k = 0; k < 3; ++k)
            light.highlight[k] = static_cast<std::uint16_t>(RandomInRange(random, 220, 255));
        RandomInRange(random, 220, 255); // a fourth draw, discarded, keeps the sequence of the light set
        for (int k = 0; k < 3; ++k)
            light.diffuse[k] = static_cast<std::uint16_t>(
                RandomInRange(random, 100, static_cast<std::int16_t>(light.highlight[k])));
        for (int k = 0; k < 3; ++k)
            light.ambient[k] = static_cast<std::uint16_t>(
                RandomInRange(random, 1, static_cast<std::int16_t>(light.diffuse[k])));
    }
}

std::uint32_t ShadeLight(const Light& light, double d)
{
    // d^8 by three squarings, d^64 by three more.
    double p = d * d;
    p *= p;
    p *= p;
    if (light.shininessSelector == 255) {
        p *= p;
        p *= p;
        p *= p;
    }
    std::uint32_t colour = 0;
    for (int k = 0; k < 3; ++k) {
        const double a = light.diffuse[k], m = light.ambient[k], h = light.highlight[k];
        const double value = (a * d + m + h * p) * h / (a + m + h);
        colour |= static_cast<std::uint32_t>(RoundHalfEven(value)) << (8 * k);
    }
    return colour;
}

void BuildSphereLightMap(const LightSet& set, LightMap& map)
{
    for (int r = 0; r < LIGHT_MAP_SIZE; ++r) {
        for (int c = 0; c < LIGHT_MAP_SIZE; ++c) {
            const double x = (c - 256) / 256.0, y = (r - 256) / 256.0;
            // Outside the unit disc (the corners) the absolute value keeps the root defined.
            const Float3 n{static_cast<float>(x), static_cast<float>(y),
                           static_cast<float>(-std::sqrt(std::fabs(x * x + y * y - 1.0)))};
            std::uint32_t colour = 0;
            for (const Light& light : set.lights) {
                const double d = DotProduct(light.direction, n);
                if (d > 0.0 && d < 1.0)
                    colour = ChannelMax(colour, ShadeLight(light, d));
            }
            map.texels[r * LIGHT_MAP_SIZE + c] = colour;
        }
    }
}

void BuildSpotLightMap(const LightSet& set, LightMap& map)
{
    // The floor colour and the spot centre depend on the light only.
    std::uint32_t floorColour[LIGHT_COUNT];
    double centreX[LIGHT_COUNT], centreY[LIGHT_COUNT];
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        floorColour[i] = ShadeLight(set.lights[i], 0.0);
        centreX[i] = 256.0 * set.lights[i].direction.x;
        centreY[i] = 256.0 * set.lights[i].direction.y;
    }
    for (int r = 0; r < LIGHT_MAP_SIZE; ++r) {
        for (int c = 0; c < LIGHT_MAP_SIZE; ++c) {
            std::uint32_t colour = 0;
            for (int i = 0; i < LIGHT_COUNT; ++i) {
                const std::int32_t sx = RoundHalfEven((c - 256) - centreX[i]);
                const std::int32_t sy = RoundHalfEven((r - 256) - centreY[i]);
                if (sx < -256 || sy < -256 || sx > 256 || sy > 256)
                    continue;
                const double dist = std::sqrt(static_cast<double>(sx * sx + sy * sy));
                const double v = std::clamp((256.0 - dist) * SPOT_GAIN / 256.0, 0.0, 1.0);
                colour = ChannelMax(colour, v == 0.0 ? floorColour[i] : ShadeLight(set.lights[i], v));
            }
            map.texels[r * LIGHT_MAP_SIZE + c] = colour | 0xFF000000u;
        }
    }
}

} // namespace quorvex
