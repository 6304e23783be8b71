// Exact texels of the textured filler (render modes 3 and 5), on every kernel level the machine has.
#include <gtest/gtest.h>

#include <vector>

#include "frame_check.h"
#include "kernel_levels.h"

namespace quorvex {
namespace {

using test::ClearedBuffers;
using test::Drawn;

// A map whose every texel differs from every other, in all four bytes.
std::uint32_t Marker(int column, int row)
{
    return static_cast<std::uint32_t>(row * 512 + column) * 0x9E3779B1u;
}

class TexturedGolden : public test::KernelLevelTest {
protected:
    void SetUp() override
    {
        KernelLevelTest::SetUp();
        buffers = ClearedBuffers();
        map.resize(512 * 512);
        for (int row = 0; row < 512; ++row)
            for (int column = 0; column < 512; ++column)
                map[row * 512 + column] = Marker(column, row);
    }
    struct Corner {
        ScreenPoint p;
        std::int16_t z, u, v;
    };
    void Draw(Corner a, Corner b, Corner c)
    {
        kernels.textured(*buffers,
                         {{MakeTexturedVertex(a.p, a.z, a.u, a.v), MakeTexturedVertex(b.p, b.z, b.u, b.v),
                           MakeTexturedVertex(c.p, c.z, c.u, c.v)}},
                         {map.data()}, {});
    }
    std::uint32_t Pixel(int x, int y) const { return buffers->pixels[y * FRAME_WIDTH + x]; }

    std::vector<std::uint32_t> map;
    std::unique_ptr<FrameBuffers> buffers;
};

// Any one of the six corner coordinates at -1, 512 or far outside skips the whole face, though the other
// corners are inside; 0 and 511 are inside.
TEST_P(TexturedGolden, CornerCoordinateOutsideTheMapSkipsTheFace)
{
    const Corner base[3] = {{{10, 10}, 5, 0, 0}, {{200, 20}, 5, 511, 0}, {{30, 150}, 5, 0, 511}};
    Draw(base[0], base[1], base[2]);
    ASSERT_TRUE(Drawn(*buffers, 40, 30));
    for (int corner = 0; corner < 3; ++corner) {
        for (bool alongU : {true, false}) {
            for (std::int16_t value : {std::int16_t{-1}, std::int16_t{512}, std::int16_t{-32768}}) {
                SCOPED_TRACE(testing::Message() << "corner " << corner << (alongU ? " u " : " v ") << value);
                Corner c[3] = {base[0], base[1], base[2]};
                (alongU ? c[corner].u : c[corner].v) = value;
                buffers = ClearedBuffers();
                Draw(c[0], c[1], c[2]);
                EXPECT_TRUE(test::SameFrame(*buffers, *ClearedBuffers()));
            }
        }
    }
}

// One coordinate at all corners: every pixel is that texel (column u, row v), its fourth byte unchanged.
TEST_P(TexturedGolden, SharedCoordinateGivesOneTexelWithItsFourthByte)
{
    map[300 * 512 + 37] = 0x12ABCDEFu;
    Draw({{3, 2}, 9, 37, 300}, {{120, 40}, 70, 37, 300}, {{20, 90}, -30, 37, 300});
    int drawn = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 130; ++x)
            if (Drawn(*buffers, x, y)) {
                ++drawn;
                ASSERT_EQ(Pixel(x, y), 0x12ABCDEFu) << x << ", " << y;
            }
    EXPECT_GT(drawn, 1000);
}

// Row 0 from u = 10 to u = 11 over 256 pixels steps u by 1/256: its last pixel has u = 10 + 255/256 and
// still shows column 10. A row of 4 pixels from u = 0 to 8 steps by 2 columns.
TEST_P(TexturedGolden, CoordinatesTruncate)
{
    Draw({{0, 0}, 0, 10, 3}, {{256, 0}, 0, 11, 3}, {{0, 4}, 0, 10, 3});
    EXPECT_EQ(Pixel(0, 0), Marker(10, 3));
    EXPECT_EQ(Pixel(255, 0), Marker(10, 3));
    EXPECT_FALSE(Drawn(*buffers, 256, 0));
    Draw({{0, 10}, 0, 0, 5}, {{4, 10}, 0, 8, 5}, {{0, 14}, 0, 0, 5});
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(Pixel(x, 10), Marker(2 * x, 5)) << x;
}

// A face cut at column 0 shows, from column 0 on, what the same face 10 columns to the right shows from
// column 10 on.
TEST_P(TexturedGolden, ClippedSpanShowsTheTexelsOfTheUnclippedOne)
{
    Draw({{-10, 0}, 100, 3, 7}, {{30, 0}, 203, 500, 300}, {{-10, 20}, 100, 100, 450});
    const auto clipped = std::move(buffers);
    buffers = ClearedBuffers();
    Draw({{0, 0}, 100, 3, 7}, {{40, 0}, 203, 500, 300}, {{0, 20}, 100, 100, 450});
    int compared = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            if (Drawn(*clipped, x, y)) {
                ++compared;
                ASSERT_EQ(clipped->pixels[y * FRAME_WIDTH + x], Pixel(x + 10, y)) << x << ", " << y;
                ASSERT_EQ(clipped->depth[y * FRAME_WIDTH + x], buffers->depth[y * FRAME_WIDTH + x + 10]);
            }
    EXPECT_GT(compared, 200);
}

INSTANTIATE_TEST_SUITE_P(Levels, TexturedGolden, test::ALL_KERNEL_LEVELS, test::KernelLevelName);

TEST(NamedFillers, TexturedGoesThroughTheActiveKernels)
{
    auto buffers = ClearedBuffers();
    std::vector<std::uint32_t> map(512 * 512, 0x00C0FFEEu);
    FillTexturedTriangle(*buffers,
                         {{MakeTexturedVertex({0, 0}, 1, 4, 4), MakeTexturedVertex({10, 0}, 1, 4, 4),
                           MakeTexturedVertex({0, 10}, 1, 4, 4)}},
                         map.data());
    EXPECT_EQ(buffers->pixels[0], 0x00C0FFEEu);
}

} // namespace
} // namespace quorvex
