// The keys and mouse actions as --help and the H overlay list them, and the overlay and start hint
// drawn over what the window shows (never into the client area that pictures are saved from).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/presentation.h"

namespace quorvex {

struct KeyHelp {
    const char* keys;
    const char* what;
};

// Every key and mouse action, in the order they are listed.
std::span<const KeyHelp> KeyHelpTable();

// One line per entry of the table (by default every key), the actions in a column after the keys.
std::vector<std::string> KeyHelpLines();
std::vector<std::string> KeyHelpLines(std::span<const KeyHelp> table);

// Shown at the caption strip's right end for the first seconds of a window run.
inline constexpr const char* KEY_HINT = "H: keys";
inline constexpr int HINT_SECONDS = 5;

// Where the overlay's box starts, and its padding round the lines.
inline constexpr int OVERLAY_LEFT = 20;
inline constexpr int OVERLAY_TOP = CAPTION_STRIP_HEIGHT + 10;
inline constexpr int OVERLAY_PADDING = 8;

// shown = client, then, when asked for and rendered, the overlay (the picture under its box darkened
// to a quarter, the lines in white over it) and the hint (at the strip's right end, CAPTION_Y down).
void ComposeOverlay(const ClientArea& client, const OverlayText& text, bool overlay, bool hint,
                    ClientArea& shown);

} // namespace quorvex
