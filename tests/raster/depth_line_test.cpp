// Tests of the depth-tested lines: the walk's classes and pixels, the attribute values, the depth test, the
// cut at column 900 and row 600, the map reads, and row bands.
#include "raster/depth_line.h"

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "frame_check.h"

namespace quorvex {
namespace {

using Pixel = std::pair<int, int>; // (x, y)
using PixelList = std::vector<Pixel>;

constexpr std::uint32_t GAP_MARK = 0xA5A5A5A5u;

// Cleared buffers with the gap after the frame marked, so that a write past the frame's last pixel shows.
std::unique_ptr<FrameBuffers> Buffers()
{
    auto b = test::ClearedBuffers();
    b->gap.fill(GAP_MARK);
    return b;
}

// The cells whose depth was written, in order; pixels elsewhere and the gap must be untouched.
PixelList DrawnCells(const FrameBuffers& b)
{
    PixelList drawn;
    for (int i = 0; i < FRAME_PIXELS; ++i) {
        if (b.depth[i] != DEPTH_CLEAR_FIXED)
            drawn.push_back({i % FRAME_WIDTH, i / FRAME_WIDTH});
        else
            EXPECT_EQ(b.pixels[i], 0u)
                << "pixel without depth at (" << i % FRAME_WIDTH << ", " << i / FRAME_WIDTH << ")";
    }
    EXPECT_TRUE(std::all_of(b.gap.begin(), b.gap.end(), [](std::uint32_t v) { return v == GAP_MARK; }))
        << "a write past the frame's last cell";
    return drawn;
}

PixelList Sorted(PixelList list)
{
    std::sort(list.begin(), list.end(),
              [](Pixel a, Pixel b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
    return list;
}

GouraudLineEnd End(int x, int y, int z = 100, int r = 0, int g = 0, int b = 0)
{
    return MakeGouraudVertex({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)},
                             static_cast<std::int16_t>(z), static_cast<std::int16_t>(r),
                             static_cast<std::int16_t>(g), static_cast<std::int16_t>(b));
}

PixelList DrawGouraud(Pixel a, Pixel b)
{
    auto buffers = Buffers();
    DrawGouraudLine(*buffers, End(a.first, a.second), End(b.first, b.second));
    return DrawnCells(*buffers);
}

struct WalkCase {
    const char* name;
    Pixel a, b;
    LineClass lineClass;
    PixelList expected; // in the order of the walk
};

TEST(DepthLine, WalkClassesDrawTheirPixelsAndNeverTheEndPixel)
{
    const std::vector<WalkCase> cases = {
        {"horizontal", {0, 0}, {4, 0}, LineClass::Horizontal, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"vertical", {0, 0}, {0, 4}, LineClass::Vertical, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {"diagonal downwards", {0, 0}, {3, 3}, LineClass::Diagonal, {{0, 0}, {1, 1}, {2, 2}}},
        {"diagonal upwards", {0, 3}, {3, 0}, LineClass::Diagonal, {{0, 3}, {1, 2}, {2, 1}}},
        // sx = 512 / 5 = 102: x = 0, 0.4, 0.8, 1.2, 1.6.
        {"steep", {0, 0}, {2, 5}, LineClass::Steep, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}}},
        // sx = -1024 / 6 truncates to -170 (not -171): x at row 3 is 2050 / 256 = 8.007, so 8.
        {"steep leftwards truncates toward zero",
         {10, 0},
         {6, 6},
         LineClass::Steep,
         {{10, 0}, {9, 1}, {8, 2}, {8, 3}, {7, 4}, {6, 5}}},
        {"shallow", {0, 0}, {5, 2}, LineClass::Shallow, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}}},
        // Starts at the smaller x, (0, 4); sy = -1024 / 10 = -102.
        {"shallow upwards from the smaller x",
         {10, 0},
         {0, 4},
         LineClass::Shallow,
         {{0, 4}, {1, 3}, {2, 3}, {3, 2}, {4, 2}, {5, 2}, {6, 1}, {7, 1}, {8, 0}, {9, 0}}},
        {"equal endpoints", {7, 7}, {7, 7}, LineClass::Vertical, {}},
        {"the frame's far corner is admitted",
         {900, 600},
         {896, 596},
         LineClass::Diagonal,
         {{896, 596}, {897, 597}, {898, 598}, {899, 599}}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [a, b] : {std::pair(c.a, c.b), std::pair(c.b, c.a)}) {
            const ScreenPoint pa{static_cast<std::int16_t>(a.first), static_cast<std::int16_t>(a.second)};
            const ScreenPoint pb{static_cast<std::int16_t>(b.first), static_cast<std::int16_t>(b.second)};
            const LineWalk w = MakeLineWalk(pa, pb);
            EXPECT_EQ(LineClassOf(pa, pb), c.lineClass);
            EXPECT_EQ(w.byRow, c.lineClass == LineClass::Vertical || c.lineClass == LineClass::Steep);
            EXPECT_EQ(w.n, static_cast<std::int32_t>(c.expected.size()));
            EXPECT_EQ(DrawGouraud(a, b), Sorted(c.expected)); // either endpoint order
        }
    }
}

// The steps' division by the pixel count goes through a reciprocal; it must give the quotient of the
// truncating division for every count and every numerator a line can form (|a| < 2^24). The quotient's
// error grows with |a|, so the largest numerators and the ones either side of each multiple are the test.
TEST(DepthLine, LineDivisionEqualsTheTruncatingDivision)
{
    constexpr std::int32_t LIMIT = (1 << 24) - 1;
    for (std::int32_t n = 1; n <= MAX_LINE_PIXELS; ++n) {
        std::vector<std::int32_t> numerators = {0, 1, n - 1, n, n + 1, LIMIT, LIMIT - n};
        for (std::int32_t k = 0; k < 64; ++k) {
            const std::int32_t top = (LIMIT / n - k) * n; // a multiple of n near the top of the range
            for (std::int32_t a : {k * n - 1, k * n, k * n + n - 1, top - 1, top, top + n - 1})
                numerators.push_back(std::clamp(a, 0, LIMIT));
        }
        for (std::int32_t a : numerators)
            for (std::int32_t signedA : {a, -a})
                ASSERT_EQ(DivideByLinePixels(signedA, n), signedA / n) << signedA << " / " << n;
        // The four-lane division, each lane on its own: numerators of both signs in every lane.
        for (std::size_t i = 0; i + 1 < numerators.size(); ++i) {
            const Fixed8 lanes[4] = {numerators[i], -numerators[i + 1], -numerators[i], numerators[i + 1]};
            const LineLanes q = DivideByLinePixels(MakeLineLanes(lanes), n);
            const Fixed8 got[4] = {Lane<0>(q), Lane<1>(q), Lane<2>(q), Lane<3>(q)};
            for (int l = 0; l < 4; ++l)
                ASSERT_EQ(got[l], lanes[l] / n) << "lane " << l << ": " << lanes[l] << " / " << n;
        }
    }
}

TEST(DepthLine, AttributesStepFromTheStartEndpoint)
{
    struct Case {
        const char* name;
        GouraudLineEnd a, b;
        std::vector<std::uint32_t> colours; // along the walk
        std::vector<std::int32_t> depths;
    };
    const std::vector<Case> cases = {
        // 255 * 256 / 4 = 16320 per pixel: 63.75 and 127.5 and 191.25 are cut to 63, 127, 191.
        {"red over a horizontal line",
         End(0, 0, 100, 0),
         End(4, 0, 100, 255),
         {0x000000, 0x3F0000, 0x7F0000, 0xBF0000},
         {25600, 25600, 25600, 25600}},
        {"red over a diagonal", End(0, 0, 100, 0), End(3, 3, 100, 255), {0x000000, 0x550000, 0xAA0000}, {}},
        {"depth over a steep line",
         End(0, 0, 700),
         End(1, 5, 705),
         {},
         {700 * 256, 701 * 256, 702 * 256, 703 * 256, 704 * 256}},
        // Started from (0, 4), the end with the smaller x: blue 200 falls by 200 * 256 / 10 = 5120 a pixel,
        // green rises by 10 * 256 / 10, depth falls by 100 * 256 / 10.
        {"every channel from the start endpoint",
         End(10, 0, 900, 0, 10, 0),
         End(0, 4, 1000, 0, 0, 200),
         {0x0000C8, 0x0001B4, 0x0002A0, 0x00038C, 0x000478, 0x000564, 0x000650, 0x00073C, 0x000828, 0x000914},
         {256000, 253440, 250880, 248320, 245760, 243200, 240640, 238080, 235520, 232960}},
        // -2 * 256 / 6 = -85.3 truncates to -85: pixel 3 has 512 - 255 = 257, green 1 (a step of -86 would
        // give 254, green 0).
        {"falling channel step truncates toward zero",
         End(0, 0, 100, 0, 2),
         End(6, 0, 100, 0, 0),
         {0x000200, 0x000100, 0x000100, 0x000100, 0x000000, 0x000000},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [a, b] : {std::pair(c.a, c.b), std::pair(c.b, c.a)}) {
            auto buffers = Buffers();
            DrawGouraudLine(*buffers, a, b);
            const LineWalk w = MakeLineWalk(a.p, b.p);
            const PixelList drawn = DrawnCells(*buffers);
            ASSERT_EQ(drawn.size(), static_cast<std::size_t>(w.n));
            for (int j = 0; j < w.n; ++j) {
                const int x = (w.x + j * w.sx) >> 8, y = (w.y + j * w.sy) >> 8;
                const int cell = y * FRAME_WIDTH + x;
                if (!c.colours.empty()) {
                    EXPECT_EQ(buffers->pixels[cell], c.colours[j]) << "pixel " << j; // top byte 0
                }
                if (!c.depths.empty()) {
                    EXPECT_EQ(buffers->depth[cell], c.depths[j]) << "pixel " << j;
                }
            }
        }
    }
}

TEST(DepthLine, NearerPixelsWinAndEqualDepthKeepsTheFirst)
{
    // A horizontal line on row 5 and a vertical one on column 5 cross at (5, 5).
    struct Case {
        const char* name;
        int firstDepth, secondDepth;
        bool secondWins;
    };
    const Case cases[] = {
        {"nearer second", 300, 200, true},
        {"farther second", 200, 300, false},
        {"equal depth", 250, 250, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto buffers = Buffers();
        DrawGouraudLine(*buffers, End(0, 5, c.firstDepth, 255), End(10, 5, c.firstDepth, 255));
        DrawGouraudLine(*buffers, End(5, 0, c.secondDepth, 0, 0, 255), End(5, 10, c.secondDepth, 0, 0, 255));
        const int cell = 5 * FRAME_WIDTH + 5;
        EXPECT_EQ(buffers->pixels[cell], c.secondWins ? 0x0000FFu : 0xFF0000u);
        EXPECT_EQ(buffers->depth[cell], (c.secondWins ? c.secondDepth : c.firstDepth) * 256);
        EXPECT_EQ(buffers->pixels[4 * FRAME_WIDTH + 5], 0x0000FFu); // off the crossing both are drawn
        EXPECT_EQ(buffers->pixels[5 * FRAME_WIDTH + 4], 0xFF0000u);
    }
}

TEST(DepthLine, RejectsEndsOffTheFrameAndDropsColumn900AndRow600)
{
    const std::vector<WalkCase> cases = {
        {"x below 0", {-1, 5}, {10, 5}, LineClass::Horizontal, {}},
        {"y below 0", {3, -1}, {3, 8}, LineClass::Vertical, {}},
        {"x above 900", {890, 5}, {901, 5}, LineClass::Horizontal, {}},
        {"y above 600", {3, 590}, {3, 601}, LineClass::Vertical, {}},
        {"vertical on column 900", {900, 0}, {900, 10}, LineClass::Vertical, {}},
        {"horizontal on row 600", {0, 600}, {10, 600}, LineClass::Horizontal, {}},
        {"horizontal ending on column 900",
         {895, 5},
         {900, 5},
         LineClass::Horizontal,
         {{895, 5}, {896, 5}, {897, 5}, {898, 5}, {899, 5}}},
        {"diagonal starting on row 600",
         {0, 600},
         {5, 595},
         LineClass::Diagonal,
         {{1, 599}, {2, 598}, {3, 597}, {4, 596}}},
        // sy = -1024 / 10 = -102, as in the upward shallow example one row lower.
        {"shallow starting on row 600",
         {0, 600},
         {10, 596},
         LineClass::Shallow,
         {{1, 599}, {2, 599}, {3, 598}, {4, 598}, {5, 598}, {6, 597}, {7, 597}, {8, 596}, {9, 596}}},
        // sx = -1280 / 10 = -128: half a column per row.
        {"steep starting at x 900",
         {900, 0},
         {895, 10},
         LineClass::Steep,
         {{899, 1}, {899, 2}, {898, 3}, {898, 4}, {897, 5}, {897, 6}, {896, 7}, {896, 8}, {895, 9}}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawGouraud(c.a, c.b), Sorted(c.expected));
        EXPECT_EQ(DrawGouraud(c.b, c.a), Sorted(c.expected));
    }

    // The pixels after a dropped one carry the values of their own place in the walk.
    auto buffers = Buffers();
    DrawGouraudLine(*buffers, End(900, 0, 0, 0), End(895, 10, 10, 250));
    EXPECT_EQ(buffers->depth[1 * FRAME_WIDTH + 899], 256);
    EXPECT_EQ(buffers->pixels[9 * FRAME_WIDTH + 895], 225u << 16);
}

// A map that holds exactly its 512 x 512 texels, so that the sanitizer build sees a read past either end.
struct MarkedMap {
    std::vector<std::uint32_t> texels = std::vector<std::uint32_t>(512 * 512);
    MarkedMap()
    {
        for (int v = 0; v < 512; ++v)
            for (int u = 0; u < 512; ++u)
                texels[v * 512 + u] = Texel(u, v);
    }
    // The top byte is set, to show that it is copied.
    static std::uint32_t Texel(int u, int v) { return 0xC0000000u | static_cast<std::uint32_t>(v) << 12 | u; }
};

TexturedLineEnd TexEnd(int x, int y, int u, int v, int z = 100)
{
    return MakeTexturedLineEnd({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)},
                               static_cast<std::int16_t>(z), static_cast<std::int16_t>(u),
                               static_cast<std::int16_t>(v));
}

TEST(DepthLine, TexturedPixelsAreTheTruncatedTexelsWithTheirTopByte)
{
    const MarkedMap map;
    auto buffers = Buffers();
    // u 10 -> 12 over four pixels: 10, 10.5, 11, 11.5; v 5 -> 3: 5, 4.5, 4, 3.5.
    DrawTexturedLine(*buffers, TexEnd(20, 7, 12, 3), TexEnd(16, 7, 10, 5, 500), map.texels.data());
    const std::pair<int, int> texels[] = {{10, 5}, {10, 4}, {11, 4}, {11, 3}};
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(buffers->pixels[7 * FRAME_WIDTH + 16 + j],
                  MarkedMap::Texel(texels[j].first, texels[j].second))
            << "pixel " << j;
        EXPECT_EQ(buffers->depth[7 * FRAME_WIDTH + 16 + j], 500 * 256 - j * 25600);
    }
    EXPECT_EQ(DrawnCells(*buffers).size(), 4u);

    // The map's corners are inside it.
    auto corners = Buffers();
    DrawTexturedLine(*corners, TexEnd(0, 0, 0, 0), TexEnd(0, 2, 511, 511), map.texels.data());
    EXPECT_EQ(corners->pixels[0], MarkedMap::Texel(0, 0));
    EXPECT_EQ(corners->pixels[FRAME_WIDTH], MarkedMap::Texel(255, 255)); // 511 * 256 / 2 = 65408: 255.5
}

TEST(DepthLine, TexturedLineWithACoordinateOffTheMapDrawsNothing)
{
    const MarkedMap map;
    constexpr int NAN_COORD = -32768; // a NaN or huge normal's light-map coordinate
    struct Case {
        const char* name;
        int u0, v0, u1, v1;
    };
    const Case cases[] = {
        {"u of 512", 0, 0, 512, 10},
        {"v of 512", 0, 512, 10, 0},
        {"u of -1", -1, 0, 10, 10},
        {"v of -1", 10, 10, 0, -1},
        {"NaN normal", NAN_COORD, NAN_COORD, 255, 255},
        {"largest coordinate", 32767, 0, 0, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool swapped : {false, true}) {
            auto buffers = Buffers();
            TexturedLineEnd a = TexEnd(100, 100, c.u0, c.v0), b = TexEnd(300, 160, c.u1, c.v1);
            if (swapped)
                std::swap(a, b);
            DrawTexturedLine(*buffers, a, b, map.texels.data());
            EXPECT_TRUE(DrawnCells(*buffers).empty());
        }
    }
}

// Random endpoints near the frame's edges, many on column 900 and row 600, with random attributes.
std::vector<std::pair<GouraudLineEnd, GouraudLineEnd>> RandomLines(unsigned seed, int count)
{
    std::mt19937 gen(seed);
    const auto coordinate = [&](int limit) {
        switch (gen() % 4) {
        case 0:
            return static_cast<int>(gen() % 12) - 2;
        case 1:
            return limit - static_cast<int>(gen() % 12) + 2;
        default:
            return static_cast<int>(gen() % (limit + 1));
        }
    };
    std::vector<std::pair<GouraudLineEnd, GouraudLineEnd>> lines;
    for (int i = 0; i < count; ++i) {
        GouraudLineEnd ends[2];
        for (GouraudLineEnd& e : ends) {
            // Short lines as often as long ones; depths from few values, so that equal depths meet.
            e = End(coordinate(FRAME_WIDTH), coordinate(FRAME_HEIGHT),
                    static_cast<int>(gen() % 8) * 1000 - 4000, static_cast<int>(gen() % 256),
                    static_cast<int>(gen() % 256), static_cast<int>(gen() % 256));
        }
        if (gen() % 2) {
            ends[1].p.x = static_cast<std::int16_t>(
                std::clamp(ends[0].p.x + static_cast<int>(gen() % 21) - 10, -1, 901));
            ends[1].p.y = static_cast<std::int16_t>(
                std::clamp(ends[0].p.y + static_cast<int>(gen() % 21) - 10, -1, 601));
        }
        lines.push_back({ends[0], ends[1]});
    }
    return lines;
}

// The walk as the table states it, class by class, one pixel at a time; pixels off the frame are skipped.
// colour(value) gives a passing pixel's colour from its attributes (value[0] the depth).
template <int N, class Colour>
void ReferenceLine(FrameBuffers& b, const VertexIn<N>& p, const VertexIn<N>& q, Colour colour)
{
    const auto off = [](ScreenPoint s) { return s.x < 0 || s.y < 0 || s.x > 900 || s.y > 600; };
    if (off(p.p) || off(q.p))
        return;
    const int dx = q.p.x - p.p.x, dy = q.p.y - p.p.y;
    const bool byRow = dx == 0 || (dy != 0 && std::abs(dx) < std::abs(dy));
    const bool qStarts = byRow ? q.p.y < p.p.y : q.p.x < p.p.x;
    const VertexIn<N>& s = qStarts ? q : p;
    const VertexIn<N>& e = qStarts ? p : q;
    const int n = byRow ? std::abs(dy) : std::abs(dx);
    for (int j = 0; j < n; ++j) {
        int x, y;
        if (dx == 0) {
            x = s.p.x, y = s.p.y + j;
        } else if (dy == 0) {
            x = s.p.x + j, y = s.p.y;
        } else if (std::abs(dx) == std::abs(dy)) {
            x = s.p.x + j, y = e.p.y > s.p.y ? s.p.y + j : s.p.y - j;
        } else if (byRow) {
            x = (s.p.x * 256 + j * (((e.p.x - s.p.x) * 256) / n)) >> 8, y = s.p.y + j;
        } else {
            x = s.p.x + j, y = (s.p.y * 256 + j * (((e.p.y - s.p.y) * 256) / n)) >> 8;
        }
        int value[N];
        for (int i = 0; i < N; ++i)
            value[i] = s.a[i] * 256 + j * (((e.a[i] - s.a[i]) * 256) / n);
        if (x >= 900 || y >= 600)
            continue;
        if (value[0] < b.depth[y * 900 + x]) {
            b.depth[y * 900 + x] = value[0];
            b.pixels[y * 900 + x] = colour(value);
        }
    }
}

void ReferenceGouraudLine(FrameBuffers& b, const GouraudLineEnd& p, const GouraudLineEnd& q)
{
    ReferenceLine(b, p, q, [](const int* value) {
        return static_cast<std::uint32_t>(value[3] >> 8 << 16 | value[2] >> 8 << 8 | value[1] >> 8);
    });
}

TEST(DepthLine, ManyLinesEqualTheTablesWalkAndAnyBandsEqualOneCall)
{
    const auto lines = RandomLines(8, 3000);
    auto expected = Buffers();
    auto whole = Buffers();
    for (const auto& [a, b] : lines) {
        ReferenceGouraudLine(*expected, a, b);
        DrawGouraudLine(*whole, a, b);
    }
    EXPECT_TRUE(test::SameFrame(*whole, *expected));
    EXPECT_GT(DrawnCells(*whole).size(), 100000u);

    // Bands of odd heights, also bands reaching past the frame and empty ones, drawn last band first.
    std::vector<RowRange> bands = {{-50, 1}, {1, 1}};
    for (int first = 1, height = 1; first < FRAME_HEIGHT; first += height, height = (height + 6) % 41 | 1)
        bands.push_back({first, first + height});
    bands.back().end = 700;
    auto banded = Buffers();
    for (auto band = bands.rbegin(); band != bands.rend(); ++band)
        for (const auto& [a, b] : lines)
            DrawGouraudLine(*banded, a, b, *band);
    EXPECT_TRUE(test::SameFrame(*banded, *whole));
    DrawnCells(*banded);
}

// The textured kind through the same walk: random lines (the Gouraud ones' ends and depths), their texture
// coordinates mostly inside the map and now and then just outside it, which refuses the whole line.
TEST(DepthLine, ManyTexturedLinesEqualTheTablesWalk)
{
    const MarkedMap map;
    std::mt19937 gen(12);
    const auto coordinate = [&] {
        return gen() % 16 == 0 ? static_cast<int>(gen() % 2) * 513 - 1 : static_cast<int>(gen() % 512);
    };
    auto expected = Buffers();
    auto drawn = Buffers();
    int refused = 0;
    for (const auto& [g0, g1] : RandomLines(9, 3000)) {
        const TexturedLineEnd a = TexEnd(g0.p.x, g0.p.y, coordinate(), coordinate(), g0.a[0]);
        const TexturedLineEnd b = TexEnd(g1.p.x, g1.p.y, coordinate(), coordinate(), g1.a[0]);
        const bool inMap = std::all_of(a.a + 1, a.a + 3, [](int c) { return c >= 0 && c < 512; }) &&
                           std::all_of(b.a + 1, b.a + 3, [](int c) { return c >= 0 && c < 512; });
        refused += inMap ? 0 : 1;
        if (inMap)
            ReferenceLine(*expected, a, b, [&](const int* value) {
                return map.texels[(value[2] >> 8) * 512 + (value[1] >> 8)];
            });
        DrawTexturedLine(*drawn, a, b, map.texels.data());
    }
    EXPECT_GT(refused, 100);
    EXPECT_TRUE(test::SameFrame(*drawn, *expected));
    EXPECT_GT(DrawnCells(*drawn).size(), 100000u);
}

} // namespace
} // namespace quorvex
