// The rendered mode names: one image each, fitting the caption strip, black on white.
#include "platform/captions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace quorvex {
namespace {

constexpr const char* DEJAVU_MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr std::uint32_t BLACK = 0x000000u;
constexpr std::uint32_t WHITE = 0xFFFFFFu;

bool Contains(const CaptionImage& image, std::uint32_t colour, int firstColumn, int endColumn)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = firstColumn; x < endColumn; ++x)
            if (image.pixels[static_cast<std::size_t>(y) * image.width + x] == colour)
                return true;
    return false;
}

bool AllOf(const CaptionImage& image, std::uint32_t colour, int firstColumn, int endColumn)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = firstColumn; x < endColumn; ++x)
            if (image.pixels[static_cast<std::size_t>(y) * image.width + x] != colour)
                return false;
    return true;
}

TEST(Captions, RendersEveryModeNameBlackOnWhiteWithinTheStrip)
{
    CaptionSet captions;
    std::string warning;
    if (!RenderCaptions(captions, warning)) {
        if (!std::filesystem::exists(DEJAVU_MONO))
            GTEST_SKIP() << "no monospace font installed: " << warning;
        FAIL() << "a font is installed, yet: " << warning;
    }
    const CaptionImage& first = captions.images[0];
    ASSERT_GT(first.height, 0);
    EXPECT_LE(first.height, CAPTION_STRIP_HEIGHT - CAPTION_Y);
    // 36 characters of a monospace font: every name is equally wide, trailing spaces included.
    ASSERT_GE(first.width, MODE_NAME_LENGTH * 4);
    EXPECT_LE(first.width, CLIENT_WIDTH - CAPTION_X);
    for (int mode = 0; mode < RENDER_MODE_COUNT; ++mode) {
        SCOPED_TRACE(std::string(ModeName(static_cast<RenderMode>(mode))));
        const CaptionImage& image = captions.images[mode];
        ASSERT_EQ(image.height, first.height);
        ASSERT_EQ(image.width, first.width);
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
        EXPECT_TRUE(Contains(image, BLACK, 0, image.width));
        EXPECT_TRUE(Contains(image, WHITE, 0, image.width));
        EXPECT_TRUE(std::all_of(image.pixels.begin(), image.pixels.end(),
                                [](std::uint32_t p) { return (p >> 24) == 0; }));
        if (mode > 0) {
            EXPECT_NE(image.pixels, captions.images[mode - 1].pixels);
        }
    }
    // "Nodes of object" is 15 characters and 21 spaces: its right half is blank white box. The last
    // name fills all 36 cells ("...interp."), so its last cell holds the full stop's ink.
    const int cell = first.width / MODE_NAME_LENGTH;
    EXPECT_TRUE(AllOf(captions.images[ModeNodes], WHITE, 16 * cell, first.width));
    EXPECT_TRUE(Contains(captions.images[ModeSimpleLine], BLACK, 35 * cell, first.width));
}

} // namespace
} // namespace quorvex
