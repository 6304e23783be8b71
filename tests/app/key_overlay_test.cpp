// The key overlay and the start hint: drawn only over what the window shows, readable on any picture.
#include "app/key_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/main_loop.h"
#include "session.h"

using namespace quorvex;

namespace {

// Stand-ins for the rendered text: a line of full cover on its left half and none on the right, and a
// hint box of one colour.
OverlayText FakeText()
{
    OverlayText text;
    CaptionImage line;
    line.width = 40;
    line.height = 10;
    for (int y = 0; y < line.height; ++y)
        for (int x = 0; x < line.width; ++x)
            line.pixels.push_back(x < 20 ? 0x00FFFFFFu : 0u);
    text.lines = {line, line};
    text.hint.width = 30;
    text.hint.height = 12;
    text.hint.pixels.assign(30 * 12, 0x00123456u);
    return text;
}

std::uint32_t At(const ClientArea& area, int x, int y)
{
    return area.pixels[static_cast<std::size_t>(y) * CLIENT_WIDTH + x];
}

} // namespace

// White text over a box darkened to a quarter: on a white picture, a black one and the mode pictures
// alike the text is white and what is round it at most a quarter bright.
TEST(KeyOverlay, TextIsWhiteOverABoxDarkenedToAQuarter)
{
    const OverlayText text = FakeText();
    const int textLeft = OVERLAY_LEFT + OVERLAY_PADDING, textTop = OVERLAY_TOP + OVERLAY_PADDING;
    for (const std::uint32_t picture : {0x00FFFFFFu, 0x00000000u, 0x0080C0FFu}) {
        SCOPED_TRACE(picture);
        auto client = std::make_unique<ClientArea>();
        client->pixels.fill(picture);
        auto shown = std::make_unique<ClientArea>();
        ComposeOverlay(*client, text, true, false, *shown);
        EXPECT_EQ(At(*shown, textLeft + 5, textTop + 5), 0x00FFFFFFu);  // first line's text
        EXPECT_EQ(At(*shown, textLeft + 5, textTop + 15), 0x00FFFFFFu); // the second, below it
        EXPECT_EQ(At(*shown, textLeft + 30, textTop + 5), (picture >> 2) & 0x003F3F3Fu); // box, no text
        EXPECT_EQ(At(*shown, OVERLAY_LEFT, OVERLAY_TOP), (picture >> 2) & 0x003F3F3Fu);  // the padding
        EXPECT_EQ(At(*shown, OVERLAY_LEFT - 1, OVERLAY_TOP), picture);                   // outside the box
        EXPECT_EQ(At(*shown, textLeft + 40 + OVERLAY_PADDING, textTop), picture);
        EXPECT_EQ(At(*shown, textLeft, textTop + 20 + OVERLAY_PADDING), picture);
        EXPECT_TRUE(std::all_of(client->pixels.begin(), client->pixels.end(), [picture](std::uint32_t p) {
            return p == picture;
        })) << "the client area changed";
    }
}

// The overlay after H, the hint for its first seconds: in what the window shows, never in the client
// area that a screenshot, P or a recording takes.
TEST(KeyOverlay, OnlyTheShownPictureCarriesTheOverlayAndTheHint)
{
    test::Session plain(SceneEmblem, ModeGouraud);
    plain.Script("key H\nkey H\nkey H", 3); // three presses: on
    test::Session shown(SceneEmblem, ModeGouraud);
    shown.viewer->overlayText = FakeText();
    shown.Script("key H\nkey H\nkey H", 3);
    EXPECT_TRUE(shown.state().keyOverlay);
    EXPECT_EQ(shown.viewer->client.pixels, plain.viewer->client.pixels);

    const SteadyTime now = std::chrono::steady_clock::now();
    const ClientArea& withOverlay = ShownPicture(*shown.viewer, now);
    EXPECT_NE(&withOverlay, &shown.viewer->client);
    EXPECT_EQ(At(withOverlay, OVERLAY_LEFT + OVERLAY_PADDING, OVERLAY_TOP + OVERLAY_PADDING), 0x00FFFFFFu);
    // Without rendered text (a headless run, or no font) there is nothing to draw: the client area.
    EXPECT_EQ(&ShownPicture(*plain.viewer, now), &plain.viewer->client);

    // The hint shows while the overlay is off and its time lasts, at the strip's right end.
    shown.state().keyOverlay = false;
    shown.viewer->hintUntil = now + std::chrono::seconds(HINT_SECONDS);
    const ClientArea& withHint = ShownPicture(*shown.viewer, now);
    EXPECT_EQ(At(withHint, CLIENT_WIDTH - CAPTION_X - 30, CAPTION_Y), 0x00123456u);
    EXPECT_EQ(At(withHint, CLIENT_WIDTH - CAPTION_X - 1, CAPTION_Y + 11), 0x00123456u);
    EXPECT_EQ(At(withHint, CLIENT_WIDTH - CAPTION_X, CAPTION_Y),
              At(shown.viewer->client, CLIENT_WIDTH - CAPTION_X, CAPTION_Y));
    EXPECT_EQ(ShownChangesAt(*shown.viewer, now), shown.viewer->hintUntil);
    EXPECT_EQ(&ShownPicture(*shown.viewer, *shown.viewer->hintUntil), &shown.viewer->client);
    EXPECT_FALSE(ShownChangesAt(*shown.viewer, *shown.viewer->hintUntil));
    shown.state().keyOverlay = true; // the overlay replaces the hint
    EXPECT_NE(At(ShownPicture(*shown.viewer, now), CLIENT_WIDTH - CAPTION_X - 30, CAPTION_Y), 0x00123456u);
}

TEST(KeyOverlay, ListsEveryKeyWithItsActionInAColumn)
{
    const std::vector<std::string> lines = KeyHelpLines();
    ASSERT_EQ(lines.size(), KeyHelpTable().size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        EXPECT_EQ(lines[i].rfind(KeyHelpTable()[i].keys, 0), 0u);
        const std::size_t action = lines[i].find(KeyHelpTable()[i].what);
        EXPECT_GE(action, 14u);
        EXPECT_EQ(lines[i].find_last_not_of(' ', action - 1) + 1, std::string(KeyHelpTable()[i].keys).size());
    }
    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    for (const char* key : {"Space", "Tab",  "F1 ",     "F2 ", "F3",        "F4",         "F5",   "F6",
                            "F7",    "F8",   "F9",      "F11", "F12",       "\nF ",       "\nR ", "\nU ",
                            "\nH ",  "\nP ", "Page Up", "Esc", "left drag", "right drag", "wheel"})
        EXPECT_NE(all.find(key), std::string::npos) << key;
}
