// Exact pixels of the Gouraud-textured filler (render mode 6), on every kernel level the machine has.
#include <gtest/gtest.h>

#include <vector>

#include "frame_check.h"
#include "kernel_levels.h"

namespace quorvex {
namespace {

using test::ClearedBuffers;
using test::Drawn;

class GouraudTexturedGolden : public test::KernelLevelTest {
protected:
    void SetUp() override
    {
        KernelLevelTest::SetUp();
        buffers = ClearedBuffers();
        map.assign(512 * 512, 0xFFFFFFFFu);
    }
    // A triangle whose corners all have colour (r, g, b) and texel coordinate (u, v).
    void DrawUniform(std::int16_t r, std::int16_t g, std::int16_t b, std::int16_t u = 0, std::int16_t v = 0)
    {
        kernels.gouraudTextured(*buffers,
                                {{MakeGouraudTexturedVertex({3, 2}, 9, r, g, b, u, v),
                                  MakeGouraudTexturedVertex({120, 40}, 70, r, g, b, u, v),
                                  MakeGouraudTexturedVertex({20, 90}, -30, r, g, b, u, v)}},
                                {map.data()}, {});
    }
    std::uint32_t Pixel(int x, int y) const { return buffers->pixels[y * FRAME_WIDTH + x]; }
    // The colour bytes of every drawn pixel equal `rgb`; at least a thousand pixels drawn.
    void ExpectEveryPixel(std::uint32_t rgb) const
    {
        int drawn = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 130; ++x)
                if (Drawn(*buffers, x, y)) {
                    ++drawn;
                    ASSERT_EQ(Pixel(x, y) & 0x00FFFFFFu, rgb) << x << ", " << y;
                }
        EXPECT_GT(drawn, 1000);
    }

    std::vector<std::uint32_t> map;
    std::unique_ptr<FrameBuffers> buffers;
};

// floor(T * g / 256) per channel, worked out by hand: on white (255) every non-zero g shows one lower
// and 0 stays 0; a channel of 0 in the texel stays 0 whatever the light.
TEST_P(GouraudTexturedGolden, TexelTimesLightOver256)
{
    struct Case {
        const char* name;
        std::uint32_t texel;
        std::int16_t r, g, b;
        std::uint32_t rgb;
    };
    const Case cases[] = {
        {"white, 0 1 2", 0xFFFFFFFFu, 0, 1, 2, 0x000001u},
        {"white, 255 128 77", 0xFFFFFFFFu, 255, 128, 77, 0xFE7F4Cu},
        {"red stripe keeps only red", 0xFFFF0000u, 200, 150, 100, 0xC70000u},
        {"128 64 32 under 255 128 2", 0x00804020u, 255, 128, 2, 0x7F2000u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        map.assign(512 * 512, c.texel);
        buffers = ClearedBuffers();
        DrawUniform(c.r, c.g, c.b);
        ExpectEveryPixel(c.rgb);
    }
}

// The texel index is (v * 512 + u) modulo 262144: column 512 of row 3 is column 0 of row 4, row 512 is
// row 0, and -1 is the map's last texel.
TEST_P(GouraudTexturedGolden, CoordinatesWrapThroughTheLinearIndex)
{
    struct Case {
        std::int16_t u, v;
        int column, row;
    };
    const Case cases[] = {{512, 3, 0, 4}, {5, 512, 5, 0}, {-1, 0, 511, 511}, {600, 511, 88, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << ", " << c.v);
        map.assign(512 * 512, 0xFF000000u);
        map[c.row * 512 + c.column] = 0xFF112233u;
        buffers = ClearedBuffers();
        DrawUniform(255, 255, 255, c.u, c.v);
        ExpectEveryPixel(0x102132u); // each byte one lower under 255
    }
}

// The channels keep their fraction to the pixel. Corners (0, 0), (3, 0), (0, 3) with channels 0, 5, 1:
// on row 1 the long side has 256 / 3 = 85 and the short side 5 * 256 - 1024 / 3 = 939 at x = 2, so the
// span steps (939 - 85) / 2 = 427 and pixel 1 has 512, g = 2, which shows 1 on white. Integer parts at
// the span's ends (0 and 768, as the Gouraud filler passes them) would give 384, g = 1, showing 0.
TEST_P(GouraudTexturedGolden, ChannelFractionsReachThePixel)
{
    kernels.gouraudTextured(*buffers,
                            {{MakeGouraudTexturedVertex({0, 0}, 0, 0, 0, 0, 0, 0),
                              MakeGouraudTexturedVertex({3, 0}, 0, 5, 5, 5, 0, 0),
                              MakeGouraudTexturedVertex({0, 3}, 0, 1, 1, 1, 0, 0)}},
                            {map.data()}, {});
    EXPECT_EQ(Pixel(0, 1) & 0x00FFFFFFu, 0x000000u);
    EXPECT_EQ(Pixel(1, 1) & 0x00FFFFFFu, 0x010101u);
    // Row 0: 0, 426, 852, so g = 0, 1, 3.
    EXPECT_EQ(Pixel(1, 0) & 0x00FFFFFFu, 0x000000u);
    EXPECT_EQ(Pixel(2, 0) & 0x00FFFFFFu, 0x020202u);
}

INSTANTIATE_TEST_SUITE_P(Levels, GouraudTexturedGolden, test::ALL_KERNEL_LEVELS, test::KernelLevelName);

TEST(NamedFillers, GouraudTexturedGoesThroughTheActiveKernels)
{
    auto buffers = ClearedBuffers();
    std::vector<std::uint32_t> map(512 * 512, 0xFFFFFFFFu);
    FillGouraudTexturedTriangle(*buffers,
                                {{MakeGouraudTexturedVertex({0, 0}, 1, 9, 8, 7, 4, 4),
                                  MakeGouraudTexturedVertex({10, 0}, 1, 9, 8, 7, 4, 4),
                                  MakeGouraudTexturedVertex({0, 10}, 1, 9, 8, 7, 4, 4)}},
                                map.data());
    EXPECT_EQ(buffers->pixels[0] & 0x00FFFFFFu, 0x080706u);
}

} // namespace
} // namespace quorvex
