// The plain green line without depth.
#include "raster/draw_line.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace quorvex {

namespace {

// The rows a call may write: those of the target within the band, 0 <= first <= end <= rowCount.
RowRange RowsOf(const DrawTarget& target, RowRange rows)
{
    const std::int32_t first = std::clamp(rows.first, 0, target.rowCount);
    return {first, std::clamp(rows.end, first, target.rowCount)};
}

constexpr RowRange EVERY_ROW = {std::numeric_limits<std::int32_t>::min(),
                                std::numeric_limits<std::int32_t>::max()};

// FillRun on 64-bit columns, so that lines whose positions leave the 32-bit range are cut, not wrapped.
// rows lies within the target's rows.
void FillRun64(const DrawTarget& target, RowRange rows, std::int64_t xA, std::int64_t xB, std::int64_t y)
{
    if (y < rows.first || y >= rows.end)
        return;
    std::int64_t left = std::min(xA, xB);
    std::int64_t right = std::max(xA, xB);
    if (right == left)
        right = left + 1;
    left = std::max<std::int64_t>(left, 0);
    right = std::min<std::int64_t>(right, target.rowWidth);
    if (left >= right)
        return;
    std::uint32_t* row = target.pixels + y * target.rowWidth;
    std::fill(row + left, row + right, LINE_COLOUR);
}

} // namespace

void FillRun(const DrawTarget& target, std::int32_t xA, std::int32_t xB, std::int32_t y)
{
    FillRun(target, xA, xB, y, EVERY_ROW);
}

void FillRun(const DrawTarget& target, std::int32_t xA, std::int32_t xB, std::int32_t y, RowRange rows)
{
    FillRun64(target, RowsOf(target, rows), xA, xB, y);
}

namespace {

// Both ends inside the target, so every pixel of the line is too: the plain 32-bit arithmetic, no
// clipping, rows [first, end) of yb..ya only. |x| < 2^15, so x * 65536 and the difference of two such
// values fit in 32 bits, and so does (y - yb) * step, which lies between 0 and xa * 65536 - xb * 65536.
void DrawLineInside(const DrawTarget& target, std::int32_t xb, std::int32_t yb, std::int32_t xa,
                    std::int32_t ya, RowRange rows)
{
    const std::int32_t first = std::max(yb, rows.first);
    const std::int32_t last = std::min(ya, rows.end - 1);
    if (first > last)
        return;
    const std::int32_t step = (xa * 65536 - xb * 65536) / (ya - yb + 1);
    // The position at a band's first row, as stepping from yb gives it: integer steps are exact.
    std::int32_t x = xb * 65536 + 0x7FFF + (first - yb) * step;
    // The width in a local: the stores below could otherwise alias the target and reload it each row.
    const std::int32_t rowWidth = target.rowWidth;
    std::uint32_t* row = target.pixels + first * rowWidth;
    for (std::int32_t y = first; y <= last; ++y, row += rowWidth) {
        const std::int32_t next = x + step;
        const std::int32_t a = x >> 16, b = next >> 16;
        const std::int32_t left = std::min(a, b);
        const std::int32_t count = std::max(std::abs(b - a), 1);
        for (std::int32_t i = 0; i < count; ++i)
            row[left + i] = LINE_COLOUR;
        x = next;
    }
}

bool Inside(const DrawTarget& target, std::int32_t x, std::int32_t y)
{
    return x >= 0 && x < target.rowWidth && y >= 0 && y < target.rowCount && target.rowWidth < 32768;
}

} // namespace

void DrawLine(const DrawTarget& target, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    DrawLine(target, x0, y0, x1, y1, EVERY_ROW);
}

void DrawLine(const DrawTarget& target, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
              RowRange band)
{
    const RowRange rows = RowsOf(target, band);
    if (y0 == y1) {
        FillRun64(target, rows, x0, x1, y0);
        return;
    }
    const bool firstIsTop = y0 < y1;
    if (Inside(target, x0, y0) && Inside(target, x1, y1)) {
        if (firstIsTop)
            DrawLineInside(target, x0, y0, x1, y1, rows);
        else
            DrawLineInside(target, x1, y1, x0, y0, rows);
        return;
    }
    const std::int64_t xb = firstIsTop ? x0 : x1, yb = firstIsTop ? y0 : y1;
    const std::int64_t xa = firstIsTop ? x1 : x0, ya = firstIsTop ? y1 : y0;
    const std::int64_t lineRows = ya - yb + 1;
    // 16.16 positions; the quotient truncates toward zero. With both x below 2^14 in magnitude the
    // difference fits in 31 bits and the (much faster) 32-bit division gives the same step; 64 bits
    // keep far-off coordinates exact.
    const bool narrow = xa > -16384 && xa < 16384 && xb > -16384 && xb < 16384 && lineRows < (1 << 30);
    const std::int64_t step =
        narrow ? static_cast<std::int32_t>(xa * 65536 - xb * 65536) / static_cast<std::int32_t>(lineRows)
               : (xa * 65536 - xb * 65536) / lineRows;
    const std::int64_t start = xb * 65536 + 0x7FFF;
    // The position at row y is start + (y - yb) * step exactly, so rows outside the target and the band
    // are skipped without stepping through them.
    const std::int64_t first = std::max<std::int64_t>(yb, rows.first);
    const std::int64_t last = std::min<std::int64_t>(ya, std::int64_t{rows.end} - 1);
    for (std::int64_t y = first; y <= last; ++y) {
        const std::int64_t x = start + (y - yb) * step;
        // The integer part rounds down (an arithmetic shift); for positions inside the target that is
        // the unsigned integer part.
        FillRun64(target, rows, x >> 16, (x + step) >> 16, y);
    }
}

} // namespace quorvex
