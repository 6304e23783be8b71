// The stripe texture's texels and the emblem wire-frame's colours and extent.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "maps/textures.h"

namespace quorvex {
namespace {

std::uint32_t Texel(const TextureMap& texture, int row, int column)
{
    return texture.texels[row * TEXTURE_SIZE + column];
}

TEST(Textures, StripesStartWhiteAndAlternateEverySixteenColumns)
{
    auto texture = std::make_unique<TextureMap>();
    BuildStripeTexture(*texture);
    EXPECT_EQ(Texel(*texture, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(Texel(*texture, 0, 15), 0xFFFFFFFFu);
    EXPECT_EQ(Texel(*texture, 0, 16), 0x00FF0000u);
    EXPECT_EQ(Texel(*texture, 0, 31), 0x00FF0000u);
    EXPECT_EQ(Texel(*texture, 0, 32), 0xFFFFFFFFu);
    EXPECT_EQ(Texel(*texture, 511, 511), 0x00FF0000u);
    for (int row = 0; row < TEXTURE_SIZE; ++row)
        for (int column = 0; column < TEXTURE_SIZE; ++column)
            ASSERT_EQ(Texel(*texture, row, column), Texel(*texture, 0, column)) << row << ", " << column;
}

// Green lines on white, nothing else, and the emblem seen along z: its x extent 50..380 scales to
// 100 * (x - 215) / 165 + 256 = 156..356, its y extent 100..350 to 100 * (y - 225) / 165 + 256 =
// 180.2..331.8, so rows 180..332. The leftmost and rightmost ring points pair up in horizontal edges of
// one pixel, the cross's top edge is a horizontal run, and the heart's point ends a line on row 332.
TEST(Textures, EmblemIsAGreenWireFrameOnWhiteCentredOnTheMiddle)
{
    auto texture = std::make_unique<TextureMap>();
    BuildStripeTexture(*texture); // every old texel must be painted over
    BuildEmblemTexture(*texture);
    EXPECT_EQ(Texel(*texture, 0, 0), 0x00FFFFFFu);
    int top = TEXTURE_SIZE, bottom = -1, left = TEXTURE_SIZE, right = -1;
    for (int row = 0; row < TEXTURE_SIZE; ++row)
        for (int column = 0; column < TEXTURE_SIZE; ++column) {
            const std::uint32_t t = Texel(*texture, row, column);
            if (t == 0x00FFFFFFu)
                continue;
            ASSERT_EQ(t, 0x0000FF00u) << row << ", " << column;
            top = std::min(top, row);
            bottom = std::max(bottom, row);
            left = std::min(left, column);
            right = std::max(right, column);
        }
    EXPECT_EQ(left, 156);
    EXPECT_EQ(right, 356);
    EXPECT_EQ(top, 180);
    EXPECT_EQ(bottom, 332);
    // The ring's outermost points (50, 250) and (380, 250): column 156 and 356 on row 271.
    EXPECT_EQ(Texel(*texture, 271, 156), 0x0000FF00u);
    EXPECT_EQ(Texel(*texture, 271, 356), 0x0000FF00u);
    // The cross's top edge from (200, 100) to (225, 100), columns 247 to 261, and the top of the vertical
    // edge down from (225, 100) at column 262; nothing beside them on that row.
    for (int column = 247; column <= 262; ++column)
        EXPECT_EQ(Texel(*texture, 180, column), 0x0000FF00u) << column;
    EXPECT_EQ(Texel(*texture, 180, 246), 0x00FFFFFFu);
    EXPECT_EQ(Texel(*texture, 180, 263), 0x00FFFFFFu);
}

} // namespace
} // namespace quorvex
