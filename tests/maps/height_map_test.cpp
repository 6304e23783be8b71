// The height map's two sources and the in-place smoothing with its wrap on the flat index.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "maps/height_map.h"
#include "maps/textures.h"

namespace quorvex {
namespace {

constexpr int TEXELS = TEXTURE_SIZE * TEXTURE_SIZE;

// The generator written out: add 0x9248, rotate right by 3, the high half of 255 times the state.
struct PlainNoise {
    std::uint32_t state;
    int Next()
    {
        state = (state + 0x9248) % 65536;
        state = (state >> 3 | state << 13) % 65536;
        return static_cast<int>(255 * state / 65536);
    }
};

// One smoothing pass as stated, on ints with the modulo spelt out.
void PlainPass(std::vector<int>& h)
{
    const auto at = [](int i) { return ((i % TEXELS) + TEXELS) % TEXELS; };
    for (int i = 0; i < TEXELS; ++i)
        h[i] = (h[at(i - 1)] + h[at(i + 1)] + h[at(i - 512)] + h[at(i + 512)]) / 4;
}

std::vector<int> Heights(const HeightMap& map)
{
    return std::vector<int>(map.heights.begin(), map.heights.end());
}

struct Maps {
    std::unique_ptr<TextureMap> texture = std::make_unique<TextureMap>();
    std::unique_ptr<HeightMap> heights = std::make_unique<HeightMap>();
    RandomGenerator random;
};

TEST(HeightMap, StripeBrightnessBeforeSmoothingIs255And85)
{
    Maps m;
    BuildStripeTexture(*m.texture);
    FillHeightMap(*m.heights, HEIGHT_FROM_TEXTURE, *m.texture, m.random);
    for (int i = 0; i < TEXELS; ++i)
        ASSERT_EQ(m.heights->heights[i], i % 32 < 16 ? 255 : 85) << i;
    EXPECT_EQ(m.random.state, 0) << "the texture source draws nothing";
}

// Per texel (red + green + blue) / 3 truncated, whatever the fourth byte.
TEST(HeightMap, BrightnessTruncatesAndIgnoresTheFourthByte)
{
    Maps m;
    const struct {
        std::uint32_t texel;
        int height;
    } cases[] = {{0xFF000000u, 0}, {0x00010100u, 0}, {0x00010101u, 1}, {0x7FFF0102u, 86}, {0x00FFFFFFu, 255}};
    for (int i = 0; i < 5; ++i)
        m.texture->texels[i * 1000] = cases[i].texel;
    FillHeightMap(*m.heights, HEIGHT_FROM_TEXTURE, *m.texture, m.random);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m.heights->heights[i * 1000], cases[i].height) << std::hex << cases[i].texel;
}

TEST(HeightMap, UniformTextureStaysUniform)
{
    Maps m;
    m.texture->texels.fill(0x00FF0102u); // (255 + 1 + 2) / 3 = 86
    m.heights->heights.fill(3);
    BuildHeightMap(*m.heights, HEIGHT_FROM_TEXTURE, *m.texture, m.random);
    for (int i = 0; i < TEXELS; ++i)
        ASSERT_EQ(m.heights->heights[i], 86) << i;
}

// Noise continues whatever sequence the generator is in: from state 0 the first three heights are
// 255 * 0x1249 >> 16 = 18, 255 * 0x3492 >> 16 = 52 and 255 * 0x58DB >> 16 = 88; a second fill goes on
// where the first stopped.
TEST(HeightMap, NoiseContinuesTheGeneratorsSequence)
{
    Maps m;
    FillHeightMap(*m.heights, HEIGHT_FROM_NOISE, *m.texture, m.random);
    EXPECT_EQ(m.heights->heights[0], 18);
    EXPECT_EQ(m.heights->heights[1], 52);
    EXPECT_EQ(m.heights->heights[2], 88);
    PlainNoise plain{0};
    for (int i = 0; i < TEXELS; ++i)
        ASSERT_EQ(m.heights->heights[i], plain.Next()) << i;
    EXPECT_EQ(m.random.state, plain.state);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m.random.state = round == 0 ? m.random.state : 0xBEEF;
        plain.state = m.random.state;
        FillHeightMap(*m.heights, HEIGHT_FROM_NOISE, *m.texture, m.random);
        for (int i = 0; i < TEXELS; ++i)
            ASSERT_EQ(m.heights->heights[i], plain.Next()) << i;
        EXPECT_EQ(m.random.state, plain.state);
    }
}

// One texel of 200 at the very end shows the order and the wrap. Texel 0's left neighbour is the last
// texel, still 200: 50. Then 1: 50 / 4 = 12, 2: 3, 3: 0. Texel 511's upper neighbour is the last texel
// (flat index -1): 50; texel 512's left neighbour is 511, the end of the row above: (50 + 50) / 4 = 25,
// 513 gets (25 + 12) / 4 = 9, 1023 (with 511 above it) 12 and 1024 (with 512 above it) (12 + 25) / 4 = 9.
// The last texel, when its turn comes, has only replaced neighbours left: 262142, 0, 261631 and 511, all
// 50, so it stays 50 (read before the pass, they were all 0).
TEST(HeightMap, SmoothingReplacesInPlaceAndWrapsTheFlatIndex)
{
    Maps m;
    m.heights->heights[TEXELS - 1] = 200;
    SmoothHeightMap(*m.heights);
    const struct {
        int index, height;
    } expected[] = {{0, 50},   {1, 12},   {2, 3},   {3, 0},           {511, 50},          {512, 25},
                    {513, 9},  {1024, 9}, {510, 0}, {TEXELS - 2, 50}, {TEXELS - 513, 50}, {TEXELS - 1, 50},
                    {1023, 12}};
    for (const auto& e : expected)
        EXPECT_EQ(m.heights->heights[e.index], e.height) << e.index;
}

// The whole build against the stated passes written out plainly, from noise and from the stripes.
TEST(HeightMap, BuildMatchesThePlainFillAndFourPasses)
{
    for (std::uint8_t source : {HEIGHT_FROM_NOISE, HEIGHT_FROM_TEXTURE}) {
        SCOPED_TRACE(int{source});
        Maps m;
        m.random.state = 0x1234;
        BuildStripeTexture(*m.texture);
        std::vector<int> plain(TEXELS);
        PlainNoise noise{m.random.state};
        for (int i = 0; i < TEXELS; ++i)
            plain[i] = source == HEIGHT_FROM_NOISE ? noise.Next() : (i % 32 < 16 ? 255 : 85);
        for (int pass = 0; pass < 4; ++pass)
            PlainPass(plain);
        BuildHeightMap(*m.heights, source, *m.texture, m.random);
        const std::vector<int> built = Heights(*m.heights);
        for (int i = 0; i < TEXELS; ++i)
            ASSERT_EQ(built[i], plain[i]) << i;
        if (source == HEIGHT_FROM_TEXTURE) { // graded between the stripes: more than the two values
            const std::set<int> firstPair(built.begin(), built.begin() + 32);
            EXPECT_GT(firstPair.size(), 2u);
        }
    }
}

} // namespace
} // namespace quorvex
