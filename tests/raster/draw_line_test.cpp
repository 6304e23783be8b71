// Tests of the plain line: exact pixels per row, the target's width, and the cut at the target's edges.
#include "raster/draw_line.h"

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quorvex {
namespace {

using Pixel = std::pair<int, int>; // (x, y)
using PixelSet = std::set<Pixel>;

constexpr std::uint32_t BACKGROUND = 0xFF123456u;
constexpr std::int32_t MIN32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX32 = std::numeric_limits<std::int32_t>::max();

// A target with a guard band of background cells before and after it.
struct Canvas {
    static constexpr int GUARD = 64;
    std::vector<std::uint32_t> cells;
    DrawTarget target;

    Canvas(const Canvas&) = delete; // target points into cells
    Canvas(int width, int height) : cells(GUARD + width * height + GUARD, BACKGROUND)
    {
        target = {cells.data() + GUARD, width, height};
    }

    // The drawn pixels; every other cell, guards included, must still hold the background.
    PixelSet Drawn() const
    {
        PixelSet drawn;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const int at = static_cast<int>(i) - GUARD;
            const bool inside = at >= 0 && at < target.rowWidth * target.rowCount;
            if (inside && cells[i] == LINE_COLOUR)
                drawn.insert({at % target.rowWidth, at / target.rowWidth});
            else
                EXPECT_EQ(cells[i], BACKGROUND)
                    << "cell " << at << " of a " << target.rowWidth << " x " << target.rowCount << " target";
        }
        return drawn;
    }
};

PixelSet DrawOne(int width, int height, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1)
{
    Canvas canvas(width, height);
    DrawLine(canvas.target, x0, y0, x1, y1);
    return canvas.Drawn();
}

// Every pixel of columns xFirst..xLast in rows yFirst..yLast.
PixelSet Block(int xFirst, int xLast, int yFirst, int yLast)
{
    PixelSet s;
    for (int y = yFirst; y <= yLast; ++y)
        for (int x = xFirst; x <= xLast; ++x)
            s.insert({x, y});
    return s;
}

PixelSet Span(int xFirst, int xLast, int y)
{
    return Block(xFirst, xLast, y, y);
}

PixelSet Column(int x, int yFirst, int yLast)
{
    return Block(x, x, yFirst, yLast);
}

PixelSet Union(std::initializer_list<PixelSet> parts)
{
    PixelSet s;
    for (const PixelSet& p : parts)
        s.insert(p.begin(), p.end());
    return s;
}

struct LineCase {
    const char* name;
    std::int32_t x0, y0, x1, y1;
    PixelSet expected;
};

TEST(DrawLine, DrawsExactlyThePixelsOfEachRowsRun)
{
    const std::vector<LineCase> cases = {
        {"horizontal stops short of its right end", 0, 0, 4, 0, Span(0, 3, 0)},
        {"horizontal drawn leftwards covers the same", 4, 0, 0, 0, Span(0, 3, 0)},
        {"a point is one pixel", 3, 5, 3, 5, {{3, 5}}},
        {"vertical includes both ends", 5, 0, 5, 3, Column(5, 0, 3)},
        {"shallow: one run per row", 0, 0, 10, 1, Union({Span(0, 4, 0), Span(5, 9, 1)})},
        {"shallow leftwards", 10, 0, 0, 1, Union({Span(5, 9, 0), Span(0, 4, 1)})},
        {"diagonal ends one short",
         0,
         0,
         10,
         10,
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 10}}},
        {"steep", 0, 0, 2, 10, Union({Column(0, 0, 2), Column(1, 3, 8), Column(2, 9, 10)})},
        // step = -131072 / 11 = -11915: a row whose run goes left fills from the next position.
        {"steep leftwards", 2, 0, 0, 10, Union({Column(2, 0, 1), Column(1, 2, 7), Column(0, 8, 10)})},
        // step = half a pixel: the start 0x7FFF, one short of half, keeps the ties on the left.
        {"half-pixel step", 0, 0, 3, 5, Union({Column(0, 0, 1), Column(1, 2, 3), Column(2, 4, 5)})},
        {"half-pixel step leftwards", 1, 0, 0, 1, Column(0, 0, 1)},
        // step = -3 pixels exactly; the top endpoint (9, 0) is not drawn.
        {"shallow leftwards over three rows", 9, 0, 0, 2,
         Union({Span(6, 8, 0), Span(3, 5, 1), Span(0, 2, 2)})},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawOne(16, 12, c.x0, c.y0, c.x1, c.y1), c.expected);
        if (c.y0 != c.y1) { // swapping the ends of a line with different y changes nothing
            EXPECT_EQ(DrawOne(16, 12, c.x1, c.y1, c.x0, c.y0), c.expected);
        }
    }
}

TEST(DrawLine, PaintsOverWhatIsThereWithTheFullColourWord)
{
    Canvas canvas(8, 4);
    std::fill(canvas.cells.begin(), canvas.cells.end(), 0xFFFFFFFFu);
    DrawLine(canvas.target, 1, 2, 3, 2);
    const std::uint32_t* row = canvas.target.pixels + 2 * 8;
    EXPECT_EQ(row[0], 0xFFFFFFFFu);
    EXPECT_EQ(row[1], 0x0000FF00u); // the top byte is written as 0
    EXPECT_EQ(row[2], 0x0000FF00u);
    EXPECT_EQ(row[3], 0xFFFFFFFFu);
}

TEST(DrawLine, FillRunCoversFromTheSmallerUpToTheLarger)
{
    const std::vector<LineCase> cases = {
        {"rightwards", 2, 1, 6, 1, Span(2, 5, 1)},
        {"leftwards", 6, 1, 2, 1, Span(2, 5, 1)},
        {"equal ends", 4, 1, 4, 1, {{4, 1}}},
        {"cut at the right edge", 5, 1, 40, 1, Span(5, 7, 1)},
        {"cut at the left edge", -9, 1, 3, 1, Span(0, 2, 1)},
        {"row outside", 0, 4, 8, 4, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(8, 4);
        FillRun(canvas.target, c.x0, c.x1, c.y0);
        EXPECT_EQ(canvas.Drawn(), c.expected);
    }
}

TEST(DrawLine, TargetCutFromALargerCanvasGetsExactlyTheCanvasPixels)
{
    // The same line drawn whole into a canvas, shifted by (OFFSET, OFFSET), and drawn into a small
    // target: the target holds exactly the canvas pixels that fall inside it.
    constexpr int OFFSET = 40, CANVAS = 100, WIDTH = 12, HEIGHT = 10;
    struct Case {
        const char* name;
        std::int32_t x0, y0, x1, y1;
    };
    const Case cases[] = {
        {"across the left edge", -5, 2, 6, 7},
        {"across the right edge", 3, 1, 20, 6},
        {"across the top edge", 4, -6, 8, 5},
        {"across the bottom edge", 2, 3, 9, 15},
        {"through two corners", -4, -4, 15, 13},
        {"steep leftwards across the left edge", 3, 0, -4, 9},
        {"shallow past the right edge", 0, 2, 30, 3},
        {"shallow leftwards past the left edge", 8, 5, -30, 6},
        {"horizontal across both sides", -3, 4, 15, 4},
        {"horizontal ending on the right edge", 5, 9, 12, 9},
        {"vertical across top and bottom", 7, -3, 7, 14},
        {"vertical on the last column", 11, -2, 11, 3},
        {"wholly left", -10, 0, -1, 9},
        {"wholly right", 12, 0, 20, 9},
        {"wholly above", 0, -5, 11, -1},
        {"wholly below", 0, 10, 11, 20},
        {"horizontal just below", 0, 10, 11, 10},
        {"horizontal just above", 0, -1, 11, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelSet whole =
            DrawOne(CANVAS, CANVAS, c.x0 + OFFSET, c.y0 + OFFSET, c.x1 + OFFSET, c.y1 + OFFSET);
        PixelSet expected;
        for (const auto& [x, y] : whole) {
            const int tx = x - OFFSET, ty = y - OFFSET;
            if (tx >= 0 && tx < WIDTH && ty >= 0 && ty < HEIGHT)
                expected.insert({tx, ty});
        }
        EXPECT_EQ(DrawOne(WIDTH, HEIGHT, c.x0, c.y0, c.x1, c.y1), expected);
    }
}

TEST(DrawLine, ExtremeCoordinatesAreCutNotWrapped)
{
    const std::vector<LineCase> cases = {
        {"vertical through the whole range", 5, MIN32, 5, MAX32, Column(5, 0, 5)},
        {"horizontal through the whole range", MIN32, 3, MAX32, 3, Span(0, 11, 3)},
        {"horizontal from the far left", MIN32, 2, 4, 2, Span(0, 3, 2)},
        // step = (2^32 - 1) * 65536 / 2^32 truncates to 65535, so by row 0 the line has drifted
        // 32768 columns to the left of the target.
        {"diagonal through the whole range", MIN32, MIN32, MAX32, MAX32, {}},
        {"far off both ends", MAX32, MAX32 - 1, MAX32 - 3, MAX32, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawOne(12, 6, c.x0, c.y0, c.x1, c.y1), c.expected);
    }
}

TEST(DrawLine, BandsDrawOnlyTheirRowsAndTogetherTheWholeLine)
{
    constexpr int WIDTH = 40, HEIGHT = 30;
    std::vector<LineCase> lines = {
        {"steep inside", 3, 1, 9, 28, {}},
        {"shallow inside", 1, 2, 38, 9, {}},
        {"horizontal", 2, 17, 35, 17, {}},
        {"point", 5, 11, 5, 11, {}},
        {"across the top and bottom", 30, -20, 4, 45, {}},
        {"shallow leftwards across the sides", 60, 3, -25, 26, {}},
        {"far off", MIN32, MIN32, MAX32, MAX32, {}},
    };
    std::mt19937 gen(5);
    for (int i = 0; i < 300; ++i) {
        const auto c = [&](int limit) { return static_cast<std::int32_t>(gen() % (limit + 20)) - 10; };
        lines.push_back({"random", c(WIDTH), c(HEIGHT), c(WIDTH), c(HEIGHT), {}});
    }
    // Bands of odd heights, the first and last reaching past the target, drawn in turn into one canvas.
    std::vector<RowRange> bands = {{MIN32, 0}, {0, 3}, {3, 3}};
    for (int first = 3, height = 1; first < HEIGHT; first += height, height += 2)
        bands.push_back({first, std::min(first + height, HEIGHT)});
    bands.push_back({HEIGHT, MAX32});
    for (const LineCase& l : lines) {
        SCOPED_TRACE(testing::Message()
                     << l.name << " (" << l.x0 << ", " << l.y0 << ") to (" << l.x1 << ", " << l.y1 << ")");
        const PixelSet whole = DrawOne(WIDTH, HEIGHT, l.x0, l.y0, l.x1, l.y1);
        Canvas banded(WIDTH, HEIGHT);
        for (const RowRange& band : bands) {
            Canvas one(WIDTH, HEIGHT);
            DrawLine(one.target, l.x0, l.y0, l.x1, l.y1, band);
            for (const auto& [x, y] : one.Drawn())
                EXPECT_TRUE(y >= band.first && y < band.end) << "(" << x << ", " << y << ")";
            DrawLine(banded.target, l.x0, l.y0, l.x1, l.y1, band);
        }
        EXPECT_EQ(banded.Drawn(), whole);
    }
}

TEST(DrawLine, FillRunDrawsOnlyOnTheRowsOfItsBand)
{
    Canvas canvas(8, 4);
    FillRun(canvas.target, 1, 5, 2, {2, 3});
    FillRun(canvas.target, 1, 5, 1, {2, 4});
    FillRun(canvas.target, 1, 5, 3, {0, 3});
    EXPECT_EQ(canvas.Drawn(), Span(1, 4, 2));
}

TEST(DrawLine, LandsAtRowTimes512PlusColumnOfA512WideTarget)
{
    std::vector<std::uint32_t> texture(512 * 512, 0);
    const DrawTarget target = {texture.data(), 512, 512};
    DrawLine(target, 0, 0, 10, 1); // (0..4, 0) and (5..9, 1)
    for (int i = 0; i < 512 * 512; ++i) {
        const bool drawn = i <= 4 || (i >= 512 + 5 && i <= 512 + 9);
        EXPECT_EQ(texture[i], drawn ? LINE_COLOUR : 0u) << "element " << i;
    }

    // A line along the last row reaches the buffer's last element; the buffer is sized exactly.
    std::vector<std::uint32_t> exact(512 * 512, 0);
    DrawLine({exact.data(), 512, 512}, 500, 511, 520, 511);
    for (int x = 490; x < 512; ++x)
        EXPECT_EQ(exact[511 * 512 + x], x >= 500 ? LINE_COLOUR : 0u) << "column " << x;
}

} // namespace
} // namespace quorvex
