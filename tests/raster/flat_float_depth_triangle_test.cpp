// Exact float depths of the flat filler with a float depth buffer (render mode 10), on every kernel level.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <vector>

#include "frame_check.h"
#include "kernel_levels.h"

namespace quorvex {
namespace {

// The span depths as the float-depth rule states them, written out plainly: d = (zR - zL) / n, the left
// clip adds d * (-xL), lane r starts at start + r * d and each group of four adds 4 * d. Every operation
// is a single-precision one, rounded once.
std::vector<float> ChainDepths(int xL, int xR, float zL, float zR)
{
    const float d = (zR - zL) / static_cast<float>(xR - xL);
    const float start = xL < 0 ? zL + d * static_cast<float>(-xL) : zL;
    std::vector<float> depths;
    for (int j = 0; j < xR - std::max(xL, 0); ++j) {
        float lane = start + static_cast<float>(j % 4) * d;
        for (int g = 0; g < j / 4; ++g)
            lane = lane + 4.0f * d;
        depths.push_back(lane);
    }
    return depths;
}

class FloatDepthGolden : public test::KernelLevelTest {
protected:
    void SetUp() override
    {
        KernelLevelTest::SetUp();
        buffers = Cleared();
    }
    static std::unique_ptr<FrameBuffers> Cleared()
    {
        auto b = test::ClearedBuffers();
        b->depth.fill(static_cast<std::int32_t>(DEPTH_CLEAR_FLOAT_BITS));
        return b;
    }
    void Draw(ScreenPoint p0, ScreenPoint p1, ScreenPoint p2, float z0, float z1, float z2,
              std::uint32_t colour = 0x00123456u, RowRange rows = {})
    {
        kernels.flatFloatDepth(*buffers, MakeFlatFloatDepthTriangle(p0, p1, p2, z0, z1, z2),
                               {colour | 0xFF000000u}, rows);
    }
    // One row y from column xL (depth zL) to xR (depth zR); the third corner below xL.
    void DrawRow(int y, int xL, int xR, float zL, float zR, std::uint32_t colour = 0x00123456u)
    {
        const auto row = static_cast<std::int16_t>(y);
        Draw({static_cast<std::int16_t>(xL), row}, {static_cast<std::int16_t>(xR), row},
             {static_cast<std::int16_t>(xL), static_cast<std::int16_t>(row + 1)}, zL, zR, zL, colour);
    }
    float Depth(int x, int y) const { return std::bit_cast<float>(buffers->depth[y * FRAME_WIDTH + x]); }
    std::uint32_t Pixel(int x, int y) const { return buffers->pixels[y * FRAME_WIDTH + x]; }

    std::unique_ptr<FrameBuffers> buffers;
};

// The clear value is the float 6000.1: the float just below it passes, 6000.1 itself and more do not.
TEST_P(FloatDepthGolden, ClearedBufferAdmitsOnlyDepthsBelow6000Point1)
{
    ASSERT_EQ(std::bit_cast<std::uint32_t>(6000.1f), DEPTH_CLEAR_FLOAT_BITS);
    struct Case {
        float depth;
        bool drawn;
    };
    const Case cases[] = {{std::nextafter(6000.1f, 0.0f), true},
                          {6000.1f, false},
                          {7000.0f, false},
                          {-1e30f, true},
                          {std::nanf(""), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        buffers = Cleared();
        Draw({0, 0}, {40, 0}, {0, 20}, c.depth, c.depth, c.depth);
        for (int x : {0, 3, 4, 7, 8, 30}) {
            EXPECT_EQ(Pixel(x, 2) == 0xFF123456u, c.drawn) << x;
            EXPECT_EQ(std::bit_cast<std::uint32_t>(Depth(x, 2)),
                      c.drawn ? std::bit_cast<std::uint32_t>(c.depth) : DEPTH_CLEAR_FLOAT_BITS);
        }
    }
}

// The same float depth again does not overwrite, in the groups and in the last pixels alike.
TEST_P(FloatDepthGolden, EqualDepthKeepsTheFirstFace)
{
    for (int width : {7, 12, 19}) {
        SCOPED_TRACE(width);
        DrawRow(width, 0, width, 1067.3f, 995.3f, 0x00FF0000u);
        DrawRow(width, 0, width, 1067.3f, 995.3f, 0x0000FF00u);
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(Pixel(x, width), 0xFFFF0000u) << x;
    }
}

// A 7-pixel span takes pixels 0-3 from one group and 4-6 from lanes 0-2 after one step of 4 * d; for
// these depths that differs from zL + j * d at pixels 5 and 6. Longer spans and a span cut at column 0
// follow the same chain from the clipped start.
TEST_P(FloatDepthGolden, SpanDepthsFollowTheFourLaneChain)
{
    struct Case {
        const char* name;
        int xL, xR;
        float zL, zR;
    };
    const Case cases[] = {
        {"seven pixels", 0, 7, 1067.3f, 995.3f},
        {"twelve pixels", 0, 12, 1075.3f, 1081.9f},
        {"cut at column 0", -3, 10, 1000.1f, 1003.7f},
        {"long", 5, 300, 1.0e-3f, 5321.77f}, // below the clear value throughout
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buffers = Cleared();
        DrawRow(10, c.xL, c.xR, c.zL, c.zR);
        const std::vector<float> expected = ChainDepths(c.xL, c.xR, c.zL, c.zR);
        const int first = std::max(c.xL, 0);
        for (std::size_t j = 0; j < expected.size(); ++j)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(Depth(first + int(j), 10)),
                      std::bit_cast<std::uint32_t>(expected[j]))
                << "pixel " << j;
        EXPECT_EQ(Pixel(first + int(expected.size()), 10), 0u);
    }
    // The case that shows the chain: a product at pixel 5 rounds otherwise.
    const float d = (995.3f - 1067.3f) / 7.0f;
    EXPECT_NE(1067.3f + 5.0f * d, ChainDepths(0, 7, 1067.3f, 995.3f)[5]);
}

// A side's depth at row k is k float additions of its edge step, also for a band that starts at row k:
// the vertical left edge puts the side's depth at column 0 of every row.
TEST_P(FloatDepthGolden, SidesAddTheirEdgeStepRowByRow)
{
    const float zTop = 1000.1f, zBottom = 1090.7f;
    const float step = (zBottom - zTop) / 50.0f;
    std::vector<float> side{zTop};
    for (int k = 1; k < 50; ++k)
        side.push_back(side.back() + step);
    int productDiffers = 0;
    for (int k = 0; k < 50; ++k)
        productDiffers += side[k] != zTop + static_cast<float>(k) * step;
    ASSERT_GT(productDiffers, 0);

    Draw({0, 0}, {60, 0}, {0, 50}, zTop, 1020.0f, zBottom);
    const auto whole = std::move(buffers);
    buffers = Cleared();
    for (RowRange band : {RowRange{0, 13}, RowRange{13, 37}, RowRange{37, 600}})
        Draw({0, 0}, {60, 0}, {0, 50}, zTop, 1020.0f, zBottom, 0x00123456u, band);
    EXPECT_TRUE(test::SameFrame(*whole, *buffers));
    for (int k = 0; k < 50; ++k)
        ASSERT_EQ(Depth(0, k), side[k]) << "row " << k;
}

INSTANTIATE_TEST_SUITE_P(Levels, FloatDepthGolden, test::ALL_KERNEL_LEVELS, test::KernelLevelName);

TEST(NamedFillers, FlatFloatDepthGoesThroughTheActiveKernels)
{
    auto buffers = test::ClearedBuffers();
    buffers->depth.fill(static_cast<std::int32_t>(DEPTH_CLEAR_FLOAT_BITS));
    FillFlatTriangleFloatDepth(
        *buffers, MakeFlatFloatDepthTriangle({0, 0}, {10, 0}, {0, 10}, 2.5f, 2.5f, 2.5f), 0x00ABCDEFu);
    EXPECT_EQ(buffers->pixels[0], 0xFFABCDEFu);
    EXPECT_EQ(std::bit_cast<float>(buffers->depth[0]), 2.5f);
}

} // namespace
} // namespace quorvex
