// Exact pixels of the double-textured filler on every kernel level: the group and one-pixel paths, the
// byte-wise product, the linear wrap of both maps.
#include "raster/double_textured_triangle.h"

#include <gtest/gtest.h>

#include <cmath>

#include "mapped_fixture.h"

namespace quorvex {
namespace {

using test::MarkerTexel;
using test::PlainElement;
using test::PlainModulate;

constexpr std::uint32_t UNTOUCHED = 0x12345678u;

class DoubleTexturedGolden : public test::MappedFiller {};

// One-row triangles from column x0 to x0 + width on row y: the span has the left corner's values and
// steps toward the right corner's, over stored depths that hide every third pixel. Each pixel is worked
// out here from the stated arithmetic: depth z0 * 256 + j * trunc(256 (z1 - z0) / width), each map
// coordinate a0 * 256 + j * round(256 (a1 - a0) / width) with the division in single precision.
TEST_P(DoubleTexturedGolden, SpansOfWidthOneToSevenGiveThePlainPixels)
{
    for (std::int64_t e = 0; e < test::TEXELS; ++e) {
        texture[e] = MarkerTexel(e, 0xC0000000u);
        lightMap[e] = MarkerTexel(e * 7 + 3);
    }
    // depth, u, v, lu, lv at the left and the right corner: fractional steps of both signs, texel and row
    // boundaries crossed, and a coordinate that runs past column 511
    const std::int16_t left[5] = {300, 100, 20, 250, 255};
    const std::int16_t right[5] = {290, 103, 21, 262, 253};
    const std::int16_t wrapLeft[5] = {-20, 509, 40, 510, 9};
    const std::int16_t wrapRight[5] = {-10, 513, 39, 515, 9};
    for (const auto& [a0, a1] : {std::pair{left, right}, std::pair{wrapLeft, wrapRight}}) {
        for (int width = 1; width <= 7; ++width) {
            for (int offset = 0; offset < 8; ++offset) {
                SCOPED_TRACE(testing::Message() << "width " << width << ", offset " << offset);
                buffers = test::ClearedBuffers();
                const int y = 10 + offset, x0 = 40 + offset;
                for (int j = 0; j < width; ++j) {
                    buffers->pixels[y * FRAME_WIDTH + x0 + j] = UNTOUCHED;
                    if (j % 3 == 1)
                        buffers->depth[y * FRAME_WIDTH + x0 + j] = INT32_MIN;
                }
                const auto py = static_cast<std::int16_t>(y);
                DoubleTexturedTriangle tri;
                tri.v[0] =
                    MakeBumpVertex({static_cast<std::int16_t>(x0), py}, a0[0], a0[1], a0[2], a0[3], a0[4]);
                tri.v[1] = MakeBumpVertex({static_cast<std::int16_t>(x0 + width), py}, a1[0], a1[1], a1[2],
                                          a1[3], a1[4]);
                tri.v[2] = MakeBumpVertex({static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y + 1)},
                                          0, 0, 0, 0, 0);
                DoubleTextured(tri);

                std::int64_t step[5];
                step[0] = (256 * (a1[0] - a0[0])) / width;
                for (int i = 1; i < 5; ++i)
                    step[i] = static_cast<std::int64_t>(std::nearbyint(
                        static_cast<float>(256 * (a1[i] - a0[i])) / static_cast<float>(width)));
                for (int j = 0; j < width; ++j) {
                    std::int64_t a[5];
                    for (int i = 0; i < 5; ++i)
                        a[i] = a0[i] * 256 + j * step[i];
                    if (j % 3 == 1) {
                        EXPECT_EQ(Pixel(x0 + j, y), UNTOUCHED) << j;
                        EXPECT_EQ(Depth(x0 + j, y), INT32_MIN) << j;
                        continue;
                    }
                    EXPECT_EQ(Depth(x0 + j, y), a[0]) << j;
                    EXPECT_EQ(Pixel(x0 + j, y), PlainModulate(texture[PlainElement(a[1], a[2])],
                                                              lightMap[PlainElement(a[3], a[4])]))
                        << j;
                }
                EXPECT_FALSE(IsDrawn(x0 + width, y));
                EXPECT_FALSE(IsDrawn(x0 - 1, y));
            }
        }
    }
}

// Faces whose corners share one texture and one light coordinate show one product, all four bytes
// floor(t * l / 256): 255 * 255 gives 254, a zero channel on either side gives 0.
TEST_P(DoubleTexturedGolden, EveryByteIsTheProductOverTwoHundredFiftySix)
{
    struct Case {
        const char* name;
        std::uint32_t texel, light, expected;
    };
    const Case cases[] = {
        {"white under the centre light", 0xFFFFFFFFu, 0xFF37FFFFu, 0xFE36FEFEu},
        {"zero texture channels", 0x00FF0080u, 0xFFFFFFFFu, 0x00FE007Fu},
        {"zero light channels", 0xFFFFFFFFu, 0xFF00FF00u, 0xFE00FE00u},
        {"halves", 0x80808080u, 0x80808080u, 0x40404040u},
        {"small products", 0x01020304u, 0xFF807F10u, 0x00010100u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buffers = test::ClearedBuffers();
        texture[77 * 512 + 300] = c.texel;
        lightMap[255 * 512 + 255] = c.light;
        const auto corner = [](std::int16_t x, std::int16_t y) {
            return MakeBumpVertex({x, y}, 5, 300, 77, 255, 255);
        };
        DoubleTextured({{corner(10, 10), corner(60, 12), corner(20, 50)}});
        EXPECT_EQ(Pixel(20, 20), c.expected);
        EXPECT_EQ(Pixel(40, 15), c.expected);
        EXPECT_EQ(Depth(40, 15), 5 * 256);
    }
}

// Both maps are read at the linear index modulo 512 * 512: column 512 of row r is column 0 of row r + 1,
// row 512 is row 0, and a span that runs past column 511 goes on in the next row.
TEST_P(DoubleTexturedGolden, CoordinatesPastTheMapWrapThroughTheLinearIndex)
{
    for (std::int64_t e = 0; e < test::TEXELS; ++e) {
        texture[e] = MarkerTexel(e);
        lightMap[e] = 0xFFFFFFFFu;
    }
    struct Case {
        const char* name;
        std::int16_t u, v;
        int column, row;
    };
    const Case cases[] = {
        {"column 512", 512, 10, 0, 11},
        {"column 513 of the last row", 513, 511, 1, 0},
        {"row 512", 5, 512, 5, 0},
        {"row 513, column 600", 600, 513, 88, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        buffers = test::ClearedBuffers();
        const auto corner = [&](std::int16_t x, std::int16_t y) {
            return MakeBumpVertex({x, y}, 0, c.u, c.v, 9, 9);
        };
        DoubleTextured({{corner(10, 10), corner(60, 12), corner(20, 50)}});
        EXPECT_EQ(Pixel(30, 20), PlainModulate(texture[c.row * 512 + c.column], 0xFFFFFFFFu));
    }

    // The light map likewise; a span from u = 510 to 514 over four pixels steps one texel a pixel.
    for (std::int64_t e = 0; e < test::TEXELS; ++e) {
        texture[e] = 0xFFFFFFFFu;
        lightMap[e] = MarkerTexel(e);
    }
    buffers = test::ClearedBuffers();
    DoubleTextured({{MakeBumpVertex({100, 30}, 0, 0, 0, 510, 7), MakeBumpVertex({104, 30}, 0, 0, 0, 514, 7),
                     MakeBumpVertex({100, 31}, 0, 0, 0, 510, 7)}});
    const int columns[] = {510, 511, 0, 1}, rows[] = {7, 7, 8, 8};
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(Pixel(100 + j, 30), PlainModulate(0xFFFFFFFFu, lightMap[rows[j] * 512 + columns[j]])) << j;
}

INSTANTIATE_TEST_SUITE_P(Levels, DoubleTexturedGolden, test::ALL_KERNEL_LEVELS, test::KernelLevelName);

TEST(NamedFillers, DoubleTexturedGoesThroughTheActiveKernels)
{
    auto buffers = test::ClearedBuffers();
    std::vector<std::uint32_t> texture(test::TEXELS, 0xFF808080u), light(test::TEXELS, 0xFFFFFFFFu);
    const auto corner = [](std::int16_t x, std::int16_t y) { return MakeBumpVertex({x, y}, 1, 3, 3, 3, 3); };
    FillDoubleTexturedTriangle(*buffers, {{corner(0, 0), corner(10, 0), corner(0, 10)}},
                               {texture.data(), light.data()});
    EXPECT_EQ(buffers->pixels[0], 0xFE7F7F7Fu); // 0x80 * 0xFF and 0xFF * 0xFF, over 256
}

} // namespace
} // namespace quorvex
