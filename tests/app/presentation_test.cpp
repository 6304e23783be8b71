// Where the frame, the panel and the caption land in the client area.
#include "app/presentation.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quorvex;

namespace {

// A frame whose pixel tells its own row and column (and carries a top byte the copy must drop).
std::unique_ptr<FrameBuffers> CoordinateFrame()
{
    auto buffers = std::make_unique<FrameBuffers>();
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x)
            buffers->pixels[y * FRAME_WIDTH + x] = 0xFF000000u | static_cast<std::uint32_t>(y << 12 | x);
    return buffers;
}

std::uint32_t Client(const ClientArea& client, int x, int y)
{
    return client.pixels[y * CLIENT_WIDTH + x];
}

std::uint32_t Coded(int frameX, int frameY)
{
    return static_cast<std::uint32_t>(frameY << 12 | frameX);
}

constexpr std::uint32_t SENTINEL = 0x00123456u;

} // namespace

TEST(Presentation, FrameIsStretchedOverRowsFromThirtyAndCutAtTheBottom)
{
    auto buffers = CoordinateFrame();
    auto client = std::make_unique<ClientArea>();
    client->pixels.fill(SENTINEL);
    PresentFrame(*buffers, false, nullptr, CaptionImage{}, *client);

    // 600 rows over 630: client row 30 + d shows frame row floor((2d + 1) * 600 / 1260).
    for (int d = 0; d < CLIENT_HEIGHT - CAPTION_STRIP_HEIGHT; ++d) {
        const int frameRow = (2 * d + 1) * 600 / 1260;
        ASSERT_EQ(Client(*client, 0, 30 + d), Coded(0, frameRow)) << "client row " << 30 + d;
        ASSERT_EQ(Client(*client, 899, 30 + d), Coded(899, frameRow)) << "client row " << 30 + d;
    }
    EXPECT_EQ(Client(*client, 0, 30), Coded(0, 0));
    EXPECT_EQ(Client(*client, 0, 629), Coded(0, 570)); // frame rows 571..599 fall below the window
    // The caption strip is not part of the copy.
    for (int y = 0; y < CAPTION_STRIP_HEIGHT; ++y)
        ASSERT_EQ(Client(*client, 450, y), SENTINEL);
}

TEST(Presentation, ModelerScenesSqueezeTheFrameAndPlaceThePanel)
{
    auto buffers = CoordinateFrame();
    auto client = std::make_unique<ClientArea>();
    client->pixels.fill(SENTINEL);
    std::vector<std::uint32_t> panel(PANEL_SIZE * PANEL_SIZE);
    for (int i = 0; i < PANEL_SIZE * PANEL_SIZE; ++i)
        panel[i] = 0x00800000u | static_cast<std::uint32_t>(i);
    PresentFrame(*buffers, true, panel.data(), CaptionImage{}, *client);

    for (int x = 0; x < MODELER_VIEW_WIDTH; ++x)
        ASSERT_EQ(Client(*client, x, 30), Coded((2 * x + 1) * 900 / 1000, 0)) << "column " << x;
    // Right of the squeezed frame and above the panel nothing is drawn.
    for (int y = 30; y < PANEL_TOP; ++y)
        for (int x = MODELER_VIEW_WIDTH; x < CLIENT_WIDTH; x += 37)
            ASSERT_EQ(Client(*client, x, y), SENTINEL);
    // The panel lands 1:1 in the bottom-right corner.
    EXPECT_EQ(Client(*client, 500, 230), panel[0]);
    EXPECT_EQ(Client(*client, 899, 629), panel[PANEL_SIZE * PANEL_SIZE - 1]);
    EXPECT_EQ(Client(*client, 600, 300), panel[70 * PANEL_SIZE + 100]);
    EXPECT_EQ(Client(*client, 499, 629), Coded(899, 570));
}

TEST(Presentation, CaptionLandsAtTenTenOverTheFrame)
{
    auto buffers = CoordinateFrame();
    auto client = std::make_unique<ClientArea>();
    client->pixels.fill(SENTINEL);
    // A caption tall enough to reach into the frame: it is drawn after the copy, so it stays visible.
    CaptionImage caption;
    caption.width = 3;
    caption.height = 25;
    caption.pixels.assign(3 * 25, 0x00FFFFFFu);
    caption.pixels[0] = 0x00000001u;
    PresentFrame(*buffers, false, nullptr, caption, *client);

    EXPECT_EQ(Client(*client, 10, 10), 0x00000001u);
    EXPECT_EQ(Client(*client, 12, 34), 0x00FFFFFFu);
    EXPECT_EQ(Client(*client, 9, 10), SENTINEL);
    EXPECT_EQ(Client(*client, 13, 10), SENTINEL);
    EXPECT_EQ(Client(*client, 10, 9), SENTINEL);
    EXPECT_EQ(Client(*client, 10, 35), Coded(10, (2 * 5 + 1) * 600 / 1260));
}

TEST(Presentation, ClearCaptionStripBlanksOnlyTheTopThirtyRows)
{
    auto client = std::make_unique<ClientArea>();
    client->pixels.fill(SENTINEL);
    ClearCaptionStrip(*client);
    for (int y = 0; y < CLIENT_HEIGHT; ++y)
        for (int x = 0; x < CLIENT_WIDTH; x += 29)
            ASSERT_EQ(Client(*client, x, y), y < CAPTION_STRIP_HEIGHT ? 0u : SENTINEL) << x << "," << y;
}
