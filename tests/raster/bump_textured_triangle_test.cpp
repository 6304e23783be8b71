// The bump-textured filler: every attribute, x and depth included, stepped by a division by dy / 255 and
// rounded; the light texel times the texel, black off the light map.
#include "raster/bump_textured_triangle.h"

#include <gtest/gtest.h>

#include "mapped_fixture.h"

namespace quorvex {
namespace {

using test::MarkerTexel;
using test::PlainModulate;

// Steps worked out in single precision apart from the code. 200 / 255 = 0.78431374, 512 / that =
// 652.79999, so 653; 14 / 255 = 0x1.c1c1c2p-5 and 21 / that = 382.5 exactly, so 382 (even); 2 / 255 lies
// just above 1 / 127.5, so a difference of 1 over 2 rows steps 127 (127.4999924), where the reciprocal
// product of the bump filler gives 128.
TEST(BumpTexturedStep, EdgeStepsDivideByTheHeightOver255)
{
    const test::EdgeStepCase cases[] = {
        {"x", -1, 100, 612, 200, 653},
        {"depth", 0, 100, 612, 200, 653},
        {"coordinate", 3, 100, 612, 200, 653},
        {"tie to even", 1, 0, 21, 14, 382},
        {"just below a half", 2, 0, 1, 2, 127},
        // x and depth differences are signed 16-bit, the coordinates' widened without sign (-1 is 65535)
        {"signed x", -1, -1, 0, 2, 127},
        {"depth difference wraps in 16 bits", 0, 32767, -32768, 1, 255}, // -65535 is 1
        {"widened coordinate", 1, -1, 0, 2, -8355712},
        {"negative", 6, 612, 100, 200, -653},
    };
    test::ExpectEdgeSteps<BumpTexturedStep>(cases);
    EXPECT_EQ(MapCoordStep::Edge(1, 0, 1, MapCoordStep::MakeDivisor(2)), 128);
}

// Every span step rounds, the depth's too: 768 over 512 pixels is 1.5, so 2 (truncation gives 1); 640 over
// 512 is 1.25, so 1.
TEST(BumpTexturedStep, SpanStepsRoundTheDepthToo)
{
    const auto n = BumpTexturedStep::MakeDivisor(512);
    EXPECT_EQ(BumpTexturedStep::Span(0, 768, n), 2);
    EXPECT_EQ(BumpTexturedStep::Span(0, 640, n), 1);
    EXPECT_EQ(BumpTexturedStep::Span(0, -768, n), -2);
    EXPECT_EQ(BumpTexturedStep::Span(5, 1280, n), 2); // 2.5 to even
    EXPECT_EQ(TruncatingStep::Span(0, 768, TruncatingStep::MakeDivisor(512)), 1);
}

class BumpTexturedGolden : public test::MappedFiller {
protected:
    // The corners share every map coordinate; only points and depths differ.
    void Face(ScreenPoint p0, ScreenPoint p1, ScreenPoint p2, std::int16_t z0, std::int16_t z1,
              std::int16_t z2)
    {
        const auto corner = [](ScreenPoint p, std::int16_t z) {
            return MakeBumpTexturedVertex(p, z, 20, 30, 255, 255, 7, 9);
        };
        BumpTextured({{corner(p0, z0), corner(p1, z1), corner(p2, z2)}});
    }
    void Mode7Face(ScreenPoint p0, ScreenPoint p1, ScreenPoint p2, std::int16_t z0, std::int16_t z1,
                   std::int16_t z2)
    {
        const auto corner = [](ScreenPoint p, std::int16_t z) {
            return MakeBumpVertex(p, z, 7, 9, 255, 255);
        };
        DoubleTextured({{corner(p0, z0), corner(p1, z1), corner(p2, z2)}});
    }
    // The first and one past the last drawn column of row y.
    std::pair<int, int> Columns(int y) const
    {
        int first = 0;
        while (first < FRAME_WIDTH && !IsDrawn(first, y))
            ++first;
        int end = first;
        while (end < FRAME_WIDTH && IsDrawn(end, y))
            ++end;
        return {first, end};
    }
};

// The long side from x = 100 at row 0 to x = 612 at row 200 steps 653, so its last drawn row 199 starts
// at floor((25600 + 199 * 653) / 256) = 607, where the integer step 655 of the double-textured filler
// gives 609. The short side from (100, 0) to (800, 100) steps 1785 and stands at 790 on row 99; the
// lower part starts again exactly at the middle vertex, 800 on row 100, and steps -479 toward (612, 200).
TEST_P(BumpTexturedGolden, XStepsByTheHeightOver255)
{
    Face({100, 0}, {800, 100}, {612, 200}, 10, 10, 10);
    EXPECT_EQ(Columns(199), std::make_pair(607, (800 * 256 - 99 * 479) / 256));
    EXPECT_EQ(Columns(100), std::make_pair((25600 + 100 * 653) / 256, 800));
    EXPECT_EQ(Columns(99), std::make_pair((25600 + 99 * 653) / 256, (25600 + 99 * 1785) / 256));
    EXPECT_FALSE(IsDrawn(610, 200));

    buffers = test::ClearedBuffers();
    Mode7Face({100, 0}, {800, 100}, {612, 200}, 10, 10, 10);
    EXPECT_EQ(Columns(199).first, 609);
}

// Row 0 from (0, depth 0) to (512, depth 3 * 256): the depth step rounds 1.5 to 2; the double-textured
// filler truncates it to 1.
TEST_P(BumpTexturedGolden, DepthStepsRound)
{
    Face({0, 0}, {512, 0}, {0, 10}, 0, 3, 0);
    for (int x : {0, 1, 2, 255, 511})
        EXPECT_EQ(Depth(x, 0), 2 * x) << x;
    EXPECT_FALSE(IsDrawn(512, 0));
    buffers = test::ClearedBuffers();
    Mode7Face({0, 0}, {512, 0}, {0, 10}, 0, 3, 0);
    for (int x : {0, 1, 2, 255, 511})
        EXPECT_EQ(Depth(x, 0), x) << x;
}

// With one height neighbourhood over the face the pixel is the light texel times the texel; displaced off
// the light map it is black whatever the texture, and the depth is still written.
TEST_P(BumpTexturedGolden, LightTexelTimesTexelOrBlack)
{
    for (std::int64_t e = 0; e < test::TEXELS; ++e) {
        lightMap[e] = MarkerTexel(e);
        texture[e] = MarkerTexel(e * 3, 0x7F000000u);
    }
    struct Case {
        const char* name;
        std::int16_t u, v, lu, lv, tu, tv;
        std::uint8_t rightHeight; // right of height texel (u, v); the rest is flat at 100
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"flat", 20, 30, 255, 255, 7, 9, 100, PlainModulate(lightMap[255 * 512 + 255], texture[9 * 512 + 7])},
        {"displaced", 20, 30, 255, 255, 7, 9, 140,
         PlainModulate(lightMap[255 * 512 + 215], texture[9 * 512 + 7])},
        {"texture wraps", 20, 30, 255, 255, 512, 9, 100,
         PlainModulate(lightMap[255 * 512 + 255], texture[10 * 512 + 0])},
        {"off the light map", 20, 30, 3, 255, 7, 9, 104, 0u},
        {"off the bottom", 20, 30, 255, 512, 7, 9, 100, 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buffers->pixels.fill(0x12345678u);
        buffers->depth.fill(DEPTH_CLEAR_FIXED);
        std::fill(heights.begin(), heights.end(), 100);
        heights[c.v * 512 + c.u + 1] = c.rightHeight;
        const auto corner = [&](std::int16_t x, std::int16_t y) {
            return MakeBumpTexturedVertex({x, y}, -4, c.u, c.v, c.lu, c.lv, c.tu, c.tv);
        };
        BumpTextured({{corner(10, 10), corner(70, 15), corner(25, 60)}});
        EXPECT_EQ(Pixel(30, 30), c.expected);
        EXPECT_EQ(Depth(30, 30), -4 * 256);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, BumpTexturedGolden, test::ALL_KERNEL_LEVELS, test::KernelLevelName);

TEST(NamedFillers, BumpTexturedGoesThroughTheActiveKernels)
{
    auto buffers = test::ClearedBuffers();
    std::vector<std::uint8_t> heights(test::TEXELS, 9);
    std::vector<std::uint32_t> light(test::TEXELS, 0xFF445566u), texture(test::TEXELS, 0x80808080u);
    const auto corner = [](std::int16_t x, std::int16_t y) {
        return MakeBumpTexturedVertex({x, y}, 1, 3, 3, 3, 3, 3, 3);
    };
    FillBumpTexturedTriangle(*buffers, {{corner(0, 0), corner(10, 0), corner(0, 10)}},
                             {{heights.data(), light.data()}, texture.data()});
    EXPECT_EQ(buffers->pixels[0], 0x7F222A33u); // each byte of 0xFF445566 halved, rounded down
}

} // namespace
} // namespace quorvex
