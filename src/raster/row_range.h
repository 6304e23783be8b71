// The rows one call of a rasterizer may draw, so that a frame can be drawn as row bands.
#pragma once

#include <cstdint>

#include "raster/frame_buffers.h"

namespace quorvex {

// Rows first .. end - 1 that one call may draw. A frame drawn as several bands (also by several threads)
// gives exactly the pixels of one call with the default range: every rasterizer computes its values at a
// band's first row directly, as stepping from its start would give them.
struct RowRange {
    std::int32_t first = 0;
    std::int32_t end = FRAME_HEIGHT;
};

} // namespace quorvex
