// The light set, the shade formula and the texels of both light maps.
#include <gtest/gtest.h>

#include <memory>

#include "maps/lights.h"

namespace quorvex {
namespace {

std::uint32_t Bgr(std::uint32_t blue, std::uint32_t green, std::uint32_t red)
{
    return blue | green << 8 | red << 16;
}

std::uint32_t Texel(const LightMap& map, int row, int column)
{
    return map.texels[row * LIGHT_MAP_SIZE + column];
}

TEST(Lights, NormalisedInitialDirections)
{
    LightSet set;
    NormalizeLightDirections(set);
    const Float3& d0 = set.lights[0].direction;
    EXPECT_EQ(d0.x, 0.0f);
    EXPECT_EQ(d0.y, 0.0f);
    EXPECT_EQ(d0.z, -1.0f);
    for (int i : {1, 2}) {
        const float sign = i == 1 ? -1.0f : 1.0f;
        EXPECT_NEAR(set.lights[i].direction.x, sign * 0.408248f, 1e-6f);
        EXPECT_NEAR(set.lights[i].direction.y, sign * 0.408248f, 1e-6f);
        EXPECT_NEAR(set.lights[i].direction.z, -0.816497f, 1e-6f);
    }
}

TEST(Lights, ShadeAtFullAndZeroIntensity)
{
    const LightSet set;
    EXPECT_EQ(ShadeLight(set.lights[0], 1.0), Bgr(255, 255, 5));
    EXPECT_EQ(ShadeLight(set.lights[2], 0.0), Bgr(16, 27, 55));
    EXPECT_EQ(ShadeLight(set.lights[1], 0.0), Bgr(1, 0, 1));
}

// With exponent 64 a middling intensity leaves almost only the diffuse and ambient terms: channel red of
// light 1 at d = 0.5 is (0.5 + 1 + 255 / 2^64) * 255 / 257 = 1.49 -> 1 with exponent 64, but
// (0.5 + 1 + 255 / 256) * 255 / 257 = 2.47 -> 2 with exponent 8.
TEST(Lights, ShininessSelectorPicksTheExponent)
{
    Light light = LightSet().lights[1];
    EXPECT_EQ(ShadeLight(light, 0.5) >> 16, 2u);
    light.shininessSelector = 255;
    EXPECT_EQ(ShadeLight(light, 0.5) >> 16, 1u);
}

class LightMaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        map = std::make_unique<LightMap>();
        NormalizeLightDirections(set);
    }
    LightSet set;
    std::unique_ptr<LightMap> map;
};

TEST_F(LightMaps, SphereMapAroundTheCentre)
{
    BuildSphereLightMap(set, *map);
    // Light 0 has d = 1 exactly at the centre and adds nothing there.
    EXPECT_EQ(Texel(*map, 256, 256), Bgr(52, 130, 95));
    EXPECT_EQ(Texel(*map, 256, 257), Bgr(255, 255, 95));
    EXPECT_EQ(Texel(*map, 256, 255), Bgr(255, 255, 94));
    for (std::uint32_t t : map->texels)
        ASSERT_EQ(t >> 24, 0u);
}

TEST_F(LightMaps, SpotMapCentreAndCorner)
{
    BuildSpotLightMap(set, *map);
    EXPECT_EQ(Texel(*map, 256, 256), 0xFF000000u | Bgr(255, 255, 55));
    // Light 0's floor colour and light 1's fading spot; light 2 is outside its square there.
    EXPECT_EQ(Texel(*map, 0, 0), 0xFF000000u | Bgr(1, 23, 1));
}

TEST_F(LightMaps, SpotMapOutsideEverySquareIsBlack)
{
    for (Light& light : set.lights)
        light.direction = {0.9f, 0.0f, -0.4f}; // spots centred on column 486, squares from column 230
    BuildSpotLightMap(set, *map);
    EXPECT_EQ(Texel(*map, 256, 229), 0xFF000000u);
    EXPECT_NE(Texel(*map, 256, 230), 0xFF000000u);
}

// A light with a zero direction has d = 0 everywhere: the map equals one where that light repeats light 0.
TEST_F(LightMaps, ZeroDirectionAddsNothingToTheSphereMap)
{
    LightSet repeated = set;
    repeated.lights[2] = repeated.lights[0];
    BuildSphereLightMap(repeated, *map);
    const auto expected = std::move(map);
    set.lights[2].direction = {0.0f, 0.0f, 0.0f};
    NormalizeLightDirections(set);
    EXPECT_EQ(set.lights[2].direction.z, 0.0f);
    map = std::make_unique<LightMap>();
    BuildSphereLightMap(set, *map);
    EXPECT_EQ(map->texels, expected->texels);
}

// The draws, in their order: x, y, z of the direction, four highlights (the fourth unused), the diffuse
// channels, the ambient channels; then the next light.
TEST(Lights, RandomizeDrawsInOrder)
{
    for (std::uint16_t seed : {0, 1, 4660, 65535}) {
        SCOPED_TRACE(seed);
        LightSet set;
        set.lights[1].shininessSelector = 255;
        RandomGenerator random{seed}, replay{seed};
        RandomizeLights(set, random);
        for (const Light& light : set.lights) {
            EXPECT_EQ(light.direction.x, (RandomInRange(replay, 0, 800) - 400) / 400.0f);
            EXPECT_EQ(light.direction.y, (RandomInRange(replay, 0, 800) - 400) / 400.0f);
            EXPECT_EQ(light.direction.z, -RandomInRange(replay, 0, 1000) / 500.0f);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(light.highlight[k], RandomInRange(replay, 220, 255));
            RandomInRange(replay, 220, 255);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(light.diffuse[k], RandomInRange(replay, 100, light.highlight[k]));
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(light.ambient[k], RandomInRange(replay, 1, light.diffuse[k]));
                EXPECT_LE(1, light.ambient[k]);
                EXPECT_LT(light.ambient[k], light.diffuse[k]);
                EXPECT_LT(light.diffuse[k], light.highlight[k]);
                EXPECT_LE(light.highlight[k], 254);
            }
        }
        EXPECT_EQ(set.lights[0].shininessSelector, 5);
        EXPECT_EQ(set.lights[1].shininessSelector, 255);
        EXPECT_EQ(random.state, replay.state);
    }
}

} // namespace
} // namespace quorvex
