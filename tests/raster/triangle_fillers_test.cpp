// Exact pixels of the flat and Gouraud fillers, on every kernel level the machine has.
#include <gtest/gtest.h>

#include <string>

#include "frame_check.h"
#include "kernel_levels.h"
#include "raster/triangle_kernels.h"

namespace quorvex {
namespace {

using test::ClearedBuffers;
using test::Drawn;

// The fixture draws through one kernel level, so every golden case pins the reference and the SIMD span.
class FillerGolden : public ::testing::TestWithParam<KernelLevel> {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp at once and gtest then leaves out the test body, so a
        // skipped level never reaches the unset kernels or the null buffers.
        if (!KernelLevelSupported(GetParam()))
            GTEST_SKIP() << "kernel level not supported on this processor";
        kernels = KernelsFor(GetParam());
        buffers = ClearedBuffers();
    }
    // The default rows must leave the triangle uncut, because the tests below expect whole
    // triangles without passing a range.
    void Flat(ScreenPoint p0, ScreenPoint p1, ScreenPoint p2, std::int16_t z0, std::int16_t z1,
              std::int16_t z2, std::uint32_t colour = 0xFF123456u, RowRange rows = {})
    {
        // The top byte is forced to FF here, so tests can pass a bare RGB colour such as
        // 0x00FF0000 and read back 0xFFFF0000.
        kernels.flat(*buffers, MakeFlatTriangle(p0, p1, p2, z0, z1, z2), {colour | 0xFF000000u}, rows);
    }
    void Gouraud(const GouraudTriangle& tri) { kernels.gouraud(*buffers, tri, {}, {}); }
    // There is no bounds check: x equal to FRAME_WIDTH would read column 0 of the next row, so
    // callers must keep x and y inside the frame.
    std::uint32_t Pixel(int x, int y) const { return buffers->pixels[y * FRAME_WIDTH + x]; }
    // The value is fixed point with 8 fraction bits: a face at z 5 reads back as 5 * 256 = 1280.
    std::int32_t Depth(int x, int y) const { return buffers->depth[y * FRAME_WIDTH + x]; }
    // The drawn columns of row y within 0..width-1, as a string of '#' and '.'.
    std::string Row(int y, int width) const
    {
        std::string row;
        for (int x = 0; x < width; ++x)
            row += Drawn(*buffers, x, y) ? '#' : '.';
        return row;
    }

    TriangleKernels kernels;
    // Tests that compare two drawings move this pointer out, which leaves it null; it must be
    // refilled before the next Flat, Gouraud, Pixel or Depth call.
    std::unique_ptr<FrameBuffers> buffers;
};

TEST_P(FillerGolden, SkipsBottomRowAndRightColumn)
{
    Flat({0, 0}, {10, 0}, {0, 10}, 5, 5, 5);
    for (int y = 0; y < 12; ++y) {
        SCOPED_TRACE(y);
        // Row y covers columns 0 to 9 - y: row 0 has ten pixels, row 9 has one, and row 10, where
        // the bottom vertex lies, has none.
        const int width = y < 10 ? 10 - y : 0;
        EXPECT_EQ(Row(y, 12), std::string(width, '#') + std::string(12 - width, '.'));
    }
    EXPECT_EQ(Pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(Depth(3, 4), 5 * 256);
}

TEST_P(FillerGolden, LoneTopVertexDrawsNothingOnItsRow)
{
    // The edges move half a column per row and both ends round down, with the right end left out.
    // Row 1 spans 4.5 to 5.5, which becomes column 4 alone; row 3 spans 3.5 to 6.5, which becomes
    // columns 3 to 5.
    Flat({5, 0}, {0, 10}, {10, 10}, 0, 0, 0);
    EXPECT_EQ(Row(0, 12), "............");
    EXPECT_EQ(Row(1, 12), "....#.......");
    EXPECT_EQ(Row(2, 12), "....##......");
    EXPECT_EQ(Row(3, 12), "...###......");
    EXPECT_EQ(Row(9, 12), "#########...");
    EXPECT_EQ(Row(10, 12), "............");
}

TEST_P(FillerGolden, BothWindingsDrawTheSamePixels)
{
    const ScreenPoint a{13, -7}, b{301, 155}, c{-40, 377};
    Flat(a, b, c, 100, 300, 900);
    const auto first = std::move(buffers);
    buffers = ClearedBuffers();
    // The depths swap along with their points, so this is the same surface with only the vertex
    // order reversed.
    Flat(a, c, b, 100, 900, 300);
    EXPECT_TRUE(test::SameFrame(*first, *buffers));
}

TEST_P(FillerGolden, DrawsNothing)
{
    struct Case {
        const char* name;
        ScreenPoint p0, p1, p2;
    };
    // The sliver covers rows but its left and right ends are both 300, so each span is empty. The
    // case to the right starts at 900, the first column outside the frame.
    const Case cases[] = {
        {"three equal y", {0, 50}, {400, 50}, {899, 50}},
        {"all x negative, large", {-1, -30000}, {-30000, 300}, {-2, 30000}},
        {"all y negative, large", {-30000, -1}, {30000, -2}, {450, -30000}},
        {"one point", {300, 300}, {300, 300}, {300, 300}},
        {"vertical sliver of no width", {300, 10}, {300, 200}, {300, 500}},
        {"wholly right of the frame", {900, 10}, {2000, 200}, {950, 500}},
        {"wholly below the frame", {10, 600}, {800, 700}, {500, 30000}},
    };
    // The buffers are not cleared between cases, so one case that draws makes the later ones fail
    // as well; the first trace name reported is the one to look at.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Flat(c.p0, c.p1, c.p2, 0, 0, 0);
        EXPECT_TRUE(test::SameFrame(*buffers, *ClearedBuffers()));
    }
}

TEST_P(FillerGolden, CutAtRightAndBottomEdgesWithoutWrapping)
{
    // At row 599 the slanted edge is still near column 29803, so the frame cuts the span there,
    // while the left edge stays at 700 and column 699 remains empty.
    Flat({700, 400}, {30000, 400}, {700, 30000}, 7, 7, 7);
    EXPECT_TRUE(Drawn(*buffers, 899, 400));
    EXPECT_TRUE(Drawn(*buffers, 899, 599));
    EXPECT_TRUE(Drawn(*buffers, 700, 599));
    EXPECT_FALSE(Drawn(*buffers, 699, 599));
    // A write past column 899 would land at column 0 of the next row.
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        ASSERT_FALSE(Drawn(*buffers, 0, y)) << y;
    // The row loop above looks only at pixels inside the frame; these words show writes that land
    // outside it.
    for (std::uint32_t g : buffers->gap)
        ASSERT_EQ(g, 0u);
}

// Row 0 runs from column -10 (depth 100) to 30 (depth 203): step (103 * 256) / 40 = 659 truncated, so
// column 0 has 25600 + 10 * 659. The same triangle moved 10 columns right shows the same depths 10
// columns on.
TEST_P(FillerGolden, LeftClipStartsWhereTheUnclippedSpanIs)
{
    Flat({-10, 0}, {30, 0}, {-10, 20}, 100, 203, 100);
    EXPECT_EQ(Depth(0, 0), 25600 + 10 * 659);
    EXPECT_EQ(Depth(1, 0), 25600 + 11 * 659);
    // The last drawn column holds 51301, short of 203 * 256 = 51968, because the truncated step
    // loses a little at each pixel and column 30 itself is excluded.
    EXPECT_EQ(Depth(29, 0), 25600 + 39 * 659);
    EXPECT_FALSE(Drawn(*buffers, 30, 0));
    const auto clipped = std::move(buffers);
    buffers = ClearedBuffers();
    Flat({0, 0}, {40, 0}, {0, 20}, 100, 203, 100);
    // Undrawn pixels are compared too, so both triangles must also end at the same column in every
    // row.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(clipped->depth[y * FRAME_WIDTH + x], Depth(x + 10, y)) << x << ", " << y;
}

TEST_P(FillerGolden, EqualDepthKeepsTheFirstFace)
{
    Flat({10, 10}, {200, 20}, {30, 150}, 40, 40, 40, 0x00FF0000u);
    // The depth test is strict: 40 against 40 leaves the red pixel, and only the smaller depth 39
    // below replaces it with green.
    Flat({10, 10}, {200, 20}, {30, 150}, 40, 40, 40, 0x0000FF00u);
    EXPECT_EQ(Pixel(40, 30), 0xFFFF0000u);
    Flat({10, 10}, {200, 20}, {30, 150}, 39, 39, 39, 0x0000FF00u);
    EXPECT_EQ(Pixel(40, 30), 0xFF00FF00u);
}

TEST_P(FillerGolden, GouraudOneColourFaceIsThatColour)
{
    // The depths differ while the colours agree, so depth is interpolated across the face while
    // the colour steps must stay exactly zero.
    Gouraud({{MakeGouraudVertex({3, 2}, 9, 200, 100, 50), MakeGouraudVertex({120, 40}, 70, 200, 100, 50),
              MakeGouraudVertex({20, 90}, -30, 200, 100, 50)}});
    int drawn = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 130; ++x)
            if (Drawn(*buffers, x, y)) {
                ++drawn;
                ASSERT_EQ(Pixel(x, y), 0xFFC86432u) << x << ", " << y;
            }
    // Without this count the loop would pass on an empty frame; the triangle's area is about 4825
    // pixels, far above the limit.
    EXPECT_GT(drawn, 1000);
}

TEST_P(FillerGolden, GouraudLeftTopVertexKeepsItsColour)
{
    Gouraud({{MakeGouraudVertex({40, 10}, 0, 10, 20, 30), MakeGouraudVertex({80, 10}, 0, 250, 240, 230),
              MakeGouraudVertex({60, 50}, 0, 0, 0, 0)}});
    EXPECT_EQ(Pixel(40, 10), 0xFF0A141Eu);
}

// Ends with blue 0 and 1 over four pixels: step 64 / 256, every pixel truncates to 0.
TEST_P(FillerGolden, GouraudChannelsTruncate)
{
    Gouraud({{MakeGouraudVertex({0, 0}, 0, 0, 0, 0), MakeGouraudVertex({4, 0}, 0, 0, 0, 1),
              MakeGouraudVertex({0, 10}, 0, 0, 0, 0)}});
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Pixel(x, 0), 0xFF000000u) << x;
    // Blue reaches only 3 * 64 = 192 at column 3; it would become 1 at column 4, which is the
    // excluded right end.
    EXPECT_FALSE(Drawn(*buffers, 4, 0));
}

// Row 0 from column -1 (blue 10) to 299 (blue 0): step -2560 / 300 = -8; the clip drops the fraction of
// the -8 advance, leaving blue 9 * 256 at column 0, which falls to 0 at column 288 and just below 0
// (read as 255) from 289 on.
TEST_P(FillerGolden, GouraudClippedSpanEndsIn255)
{
    Gouraud({{MakeGouraudVertex({-1, 0}, 0, 0, 0, 10), MakeGouraudVertex({299, 0}, 0, 0, 0, 0),
              MakeGouraudVertex({-1, 5}, 0, 0, 0, 10)}});
    struct Expect {
        int column;
        std::uint32_t blue;
    };
    // Blue at column x is (2304 - 8 * x) / 256 rounded down, kept to its low byte. Column 32 gives
    // 2048, so 8; column 33 gives 2040, so 7; column 289 gives -8, which rounds down to -1 and
    // reads as 255. The columns are chosen on both sides of such changes.
    const Expect expected[] = {{0, 9},   {1, 8},   {32, 8},    {33, 7},    {256, 1},
                               {257, 0}, {288, 0}, {289, 255}, {295, 255}, {298, 255}};
    for (const Expect& e : expected)
        EXPECT_EQ(Pixel(e.column, 0), 0xFF000000u | e.blue) << e.column;
    EXPECT_FALSE(Drawn(*buffers, 299, 0));
}

INSTANTIATE_TEST_SUITE_P(Levels, FillerGolden, test::ALL_KERNEL_LEVELS, test::KernelLevelName);

TEST(NamedFillers, GoThroughTheActiveKernels)
{
    auto buffers = ClearedBuffers();
    // The colour is passed without its top byte, and the pixel must still come out with FF there.
    FillFlatTriangle(*buffers, MakeFlatTriangle({0, 0}, {10, 0}, {0, 10}, 1, 1, 1), 0x00ABCDEFu);
    EXPECT_EQ(buffers->pixels[0], 0xFFABCDEFu);
    // This face starts at column 20, clear of the first one's columns 0 to 9, so the depth left by
    // the flat fill cannot affect it.
    FillGouraudTriangle(*buffers,
                        {{MakeGouraudVertex({20, 0}, 0, 1, 2, 3), MakeGouraudVertex({30, 0}, 0, 1, 2, 3),
                          MakeGouraudVertex({20, 10}, 0, 1, 2, 3)}});
    EXPECT_EQ(buffers->pixels[20], 0xFF010203u);
}

} // namespace
} // namespace quorvex
