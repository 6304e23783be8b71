// Rendering the fourteen mode names once, in a monospace font, for the caption strip.
#pragma once

#include <string>
#include <vector>

#include "app/presentation.h"

namespace quorvex {

// Fills one image per render mode (black text on white, all 36 characters). Needs no display. On
// failure (no font found or loadable) the images stay empty and warning says why, in one line.
bool RenderCaptions(CaptionSet& captions, std::string& warning);

// Renders the key overlay's lines (white on black) and the start hint (black on white, as the
// captions) in the caption font. On failure the text stays empty and warning says why, in one line.
bool RenderOverlayText(const std::vector<std::string>& lines, const std::string& hint, OverlayText& text,
                       std::string& warning);

} // namespace quorvex
