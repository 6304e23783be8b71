// The plain green line without depth, drawn into whichever pixel buffer is the current target.
#pragma once

#include <cstdint>

#include "raster/row_range.h"

namespace quorvex {

inline constexpr std::uint32_t LINE_COLOUR = 0x0000FF00u;

// A 32-bit pixel buffer of rowCount rows of rowWidth pixels; pixel (x, y) is pixels[y * rowWidth + x].
struct DrawTarget {
    std::uint32_t* pixels = nullptr;
    std::int32_t rowWidth = 0;
    std::int32_t rowCount = 0;
};

// Writes LINE_COLOUR on row y from min(xA, xB) up to but not including max(xA, xB); one pixel at
// xA when they are equal. Pixels outside the target, or outside `rows` when given, are dropped.
void FillRun(const DrawTarget& target, std::int32_t xA, std::int32_t xB, std::int32_t y);
void FillRun(const DrawTarget& target, std::int32_t xA, std::int32_t xB, std::int32_t y, RowRange rows);

// The line from (x0, y0) to (x1, y1), one run per row, in 16.16 fixed point: both end rows are drawn,
// a horizontal line stops one pixel short of its right end. Only the pixels inside the target are
// written; the others are dropped, whatever the coordinates. With `rows`, only the pixels on those rows
// of the target: the bands of a frame together draw exactly the pixels of the line drawn whole.
void DrawLine(const DrawTarget& target, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
void DrawLine(const DrawTarget& target, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              RowRange rows);

} // namespace quorvex
