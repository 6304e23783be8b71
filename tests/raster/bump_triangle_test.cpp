// The bump filler: its map-coordinate steps, the bump lookup's neighbours, wrap, direction and black
// border, and the long side that the factor 255 leaves short, in every filler that uses it.
#include "raster/bump_triangle.h"

#include <gtest/gtest.h>

#include "mapped_fixture.h"

namespace quorvex {
namespace {

using test::MarkerTexel;
using test::PlainModulate;

// Edge steps by the stated order of operations in single precision, worked out apart from the code:
// 1 / 14 = 0x1.24924ap-4, times 255 = 0x1.236db8p+4 (18.2142868), times 21 = 382.50003, so 383, where one
// division 255 * 21 / 14 = 382.5 would round to even, 382.
TEST(MapCoordStep, EdgeStepsRoundTheProductOfTheDifferenceAnd255OverTheHeight)
{
    const test::EdgeStepCase cases[] = {
        {"reciprocal first", 1, 0, 21, 14, 383},
        {"exact", 2, 100, 200, 3, 8500},
        {"tie to even, up", 3, 0, 1, 2, 128},   // 127.5
        {"tie to even, down", 4, 0, 3, 2, 382}, // 382.5
        {"negative tie", 1, 3, 0, 2, -382},
        {"height 256", 1, 0, 256, 256, 255},
        // widened without sign: -1 is 65535, so the difference is -65535 and the step -8355712.5 rounds
        // to even
        {"widened without sign", 1, -1, 0, 2, -8355712},
        // the depth truncates as every integer step: (3 * 256) / 2 and (-256) / 3
        {"depth", 0, 0, 3, 2, 384},
        {"depth toward zero", 0, 1, 0, 3, -85},
    };
    test::ExpectEdgeSteps<MapCoordStep>(cases);
}

// Span steps: the map coordinates round (1.5 to 2, 1.25 to 1), the depth truncates.
TEST(MapCoordStep, SpanStepsRoundTheCoordinatesAndTruncateTheDepth)
{
    const auto n = MapCoordStep::MakeDivisor(512);
    EXPECT_EQ(MapCoordStep::Span(1, 768, n), 2);
    EXPECT_EQ(MapCoordStep::Span(4, -768, n), -2);
    EXPECT_EQ(MapCoordStep::Span(2, 640, n), 1);
    EXPECT_EQ(MapCoordStep::Span(3, 1280, n), 2); // 2.5 to even
    EXPECT_EQ(MapCoordStep::Span(0, 768, n), 1);
    EXPECT_EQ(MapCoordStep::Span(0, -768, n), -1);
}

// A lookup over a flat height map with a few raised texels, and a light map whose texels name their
// element.
class BumpLookup : public ::testing::Test {
protected:
    BumpLookup()
    {
        for (std::int64_t e = 0; e < test::TEXELS; ++e)
            lightMap[e] = MarkerTexel(e);
    }
    void Raise(int column, int row, std::uint8_t height) { heights[row * 512 + column] = height; }
    // The fractions of the coordinates do not matter: only their integer parts choose texels.
    std::uint32_t Lookup(int column, int row, int lightColumn, int lightRow) const
    {
        return BumpLightLookup(column * 256 + 200, row * 256 + 13, lightColumn * 256 + 255,
                               lightRow * 256 + 1, {heights.data(), lightMap.data()});
    }
    std::uint32_t Light(int column, int row) const { return lightMap[row * 512 + column]; }

    std::vector<std::uint8_t> heights = std::vector<std::uint8_t>(test::TEXELS, 50);
    std::vector<std::uint32_t> lightMap = std::vector<std::uint32_t>(test::TEXELS);
};

// gx = left - right moves the column, gy = up - down the row; the height texel itself is not read.
TEST_F(BumpLookup, HeightDifferencesMoveTheLightRead)
{
    EXPECT_EQ(Lookup(40, 60, 200, 300), Light(200, 300)) << "flat";
    Raise(40, 60, 255);
    EXPECT_EQ(Lookup(40, 60, 200, 300), Light(200, 300)) << "the texel itself";
    Raise(41, 60, 57); // rising to the right: a smaller column
    EXPECT_EQ(Lookup(40, 60, 200, 300), Light(193, 300));
    Raise(39, 60, 60); // now left 60, right 57
    EXPECT_EQ(Lookup(40, 60, 200, 300), Light(203, 300));
    Raise(40, 61, 80); // rising downwards: a smaller row
    EXPECT_EQ(Lookup(40, 60, 200, 300), Light(203, 270));
    Raise(40, 59, 0); // up 0, down 80
    EXPECT_EQ(Lookup(40, 60, 200, 300), Light(203, 220));
}

// The neighbours are taken at linear indices modulo 512 * 512.
TEST_F(BumpLookup, NeighboursWrapThroughTheLinearIndex)
{
    struct Case {
        const char* name;
        int column, row;             // the height texel
        int raisedColumn, raisedRow; // the neighbour raised by 10
        int dColumn, dRow;           // the light read's displacement that shows it
    };
    const Case cases[] = {
        {"left of column 0 is column 511 of the row above", 0, 5, 511, 4, 10, 0},
        {"right of column 511 is column 0 of the row below", 511, 5, 0, 6, -10, 0},
        {"above row 0 is row 511", 7, 0, 7, 511, 0, 10},
        {"below row 511 is row 0", 7, 511, 7, 0, 0, -10},
        {"left of the first texel is the last", 0, 0, 511, 511, 10, 0},
        {"right of the last texel is the first", 511, 511, 0, 0, -10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(heights.begin(), heights.end(), 50);
        Raise(c.raisedColumn, c.raisedRow, 60);
        EXPECT_EQ(Lookup(c.column, c.row, 250, 250), Light(250 + c.dColumn, 250 + c.dRow));
    }
}

// A displaced read at column or row -1 or 512 is black; 0 and 511 are inside.
TEST_F(BumpLookup, ReadsOffTheLightMapAreBlack)
{
    Raise(101, 100, 51); // gx = -1
    Raise(100, 101, 51); // gy = -1
    EXPECT_EQ(Lookup(100, 100, 1, 1), Light(0, 0));
    EXPECT_EQ(Lookup(100, 100, 0, 5), 0u);
    EXPECT_EQ(Lookup(100, 100, 5, 0), 0u);
    EXPECT_EQ(Lookup(100, 100, 512, 5), Light(511, 4));
    std::fill(heights.begin(), heights.end(), 50);
    Raise(99, 100, 51); // gx = +1
    Raise(100, 99, 51); // gy = +1
    EXPECT_EQ(Lookup(100, 100, 510, 510), Light(511, 511));
    EXPECT_EQ(Lookup(100, 100, 511, 5), 0u);
    EXPECT_EQ(Lookup(100, 100, 5, 511), 0u);
    EXPECT_EQ(Lookup(100, 100, -1, -1), Light(0, 0));
}

class BumpGolden : public test::MappedFiller {};

// A face whose corners share one coordinate reads one height neighbourhood: displaced off the light map,
// every pixel is black and its depth is still written; displaced inside, every pixel is one texel.
TEST_P(BumpGolden, OneNeighbourhoodForTheWholeFace)
{
    for (std::int64_t e = 0; e < test::TEXELS; ++e)
        lightMap[e] = MarkerTexel(e);
    heights[30 * 512 + 21] = 102; // right of (20, 30): gx = -2
    struct Case {
        const char* name;
        std::int16_t lu, lv;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"column -1", 1, 100, 0u},
        {"column 0", 2, 100, lightMap[100 * 512 + 0]},
        {"column 511", 513, 100, lightMap[100 * 512 + 511]},
        {"column 512", 514, 100, 0u},
        {"row -1", 200, -1, 0u},
        {"row 512", 200, 512, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buffers->pixels.fill(0x12345678u);
        buffers->depth.fill(DEPTH_CLEAR_FIXED);
        const auto corner = [&](std::int16_t x, std::int16_t y) {
            return MakeBumpVertex({x, y}, 7, 20, 30, c.lu, c.lv);
        };
        Bump({{corner(10, 10), corner(70, 15), corner(25, 60)}});
        EXPECT_EQ(Pixel(30, 30), c.expected);
        EXPECT_EQ(Pixel(12, 11), c.expected);
        EXPECT_EQ(Depth(30, 30), 7 * 256);
        EXPECT_EQ(Pixel(5, 30), 0x12345678u);
    }
}

// The long side from (0, 0) to (0, 256) with a light coordinate from 0 to 256 steps by
// round(256 * 255 / 256) = 255 per row (also as 256 / (256 / 255) in the bump-textured filler), so its
// pixel at row r reads column floor(255 r / 256) = r - 1, one short of the exact r, ending at 254 on row
// 255 instead of at the vertex's 256. Heights are flat and the texture white, so each filler shows that
// light texel (times white in the textured ones).
TEST_P(BumpGolden, LongSideEndsShortOfTheBottomVertex)
{
    for (std::int64_t e = 0; e < test::TEXELS; ++e)
        lightMap[e] = MarkerTexel(e);
    const std::int16_t lu[3] = {0, 300, 256};
    const ScreenPoint p[3] = {{0, 0}, {200, 128}, {0, 256}};
    BumpTriangle mapped;
    BumpTexturedTriangle textured;
    for (int i = 0; i < 3; ++i) {
        mapped.v[i] = MakeBumpVertex(p[i], 0, lu[i], 100, lu[i], 100);
        textured.v[i] = MakeBumpTexturedVertex(p[i], 0, lu[i], 100, lu[i], 100, 3, 3);
    }
    for (int filler = 0; filler < 3; ++filler) {
        SCOPED_TRACE(filler == 0 ? "bump" : filler == 1 ? "double-textured" : "bump-textured");
        buffers = test::ClearedBuffers();
        if (filler == 0)
            Bump(mapped);
        else if (filler == 1)
            DoubleTextured(mapped);
        else
            BumpTextured(textured);
        EXPECT_FALSE(IsDrawn(0, 0));
        for (int r = 1; r < 256; ++r) {
            const std::uint32_t light = lightMap[100 * 512 + (255 * r) / 256];
            ASSERT_EQ(Pixel(0, r), filler == 0 ? light : PlainModulate(light, 0xFFFFFFFFu)) << r;
        }
        EXPECT_FALSE(IsDrawn(0, 256));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BumpGolden, test::ALL_KERNEL_LEVELS, test::KernelLevelName);

TEST(NamedFillers, BumpGoesThroughTheActiveKernels)
{
    auto buffers = test::ClearedBuffers();
    std::vector<std::uint8_t> heights(test::TEXELS, 9);
    std::vector<std::uint32_t> light(test::TEXELS, 0xFF445566u);
    const auto corner = [](std::int16_t x, std::int16_t y) { return MakeBumpVertex({x, y}, 1, 3, 3, 3, 3); };
    FillBumpTriangle(*buffers, {{corner(0, 0), corner(10, 0), corner(0, 10)}},
                     {heights.data(), light.data()});
    EXPECT_EQ(buffers->pixels[0], 0xFF445566u);
}

} // namespace
} // namespace quorvex
