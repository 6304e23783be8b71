// The frame's clears: the rectangles and row spans a frame wrote, and the fills that clear them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cwchar>

#include "raster/frame_buffers.h"

namespace quorvex {

// Cells x0 .. x1 - 1 of rows y0 .. y1 - 1; empty when either range is.
struct CellRect {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    bool operator==(const CellRect&) const = default;
};
inline constexpr CellRect WHOLE_FRAME{0, 0, FRAME_WIDTH, FRAME_HEIGHT};

// Columns x0 .. x1 - 1 of one row; none when x0 >= x1.
struct RowSpan {
    std::int16_t x0 = 0;
    std::int16_t x1 = FRAME_WIDTH;
};
using RowSpans = std::array<RowSpan, FRAME_HEIGHT>;

// wmemset: the C library's wide-character fill is a vector loop as fast as memset, where std::fill of a
// 32-bit value compiles to 16-byte stores and takes longer than the whole pixel clear.
template <class T> void FillCells(T* cells, std::size_t count, std::int32_t value)
{
    static_assert(sizeof(wchar_t) == sizeof(T));
    std::wmemset(reinterpret_cast<wchar_t*>(cells), static_cast<wchar_t>(value), count);
}

// Rows [rowFirst, rowEnd) of a rectangle of one buffer set to value; whole rows in one fill. With spans,
// only their columns of each row of the rectangle.
template <class T>
void FillRect(T* cells, const CellRect& rect, std::int32_t rowFirst, std::int32_t rowEnd, std::int32_t value,
              const RowSpans* spans = nullptr)
{
    if (rect.x0 >= rect.x1 || rowFirst >= rowEnd)
        return;
    if (spans != nullptr) {
        for (std::int32_t y = rowFirst; y < rowEnd; ++y) {
            const std::int32_t x0 = std::max<std::int32_t>(rect.x0, (*spans)[y].x0);
            const std::int32_t x1 = std::min<std::int32_t>(rect.x1, (*spans)[y].x1);
            if (x0 < x1)
                FillCells(cells + y * FRAME_WIDTH + x0, static_cast<std::size_t>(x1 - x0), value);
        }
        return;
    }
    if (rect.x0 == 0 && rect.x1 == FRAME_WIDTH) {
        FillCells(cells + rowFirst * FRAME_WIDTH, static_cast<std::size_t>(rowEnd - rowFirst) * FRAME_WIDTH,
                  value);
        return;
    }
    for (std::int32_t y = rowFirst; y < rowEnd; ++y)
        FillCells(cells + y * FRAME_WIDTH + rect.x0, static_cast<std::size_t>(rect.x1 - rect.x0), value);
}

// The rows of a rectangle; 0 when it is empty.
std::size_t RowCount(const CellRect& r);

// Share `part` of `parts` of [0, count), no smaller than minShare unless it is the last; later parts
// may be empty.
struct Share {
    std::size_t first = 0;
    std::size_t end = 0;
};
Share ShareOf(std::size_t count, int parts, int part, std::size_t minShare);

// Below this a share of the clear saves less than handing it to another thread costs.
inline constexpr std::size_t MIN_CLEAR_ROWS = 16;

// Share `part` of `parts` of one clear's rows outside the rows [keepFirst, keepEnd).
template <class T>
void ClearOutside(T* cells, const CellRect& rect, std::int32_t value, std::int32_t keepFirst,
                  std::int32_t keepEnd, int parts, int part, const RowSpans* spans = nullptr)
{
    if (RowCount(rect) == 0)
        return;
    const std::int32_t aboveEnd = std::clamp(keepFirst, rect.y0, rect.y1);
    const std::int32_t belowFirst = std::clamp(keepEnd, aboveEnd, rect.y1);
    const std::int32_t above = aboveEnd - rect.y0;
    const Share share = ShareOf(above + (rect.y1 - belowFirst), parts, part, MIN_CLEAR_ROWS);
    const std::int32_t first = static_cast<std::int32_t>(share.first),
                       end = static_cast<std::int32_t>(share.end);
    // Share rows [0, above) lie above the kept rows, the others below them.
    FillRect(cells, rect, rect.y0 + std::min(first, above), rect.y0 + std::min(end, above), value, spans);
    FillRect(cells, rect, belowFirst + std::max(first - above, 0), belowFirst + std::max(end - above, 0),
             value, spans);
}

// The rectangle of the given cells cut to the frame; empty when nothing of it is inside.
CellRect Clamped(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
bool IsEmpty(const CellRect& r);
// The smallest rectangle holding both; an empty one adds nothing.
CellRect Union(const CellRect& a, const CellRect& b);

} // namespace quorvex
