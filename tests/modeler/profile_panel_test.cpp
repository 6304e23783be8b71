// The profile panel: random nodes, markers with their ids, handle lines, the sampled segments, picking.
#include "modeler/profile_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

#include "raster/draw_line.h"

namespace quorvex {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// Holds a bare panel and state, without the redraw of the shared fixture, so that a test can call
// one drawing step alone on pixels it has filled itself.
struct PanelTest : testing::Test {
    std::unique_ptr<ProfilePanel> panel = std::make_unique<ProfilePanel>();
    ModelerState modeler;

    // Pixels are stored row by row, so (x, y) is y * PROFILE_PANEL_SIZE + x. The coordinates must
    // lie on the panel.
    std::uint32_t At(int x, int y) const { return panel->pixels[y * PROFILE_PANEL_SIZE + x]; }

    // Collects every pixel equal to the value in all 32 bits, id byte included. Comparing the
    // whole set catches stray pixels as well as absent ones.
    PixelSet Holding(std::uint32_t value) const
    {
        PixelSet s;
        for (int y = 0; y < PROFILE_PANEL_SIZE; ++y)
            for (int x = 0; x < PROFILE_PANEL_SIZE; ++x)
                if (At(x, y) == value)
                    s.insert({x, y});
        return s;
    }

    // Fills from node 0 on and leaves the nodes after the list as they were. The list must not be
    // longer than the node array.
    void SetNodes(std::initializer_list<ProfileNode> nodes)
    {
        std::copy(nodes.begin(), nodes.end(), modeler.profileNodes.begin());
    }
};

// All four bounds are inclusive: Square(95, 198, 99, 202) is 5 by 5, 25 pixels.
PixelSet Square(int left, int top, int right, int bottom)
{
    PixelSet s;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            s.insert({x, y});
    return s;
}

TEST_F(PanelTest, RandomNodesDrawXThenYForEachNodeInOrder)
{
    // From state 0 the generator's states are 0x1249, 0x3492, 0x58DB, 0x7D64: (399 * state) >> 16.
    RandomGenerator random;
    RandomizeProfileNodes(modeler, random);
    EXPECT_EQ(modeler.profileNodes[0].x, 28);
    EXPECT_EQ(modeler.profileNodes[0].y, 81);
    EXPECT_EQ(modeler.profileNodes[1].x, 138);
    EXPECT_EQ(modeler.profileNodes[1].y, 195);
    // The axis nodes keep their fixed start.
    EXPECT_EQ(modeler.axisNodes[0].x, 15);
    EXPECT_EQ(modeler.axisNodes[1].y, 30);

    std::uint16_t largest = 0;
    // The counter is wider than the generator's 16-bit state; a 16-bit one would wrap and never
    // reach 65536.
    for (std::uint32_t seed = 0; seed < 65536; seed += 7) {
        random.state = static_cast<std::uint16_t>(seed);
        RandomizeProfileNodes(modeler, random);
        for (const ProfileNode& node : modeler.profileNodes)
            largest = std::max({largest, node.x, node.y});
    }
    // The largest state gives (399 * 65535) >> 16 = 398, so equality shows both that the bound
    // holds and that it is reached. Column and row 399 are never drawn at random.
    EXPECT_EQ(largest, 398);
}

TEST_F(PanelTest, MarkerIsTheClampedSquareLeftOfTheNodeWithItsIdInTheTopByte)
{
    struct Case {
        const char* name;
        ProfileNode node;
        std::uint8_t id;
        std::uint32_t colour;
        PixelSet square;
    };
    // The node is clamped to 5 .. 395 on both axes, then the square covers x - 5 .. x - 1 and y -
    // 2 .. y + 2. The id is the top byte, over red for profile nodes and cyan for axis nodes.
    const Case cases[] = {
        {"inside: the node's own pixel is not covered", {100, 200}, 7, 0x07FF0000u, Square(95, 198, 99, 202)},
        {"at (0, 0): clamped to (5, 5)", {0, 0}, 0, 0x00FF0000u, Square(0, 3, 4, 7)},
        {"at (399, 399): clamped to (395, 395)", {399, 399}, 11, 0x0BFF0000u, Square(390, 393, 394, 397)},
        {"x of 2 is clamped over the node's pixel", {2, 100}, 3, 0x03FF0000u, Square(0, 98, 4, 102)},
        {"axis node 253 is cyan", {15, 15}, 253, 0xFD00FFFFu, Square(10, 13, 14, 17)},
        {"axis node 254", {30, 30}, 254, 0xFE00FFFFu, Square(25, 28, 29, 32)},
        {"past the panel", {5000, 1000}, 5, 0x05FF0000u, Square(390, 393, 394, 397)},
        {"32768 and up are negative as 16-bit values", {40000, 65535}, 5, 0x05FF0000u, Square(0, 3, 4, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->pixels.fill(PANEL_BACKGROUND);
        DrawNodeMarker(*panel, c.node, c.id);
        EXPECT_EQ(Holding(c.colour), c.square);
        // The panel has 400 * 400 = 160000 pixels, and just the 25 of the marker may have changed.
        EXPECT_EQ(Holding(PANEL_BACKGROUND).size(), 160000u - 25u);
    }
}

TEST_F(PanelTest, SegmentSamplesStartAfterTheFirstNodeAndEndOnTheLast)
{
    panel->pixels.fill(PANEL_BACKGROUND);
    SampleProfileSegment(modeler, *panel, {100, 100, 0}, {100, 300, 0}, {300, 300, 0}, {300, 100, 0});
    // Sample i lies at t = (i + 1) / 16, so index 7 is the middle of the curve and index 15 its
    // last node.
    ASSERT_EQ(modeler.profilePointCount, 16u);
    // t = 1/2: weights 1/8, 3/8, 3/8, 1/8.
    EXPECT_EQ(modeler.profilePoints[7].x, 200.0f);
    EXPECT_EQ(modeler.profilePoints[7].y, 250.0f);
    EXPECT_EQ(modeler.profilePoints[15].x, 300.0f);
    EXPECT_EQ(modeler.profilePoints[15].y, 100.0f);
    EXPECT_EQ(modeler.profilePoints[15].z, 0.0f);
    // t = 1/16: weights 3375, 675, 45 and 1 over 4096, so (100 + 200 * 46/4096, 100 + 200 * 720/4096).
    EXPECT_NEAR(modeler.profilePoints[0].x, 102.24609f, 1e-4f);
    EXPECT_NEAR(modeler.profilePoints[0].y, 135.15625f, 1e-4f);
    EXPECT_EQ(At(200, 250), CURVE_COLOUR);
    EXPECT_EQ(At(300, 100), CURVE_COLOUR);
    EXPECT_EQ(At(102, 135), CURVE_COLOUR);
    EXPECT_EQ(At(100, 100), PANEL_BACKGROUND); // t = 0 is not sampled
    // One pixel per sample: the samples are not joined by lines.
    EXPECT_EQ(Holding(CURVE_COLOUR).size(), 16u);

    // Four equal control points: every sample is that point exactly.
    SampleProfileSegment(modeler, *panel, {123, 321, 0}, {123, 321, 0}, {123, 321, 0}, {123, 321, 0});
    // A second call appends to the list instead of starting it again, so its samples are 16 to 31.
    ASSERT_EQ(modeler.profilePointCount, 32u);
    for (std::uint32_t i = 16; i < 32; ++i) {
        EXPECT_EQ(modeler.profilePoints[i].x, 123.0f);
        EXPECT_EQ(modeler.profilePoints[i].y, 321.0f);
    }
}

TEST_F(PanelTest, SamplesOffThePanelAndPastTheListAreDropped)
{
    panel->pixels.fill(PANEL_BACKGROUND);
    const auto before = panel->pixels;
    // Five segments offer 80 samples, but the list takes 48. The third call fills it, and the last
    // two must leave the count and the points alone.
    for (int segment = 0; segment < 5; ++segment)
        SampleProfileSegment(modeler, *panel, {500, 500, 0}, {-300, 900, 0}, {32267, 0, 0},
                             {32267, 32537, 0});
    EXPECT_EQ(modeler.profilePointCount, 48u);
    // The third segment's sample at t = 1, which is its last node. It is kept although it lies off
    // the panel: dropping the pixel does not drop the point.
    EXPECT_EQ(modeler.profilePoints[47].x, 32267.0f);
    EXPECT_EQ(panel->pixels, before);
}

TEST_F(PanelTest, RedrawDrawsHandlesBetweenEachSegmentsOuterPairs)
{
    SetNodes({{100, 100}, {200, 100}, {200, 200}, {300, 200}});
    // The other two segments collapse onto one far corner, so that their markers and samples stay
    // clear of the pixels checked below.
    std::fill(modeler.profileNodes.begin() + 4, modeler.profileNodes.end(), ProfileNode{350, 350});
    RedrawProfilePanel(modeler, *panel);
    EXPECT_EQ(At(150, 100), LINE_COLOUR); // P0 to P1
    EXPECT_EQ(At(250, 200), LINE_COLOUR); // P2 to P3
    EXPECT_EQ(At(200, 120), PANEL_BACKGROUND) << "P1 and P2 are not joined";
    // Node 1's marker covers x 195 .. 199 and y 98 .. 102, and so crosses the handle line at y =
    // 100.
    EXPECT_EQ(At(197, 100), 0x01FF0000u) << "markers are drawn over the lines";
    EXPECT_EQ(At(200, 150), CURVE_COLOUR) << "the sample at t = 1/2";
    EXPECT_EQ(At(15, 15), LINE_COLOUR) << "the axis line, over the markers";
    // This pixel and the next are in the axis markers but off the diagonal from (15, 15) to (30,
    // 30), so the axis line leaves them cyan.
    EXPECT_EQ(At(12, 15), 0xFD00FFFFu);
    EXPECT_EQ(At(25, 32), 0xFE00FFFFu);
    EXPECT_EQ(At(120, 300), PANEL_BACKGROUND);
}

TEST_F(PanelTest, RedrawPutsTheSamplesLastAndRefillsThePointsAndTheAxis)
{
    // Node 0's first sample, at t = 1/16 (99.3, 50), lands on node 0's own marker.
    SetNodes({{100, 50}, {96, 50}, {96, 50}, {96, 50}});
    std::fill(modeler.profileNodes.begin() + 4, modeler.profileNodes.end(), ProfileNode{300, 300});
    // A redraw that appended without resetting the count would keep 17 stale points at the front,
    // and the indices checked below would be off.
    modeler.profilePointCount = 17; // whatever the last redraw left
    RedrawProfilePanel(modeler, *panel);
    EXPECT_EQ(At(99, 50), CURVE_COLOUR);
    EXPECT_EQ(At(99, 49), 0x00FF0000u);
    // Node 0's marker covers x 95 .. 99 and node 3's x 91 .. 95. They share column 95, where the
    // higher id, drawn later, wins.
    EXPECT_EQ(At(95, 52), 0x03FF0000u) << "the later of two overlapping markers";
    EXPECT_EQ(At(297, 300), 0x0BFF0000u);
    EXPECT_EQ(At(300, 300), CURVE_COLOUR);
    EXPECT_EQ(modeler.profilePointCount, 48u);
    EXPECT_EQ(modeler.profilePoints[47].x, 300.0f);
    EXPECT_EQ(modeler.profilePoints[47].y, 300.0f);
    EXPECT_EQ(modeler.profilePoints[15].x, 96.0f);
    EXPECT_EQ(modeler.axisStart.x, 15.0f);
    EXPECT_EQ(modeler.axisStart.y, 15.0f);
    EXPECT_EQ(modeler.axisEnd.x, 30.0f);
    EXPECT_EQ(modeler.axisEnd.z, 0.0f);

    // Axis node 254 on 253: a one-pixel axis line, and the axis vector is 0.
    modeler.axisNodes[1] = modeler.axisNodes[0];
    // The node change reaches axisStart and axisEnd through a redraw, so a second one is needed
    // here.
    RedrawProfilePanel(modeler, *panel);
    EXPECT_EQ(Holding(LINE_COLOUR), (PixelSet{{15, 15}}));
    EXPECT_EQ(modeler.axisStart.x, modeler.axisEnd.x);
    EXPECT_EQ(modeler.axisStart.y, modeler.axisEnd.y);
}

TEST_F(PanelTest, NodesFarPastThePanelDrawOnlyOnIt)
{
    RandomGenerator random;
    RandomizeProfileNodes(modeler, random);
    // Node 3 ends the first segment, so sample 15 falls exactly on it and must keep the full
    // coordinate although no such pixel exists.
    modeler.profileNodes[3] = {32267, 32537};
    modeler.profileNodes[4] = {65535, 0};
    modeler.axisNodes[1] = {65535, 65535};
    RedrawProfilePanel(modeler, *panel);
    EXPECT_EQ(modeler.profilePointCount, 48u);
    EXPECT_EQ(modeler.profilePoints[15].x, 32267.0f);
    // The axis end keeps 65535 as an unsigned value, whereas the marker reads the same node as -1
    // and clamps it to 5.
    EXPECT_EQ(modeler.axisEnd.x, 65535.0f);
}

TEST(ProfileNodePick, OnlyAMarkersExactPixelNamesANode)
{
    // A pixel names a node when its id is 0 .. 11 with red or 253 .. 254 with cyan. The rows also
    // try the ids just outside those ranges, the two colours exchanged, and a red that is off by
    // one.
    const struct {
        std::uint32_t pixel;
        int node; // -1: none
    } cases[] = {
        {0x00FF0000u, 0},  {0x0BFF0000u, 11},      {0xFD00FFFFu, 253}, {0xFE00FFFFu, 254}, {0x0CFF0000u, -1},
        {0xFC00FFFFu, -1}, {0xFFFF0000u, -1},      {0xFDFF0000u, -1}, // id and colour disagree
        {0x0500FFFFu, -1}, {PANEL_BACKGROUND, -1}, {LINE_COLOUR, -1},  {CURVE_COLOUR, -1}, {0x00FF0001u, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixel);
        const std::optional<std::uint8_t> node = NodeOfPixel(c.pixel);
        // An empty result becomes -1, which no id can be, so one integer comparison covers both
        // outcomes.
        EXPECT_EQ(node ? int{*node} : -1, c.node);
    }
}

TEST(ProfileNodePick, PlacingANodeByIdTouchesThatNodeOnly)
{
    ModelerState modeler;
    PlaceProfileNode(modeler, 11, {7, 8});
    PlaceProfileNode(modeler, 254, {9, 10});
    // Ids 12 and 255 lie just past the profile and axis nodes and must be ignored, or the write
    // would land outside the arrays.
    PlaceProfileNode(modeler, 12, {1, 1});
    PlaceProfileNode(modeler, 255, {1, 1});
    EXPECT_EQ(modeler.profileNodes[11].x, 7);
    EXPECT_EQ(modeler.profileNodes[11].y, 8);
    EXPECT_EQ(modeler.axisNodes[1].x, 9);
    EXPECT_EQ(modeler.axisNodes[0].x, 15);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(modeler.profileNodes[i].x, 0);
}

} // namespace
} // namespace quorvex
