// The key list and its overlay.
#include "app/key_overlay.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quorvex {

namespace {

// Holds the key list, lays it out as lines of text, and draws such lines, already turned into
// images, over a copy of the client area. ComposeOverlay does the drawing in a fixed order: copy
// the picture, darken a box, blend the lines into it, then copy the hint on top. The pixels are
// addressed row by row, CLIENT_WIDTH to a row.
constexpr std::array<KeyHelp, 25> KEY_HELP = {{
    {"Space", "next render mode"},
    {"Tab", "new random light set"},
    {"F1", "fading trails on/off"},
    {"F2", "next scene"},
    {"F3, keypad +", "zoom in"},
    {"F4, keypad -", "zoom out"},
    {"F5", "next texture projection"},
    {"F6", "next bump-height source"},
    {"F7", "next texture"},
    {"F8", "export object.asc and object.3ds to the working directory"},
    {"F9", "next lathe body (lathe scene)"},
    {"F11", "automatic rotation on/off"},
    {"F12", "rotation axis y/x"},
    {"F", "fit the view to the mesh"},
    {"R", "reset the view"},
    {"U", "next up axis of the model file"},
    {"H", "this list on/off"},
    {"P", "save the picture as quorvex-NNNN.png"},
    {"O", "open another model file (or drop one on the window)"},
    {"Page Up/Down", "double / halve the pace"},
    {"Esc", "quit"},
    {"left drag", "turn the mesh (model, emblem, tetrahedron)"},
    {"right drag", "pan the view (model, emblem, tetrahedron)"},
    {"wheel", "zoom, as F3 and F4 (model, emblem, tetrahedron)"},
    {"lathe, sweep", "drag nodes in the panel; lathe: left/right drag turn/move the body"},
}};

// The longest key texts in the table have 12 characters, so with two spaces after them the
// descriptions line up at this column.
constexpr int KEY_COLUMN = 14;

// Darkens the box from left and top up to, but not including, right and bottom; parts outside the
// client area are cut off.
void Darken(ClientArea& shown, int left, int top, int right, int bottom)
{
    for (int y = std::max(top, 0); y < std::min(bottom, CLIENT_HEIGHT); ++y)
        for (int x = std::max(left, 0); x < std::min(right, CLIENT_WIDTH); ++x) {
            std::uint32_t& p = shown.pixels[static_cast<std::size_t>(y) * CLIENT_WIDTH + x];
            // Divides each channel by four, 255 becoming 63. The mask removes the two bits that
            // the shift carries in from the channel above.
            p = (p >> 2) & 0x003F3F3Fu;
        }
}

// White laid over the picture by the text's cover: each channel c + (255 - c) * cover / 255, rounded.
std::uint32_t Lighten(std::uint32_t pixel, std::uint32_t cover)
{
    std::uint32_t out = 0;
    // Worked for one channel: c = 63 with cover 128 adds (192 * 128 + 127) / 255 = 96 and gives
    // 159. Cover 255 gives full white. The top byte of the result is zero.
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t c = (pixel >> shift) & 0xFFu;
        out |= (c + ((255 - c) * cover + 127) / 255) << shift;
    }
    return out;
}

// Clips at the right and bottom edges only, so left and top must not be negative. The cover is
// read from bits 8 to 15 of the image's pixels.
void DrawCover(const CaptionImage& image, int left, int top, ClientArea& shown)
{
    for (int y = 0; y < image.height && top + y < CLIENT_HEIGHT; ++y)
        for (int x = 0; x < image.width && left + x < CLIENT_WIDTH; ++x) {
            const std::uint32_t cover =
                (image.pixels[static_cast<std::size_t>(y) * image.width + x] >> 8) & 0xFFu;
            if (cover == 0)
                continue; // most of a line is bare, and Lighten leaves a bare pixel as it is
            std::uint32_t& p = shown.pixels[static_cast<std::size_t>(top + y) * CLIENT_WIDTH + left + x];
            p = Lighten(p, cover);
        }
}

void DrawOpaque(const CaptionImage& image, int left, int top, ClientArea& shown)
{
    for (int y = 0; y < image.height && top + y < CLIENT_HEIGHT; ++y) {
        // Cuts each row at the right edge; left must lie between 0 and CLIENT_WIDTH for the row
        // copy to stay in its row.
        const int w = std::min(image.width, CLIENT_WIDTH - left);
        std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width, w,
                    shown.pixels.begin() + static_cast<std::ptrdiff_t>(top + y) * CLIENT_WIDTH + left);
    }
}

} // namespace

std::span<const KeyHelp> KeyHelpTable()
{
    return KEY_HELP;
}

std::vector<std::string> KeyHelpLines()
{
    return KeyHelpLines(KEY_HELP);
}

std::vector<std::string> KeyHelpLines(std::span<const KeyHelp> table)
{
    std::vector<std::string> lines;
    for (const KeyHelp& entry : table) {
        std::string line = entry.keys;
        // "F1" is padded to 14 characters; a key text of 15 would become 17, keeping two spaces
        // before its description.
        line.resize(std::max<std::size_t>(line.size() + 2, KEY_COLUMN), ' ');
        lines.push_back(line + entry.what);
    }
    return lines;
}

void ComposeOverlay(const ClientArea& client, const OverlayText& text, bool overlay, bool hint,
                    ClientArea& shown)
{
    // The whole picture is copied anew, so nothing of an earlier overlay remains in shown, and
    // client stays without any.
    shown.pixels = client.pixels;
    if (overlay && !text.lines.empty()) {
        int width = 0, height = 0;
        for (const CaptionImage& line : text.lines) {
            width = std::max(width, line.width);
            height += line.height;
        }
        // The box fits the widest line and the sum of the heights, with padding on both sides. It
        // must be darkened before the text is drawn, or the text would be dimmed too.
        Darken(shown, OVERLAY_LEFT, OVERLAY_TOP, OVERLAY_LEFT + width + 2 * OVERLAY_PADDING,
               OVERLAY_TOP + height + 2 * OVERLAY_PADDING);
        int top = OVERLAY_TOP + OVERLAY_PADDING;
        for (const CaptionImage& line : text.lines) {
            DrawCover(line, OVERLAY_LEFT + OVERLAY_PADDING, top, shown);
            top += line.height;
        }
    }
    // The width test keeps the left edge computed below from going negative; a hint too wide is
    // left out whole.
    if (hint && text.hint.width > 0 && text.hint.width <= CLIENT_WIDTH - CAPTION_X)
        DrawOpaque(text.hint, CLIENT_WIDTH - CAPTION_X - text.hint.width, CAPTION_Y, shown);
}

} // namespace quorvex
