// Rendering the fourteen mode names once, in a monospace font, for the caption strip.
#pragma once

#include <string>

#include "app/presentation.h"

namespace quorvex {

// Fills one image per render mode (black text on white, all 36 characters). Needs no display. On
// failure (no font found or loadable) the images stay empty and warning says why, in one line.
bool RenderCaptions(CaptionSet& captions, std::string& warning);

} // namespace quorvex
