// Tests of one frame: clears, rotation and projection, the body offset, the point and simple-line
// modes, and the selection rectangle.
#include "pipeline/render_frame.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "raster/draw_line.h"

namespace quorvex {
namespace {

using Pixel = std::pair<int, int>; // (x, y)
using PixelSet = std::set<Pixel>;
using Frame = std::array<std::uint32_t, FRAME_PIXELS>;

// Colour the node tests expect for a plotted corner. Drawn(WHITE) also fails on a pixel that is
// neither white nor 0.
constexpr std::uint32_t WHITE = 0xFFFFFFFFu;
// Filler for memory a frame has not written yet. It differs from 0 and from both depth clear
// values, so a place that a clear missed still shows it.
constexpr std::uint32_t STALE = 0x5A5A5A5Au;

// Position in frame pixels. It is kept in floats so that cases can place a corner exactly halfway
// between two pixels.
struct ScreenXY {
    float x, y;
};

// Ends of an expected line in whole pixels, after rounding, in the order they go to DrawLine.
struct Line {
    int x0, y0, x1, y1;
};

// Reports the first differing pixel instead of one failure for each. The failure is not fatal, so
// the remaining cases still run. With a width of 900, index 9020 is reported as (20, 10).
void ExpectSameFrame(const Frame& actual, const Frame& expected)
{
    const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin());
    if (a != actual.end()) {
        const auto i = a - actual.begin();
        ADD_FAILURE() << "first difference at (" << i % FRAME_WIDTH << ", " << i / FRAME_WIDTH
                      << "): " << std::hex << *a << " instead of " << *e;
    }
}

// GoogleTest builds a new fixture for each TEST_F, so nothing passes from one test to the next.
// The cases looped over inside one test do share the model, view and buffers, and must set again
// whatever the previous case changed.
class RenderFrameTest : public testing::Test {
protected:
    std::unique_ptr<ModelStore> model = std::make_unique<ModelStore>();
    std::unique_ptr<MapSet> maps = std::make_unique<MapSet>();
    std::unique_ptr<FrameBuffers> buffers = std::make_unique<FrameBuffers>();
    FrameView view;

    RenderFrameTest()
    {
        view.scale = 1.0f; // with no rotation a model point (x - 450, y - 300, 0) lands on (x, y)
        buffers->pixels.fill(STALE);
        buffers->gap.fill(STALE);
        buffers->depth.fill(static_cast<std::int32_t>(STALE));
    }

    // Undoes the projection for scale 1 without rotation: x = 10 is stored as -440 and lands on 10
    // again. Halves survive exactly (0.5 becomes -449.5 and back), which the rounding cases depend
    // on. The old faces stay, and may index past a shorter vertex list, so call SetFaces before
    // rendering.
    void SetScreenVertices(const std::vector<ScreenXY>& points)
    {
        ResizeModel(*model, static_cast<std::uint32_t>(points.size()), model->faceCount);
        for (std::size_t i = 0; i < points.size(); ++i)
            model->vertices[i] = {points[i].x - PROJECTION_OFFSET_X, points[i].y - PROJECTION_OFFSET_Y, 0.0f};
    }

    void SetFaces(const std::vector<Face>& faces)
    {
        // ResizeModel takes both counts, so the current vertex count is passed back to keep it. An
        // empty list leaves a model without faces.
        ResizeModel(*model, model->vertexCount, static_cast<std::uint32_t>(faces.size()));
        std::copy(faces.begin(), faces.end(), model->faces.begin());
    }

    void Render() { RenderFrame(view, *model, *maps, *buffers); }

    // The pixels of the given colour; every other pixel must be 0, and the depth buffer and the gap
    // after the frame must be untouched.
    PixelSet Drawn(std::uint32_t colour) const
    {
        PixelSet drawn;
        for (int i = 0; i < FRAME_PIXELS; ++i) {
            // Pixels outside the wanted colour must be 0, so the target has to be cleared
            // beforehand, by Render or by hand. Leftover STALE pixels would each be a failure.
            if (buffers->pixels[i] == colour)
                drawn.insert({i % FRAME_WIDTH, i / FRAME_WIDTH});
            else
                EXPECT_EQ(buffers->pixels[i], 0u)
                    << "at (" << i % FRAME_WIDTH << ", " << i / FRAME_WIDTH << ")";
        }
        // The gap still holds the constructor's STALE unless something wrote beyond the end of the
        // frame's pixels. A test that refills the gap would defeat this check.
        EXPECT_TRUE(std::all_of(buffers->gap.begin(), buffers->gap.end(),
                                [](std::uint32_t v) { return v == STALE; }));
        return drawn;
    }
};

TEST_F(RenderFrameTest, EmptyFaceListGivesAClearedFrame)
{
    // The vertices are well inside the frame but no face uses them, so a mode that plotted
    // vertices directly would show up here.
    SetScreenVertices({{10, 10}, {20, 20}, {30, 10}});
    SetFaces({});
    for (RenderMode mode : {ModeNodes, ModeSimpleLine}) {
        SCOPED_TRACE(ModeName(mode));
        view.renderMode = mode;
        // Needed for each mode: the frame left by the previous pass is already 0 and would hide a
        // missing clear.
        buffers->pixels.fill(STALE);
        Render();
        EXPECT_TRUE(Drawn(WHITE).empty());
    }
}

TEST_F(RenderFrameTest, EmptyFaceListWithTrailsGivesOneFadePass)
{
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 generator(11);
    for (std::uint32_t& p : buffers->pixels)
        p = static_cast<std::uint32_t>(generator());
    // The copy must be taken before Render, which changes the pixels in place. At 900 by 600 the
    // pixels alone take 2,160,000 bytes, so this second set lives on the heap.
    auto expected = std::make_unique<FrameBuffers>();
    expected->pixels = buffers->pixels;
    FadeFrameReference(expected->pixels.data(), 1);
    view.fadeTrails = true;
    view.renderMode = ModeNodes;
    Render();
    ExpectSameFrame(buffers->pixels, expected->pixels);
}

TEST_F(RenderFrameTest, DepthIsClearedWithTheValueOfTheMode)
{
    EXPECT_EQ(std::bit_cast<float>(DEPTH_CLEAR_FLOAT_BITS), 6000.1f);
    // Alternating with the float mode shows that every frame clears with its own mode's value.
    for (int m = 0; m < RENDER_MODE_COUNT; ++m) {
        for (RenderMode mode : {static_cast<RenderMode>(m), ModeFlatFloatDepth}) {
            SCOPED_TRACE(ModeName(mode));
            view.renderMode = mode;
            // Without this refill, a frame that skipped its depth clear could pass on the value
            // left by an earlier frame.
            buffers->depth.fill(static_cast<std::int32_t>(STALE));
            Render();
            // The depth buffer holds integers, so the float mode is compared by bit pattern:
            // 0x45BB80CD is 6000.1f.
            const std::int32_t expected =
                mode == ModeFlatFloatDepth ? static_cast<std::int32_t>(0x45BB80CDu) : 0x13880000;
            EXPECT_TRUE(std::all_of(buffers->depth.begin(), buffers->depth.end(),
                                    [&](std::int32_t d) { return d == expected; }));
        }
    }
}

TEST_F(RenderFrameTest, RotatesByBothAnglesThenScalesAndOffsets)
{
    struct Case {
        const char* name;
        // Angles count 256 to the full turn, so 64 is a quarter turn.
        std::int32_t rotationY, rotationX;
        float scale;
        Float3 vertex, normal, projected, rotatedNormal;
        // Zero demands exact equality. Near 1100 neighbouring floats lie about 0.00012 apart, so
        // 1e-4 still demands the exact z there, while x near 450 may be off by a few float steps.
        float tolerance;
    };
    // A vertex is rotated, scaled and then offset by (450, 300, 1000): (1, 2, 3) at scale 2 gives
    // (452, 304, 1006). A normal is only rotated, so it keeps its length whatever the scale.
    const Case cases[] = {
        {"no rotation", 0, 0, 2, {1, 2, 3}, {0.6f, 0, 0.8f}, {452, 304, 1006}, {0.6f, 0, 0.8f}, 0},
        // rotationY turns x towards z; rotationX turns y towards -z.
        {"quarter turn about y", 64, 0, 100, {1, 0, 0}, {1, 0, 0}, {450, 300, 1100}, {0, 0, 1}, 1e-4f},
        {"quarter turn about x", 0, 64, 100, {0, 1, 0}, {0, 1, 0}, {450, 300, 900}, {0, 0, -1}, 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.rotationY = c.rotationY;
        view.rotationX = c.rotationX;
        view.scale = c.scale;
        // Growing to two and shrinking to one leaves slot 1 in storage but past the count, where a
        // transform that ran one vertex too far would overwrite the 7.
        ResizeModel(*model, 2, 0);
        ResizeModel(*model, 1, 0);
        model->vertices[0] = c.vertex;
        model->vertexNormals[0] = c.normal;
        model->transformedVertices[1] = {7, 8, 9}; // past the count: left alone
        Render();
        const Float3& p = model->transformedVertices[0];
        const Float3& n = model->transformedNormals[0];
        EXPECT_NEAR(p.x, c.projected.x, c.tolerance);
        EXPECT_NEAR(p.y, c.projected.y, c.tolerance);
        EXPECT_NEAR(p.z, c.projected.z, c.tolerance);
        EXPECT_NEAR(n.x, c.rotatedNormal.x, c.tolerance);
        EXPECT_NEAR(n.y, c.rotatedNormal.y, c.tolerance);
        EXPECT_NEAR(n.z, c.rotatedNormal.z, c.tolerance);
        EXPECT_EQ(model->transformedVertices[1].x, 7);
    }
}

TEST_F(RenderFrameTest, BodyOffsetMovesOnlyTheSelectedBodysVerticesAfterScaling)
{
    view.scale = 2.0f; // the offset is in frame pixels: it is not scaled
    view.renderMode = ModeNodes;
    view.dragOffset[0] = 5;
    view.dragOffset[1] = -7;
    view.dragOffset[2] = 3;
    // Bodies are runs of 256 vertices: 0..255, 256..511 and 512..767. The last 32 vertices lie
    // beyond the three selected bodies and must stay put in every pass.
    ResizeModel(*model, 800, 0);
    std::fill_n(model->vertices.begin(), 800, Float3{0, 0, 0});
    for (std::uint8_t body = 0; body < 3; ++body) {
        SCOPED_TRACE(static_cast<int>(body));
        view.selectedBody = body;
        const std::uint32_t first = 256 * body;
        // The nearest vertex outside the body: 255 for body 1 and 511 for body 2. Body 0 has none
        // before it, so the one just after it, 256, is used.
        const std::uint32_t outside = body == 0 ? 256 : first - 1;
        // Each face repeats a single vertex, so it plots one pixel: one shows the moved position,
        // the other the unmoved one.
        SetFaces({{{first, first, first}}, {{outside, outside, outside}}});
        Render();
        for (std::size_t i = 0; i < 800; ++i) {
            const bool moved = i >= first && i < first + 256u;
            const Float3& v = model->transformedVertices[i];
            // A vertex at the origin gives (450, 300, 1000), or (455, 293, 1003) with the offset.
            // Had the offset been scaled by 2 as well, x would be 460. FAIL leaves the test at the
            // first wrong vertex, so one mistake does not print hundreds of messages.
            if (v.x != (moved ? 455 : 450) || v.y != (moved ? 293 : 300) || v.z != (moved ? 1003 : 1000))
                FAIL() << "vertex " << i << " is (" << v.x << ", " << v.y << ", " << v.z << ")";
        }
        EXPECT_EQ(Drawn(WHITE), (PixelSet{{455, 293}, {450, 300}}));
    }
}

struct FaceCase {
    const char* name;
    std::vector<ScreenXY> vertices;
    std::vector<Face> faces;
};

// Corners are taken in face order, and the first one off the frame ends that face but not the
// next. Column 0 and row 0 count as off in this mode, unlike in the simple-line mode.
TEST_F(RenderFrameTest, NodesPlotCornersUntilTheFirstOffTheFrame)
{
    struct Case {
        FaceCase scene;
        PixelSet expected;
    };
    const std::vector<Case> cases = {
        {{"all three corners", {{10, 10}, {20, 30}, {899, 599}}, {{{0, 1, 2}}}},
         {{10, 10}, {20, 30}, {899, 599}}},
        {{"column 0 ends the face", {{10, 10}, {0, 50}, {30, 30}}, {{{0, 1, 2}}}}, {{10, 10}}},
        {{"row 0 ends the face", {{5, 5}, {6, 6}, {10, 0}}, {{{0, 1, 2}}}}, {{5, 5}, {6, 6}}},
        {{"corner 0 off plots nothing", {{-1, 10}, {20, 20}, {30, 30}}, {{{0, 1, 2}}}}, {}},
        {{"corners come back through another face",
          {{900, 10}, {20, 20}, {30, 30}},
          {{{0, 1, 2}}, {{1, 2, 1}}}},
         {{20, 20}, {30, 30}}},
        {{"column 900 and row 600 are off",
          {{900, 5}, {5, 600}, {899, 1}, {1, 599}},
          {{{0, 2, 3}}, {{1, 2, 3}}, {{2, 3, 2}}}},
         {{899, 1}, {1, 599}}},
        // 1.5 -> 2, 2.5 -> 2, 3.5 -> 4, 0.5 -> 0 (off), 598.5 -> 598, 899.5 -> 900 (off).
        {{"projected values round ties to even",
          {{1.5f, 2.5f}, {2.5f, 3.5f}, {0.5f, 5}, {898.5f, 598.5f}, {899.5f, 10}},
          {{{0, 1, 2}}, {{3, 4, 0}}}},
         {{2, 2}, {2, 4}, {898, 598}}},
        // 65636 would wrap to 100 in 16 bits; it becomes -32768 instead.
        {{"out of the 16-bit range is off the frame",
          {{65636, 10}, {10, 65636}, {20, 20}},
          {{{0, 2, 2}}, {{1, 2, 2}}}},
         {}},
    };
    view.renderMode = ModeNodes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene.name);
        SetScreenVertices(c.scene.vertices);
        SetFaces(c.scene.faces);
        Render();
        EXPECT_EQ(Drawn(WHITE), c.expected);
    }
}

// The expected frame is drawn with DrawLine itself, so this checks which lines are chosen and
// where their ends land, not how a line is rasterised.
TEST_F(RenderFrameTest, SimpleLinesDrawTheFirstEdgeWhenBothEndsAreInside)
{
    struct Case {
        FaceCase scene;
        std::vector<Line> expected;
    };
    const std::vector<Case> cases = {
        {{"only the first edge", {{10, 10}, {40, 20}, {30, 50}}, {{{0, 1, 2}}}}, {{10, 10, 40, 20}}},
        {{"corner 0 off", {{-1, 10}, {40, 20}, {30, 50}}, {{{0, 1, 2}}}}, {}},
        {{"corner 1 off", {{10, 10}, {40, 600}, {30, 50}}, {{{0, 1, 2}}}}, {}},
        {{"corner 2 never matters", {{10, 10}, {40, 20}, {5000, -5000}}, {{{0, 1, 2}}}}, {{10, 10, 40, 20}}},
        {{"the frame's edges are inside",
          {{0, 0}, {899, 599}, {899, 0}, {0, 599}},
          {{{0, 1, 2}}, {{2, 3, 0}}}},
         {{0, 0, 899, 599}, {899, 0, 0, 599}}},
        // 898.5 -> 898, 0.5 -> 0, 2.5 -> 2, 598.5 -> 598; 899.5 -> 900 is off.
        {{"ends round ties to even",
          {{898.5f, 0.5f}, {2.5f, 598.5f}, {899.5f, 5}},
          {{{0, 1, 2}}, {{2, 1, 0}}}},
         {{898, 0, 2, 598}}},
        // 65636 would wrap to 100 in 16 bits; it becomes -32768 instead.
        {{"out of the 16-bit range is off the frame",
          {{65636, 10}, {20, 20}, {10, 65636}},
          {{{0, 1, 2}}, {{1, 2, 0}}}},
         {}},
    };
    view.renderMode = ModeSimpleLine;
    auto expected = std::make_unique<FrameBuffers>();
    const DrawTarget expectedTarget = {expected->pixels.data(), FRAME_WIDTH, FRAME_HEIGHT};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene.name);
        SetScreenVertices(c.scene.vertices);
        SetFaces(c.scene.faces);
        Render();
        // The same buffer serves every case, so the previous case's lines must be wiped first.
        expected->pixels.fill(0);
        for (const Line& l : c.expected)
            DrawLine(expectedTarget, l.x0, l.y0, l.x1, l.y1);
        ExpectSameFrame(buffers->pixels, expected->pixels);
        // Guards against two blank frames comparing equal: if DrawLine drew nothing, the
        // comparison above would still pass. Drawn also checks the colours and the gap.
        EXPECT_EQ(Drawn(LINE_COLOUR).empty(), c.expected.empty());
    }
}

// The rectangle by the rules, cut to the frame: each horizontal side covers its row from the smaller
// to one short of the larger x (one pixel if they are equal), each vertical side every row between
// its ends.
PixelSet SelectionRectangle(std::int64_t minX, std::int64_t minY, std::int64_t maxX, std::int64_t maxY)
{
    PixelSet s;
    // Ranges include both ends and are cut before the loops start, so a side a billion pixels long
    // costs no more than the frame's width. A range wholly off the frame adds nothing.
    auto add = [&](std::int64_t xFirst, std::int64_t xLast, std::int64_t yFirst, std::int64_t yLast) {
        for (std::int64_t y = std::max<std::int64_t>(yFirst, 0); y <= std::min<std::int64_t>(yLast, 599); ++y)
            for (std::int64_t x = std::max<std::int64_t>(xFirst, 0); x <= std::min<std::int64_t>(xLast, 899);
                 ++x)
                s.insert({static_cast<int>(x), static_cast<int>(y)});
    };
    // The minimum can exceed the maximum, because the clamp limits each from one side. For 1000
    // and 897 the rows run over columns 897..999, of which 897..899 are on the frame.
    const std::int64_t left = std::min(minX, maxX), right = std::max(minX, maxX);
    for (std::int64_t y : {minY, maxY})
        add(left, left == right ? left : right - 1, y, y);
    // Each vertical side is three columns wide, growing to the right. With the largest x clamped
    // to 897 the last column is 899, the frame's last. A single point at (300, 200) therefore
    // gives three pixels, columns 300..302.
    for (std::int64_t x : {maxX, maxX + 1, maxX + 2, minX, minX + 1, minX + 2})
        add(x, x, std::min(minY, maxY), std::max(minY, maxY));
    return s;
}

TEST_F(RenderFrameTest, SelectionFrameOutlinesTheBodyAndNeverLeavesTheFrame)
{
    struct Case {
        const char* name;
        std::uint8_t body;
        std::vector<ScreenXY> points;        // the body's first vertices; the rest repeat the first
        // The minimum is only raised to 1, and the maximum only lowered to 897 or 597. A body
        // wholly to the right keeps minX 1000, and one wholly to the left keeps maxX -100.
        std::int64_t minX, minY, maxX, maxY; // after rounding and the clamp
    };
    const std::vector<Case> cases = {
        // 99.5 -> 100 and 200.5 -> 200 (ties to even), 50.2 -> 50, 80.7 -> 81.
        {"inside, rounded", 0, {{150, 60}, {99.5f, 50.2f}, {200.5f, 80.7f}}, 100, 50, 200, 81},
        {"clamped to 1..897 and 1..597", 1, {{-20, -30}, {950, 700}}, 1, 1, 897, 597},
        {"on the clamp limits", 2, {{1, 1}, {897, 597}}, 1, 1, 897, 597},
        {"one point", 0, {{300.2f, 200.4f}}, 300, 200, 300, 200},
        {"beyond the right edge", 1, {{1000, 200}, {1100, 300}}, 1000, 200, 897, 300},
        {"beyond the left edge", 1, {{-300, 200}, {-100, 300}}, 1, 200, -100, 300},
        {"beyond the top edge", 2, {{200, -300}, {300, -100}}, 200, 1, 300, -100},
        {"beyond the bottom edge", 2, {{200, 700}, {300, 800}}, 200, 700, 300, 597},
        {"far beyond right and bottom",
         0,
         {{1.0e9f, 1.0e9f}, {2.0e9f, 2.0e9f}},
         1000000000,
         1000000000,
         897,
         597},
        {"far beyond left and top",
         0,
         {{-2.0e9f, -2.0e9f}, {-1.0e9f, -1.0e9f}},
         1,
         1,
         -1000000000,
         -1000000000},
    };
    ResizeModel(*model, 768, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other bodies' vertices lie elsewhere and must not count.
        std::fill_n(model->transformedVertices.begin(), 768, Float3{450, 300, 1000});
        const std::size_t first = 256u * c.body;
        // All 256 vertices count towards the rectangle, so the unused ones repeat the first point.
        // Left at (450, 300), they would stretch it.
        std::fill_n(model->transformedVertices.begin() + first, 256,
                    Float3{c.points[0].x, c.points[0].y, 1000});
        for (std::size_t i = 0; i < c.points.size(); ++i)
            model->transformedVertices[first + i] = {c.points[i].x, c.points[i].y, 1000};
        // DrawSelectionFrame is called directly, without the clear that Render does, and Drawn
        // needs a background of 0. Going through Render would also replace the transformed
        // vertices set by hand above.
        buffers->pixels.fill(0);
        DrawSelectionFrame(*model, c.body, *buffers);
        EXPECT_EQ(Drawn(LINE_COLOUR), SelectionRectangle(c.minX, c.minY, c.maxX, c.maxY));
        // No frame is rendered in this test, so depth still holds the constructor's STALE, and
        // drawing the rectangle must leave it so.
        EXPECT_TRUE(std::all_of(buffers->depth.begin(), buffers->depth.end(),
                                [](std::int32_t d) { return d == static_cast<std::int32_t>(STALE); }));
    }
}

TEST_F(RenderFrameTest, SelectionFrameHasThinRowsAndThickColumnsToTheRight)
{
    // Corners (10, 10) and (14, 12): rows 10 and 12 get columns 10..13, columns 10..12 and 14..16 get
    // rows 10..12.
    ResizeModel(*model, 256, 0);
    // The filler lies inside the rectangle and so does not affect it. The two corners sit at
    // vertices 3 and 200, so the search has to cover the body well past its start.
    std::fill_n(model->transformedVertices.begin(), 256, Float3{12, 11, 1000});
    model->transformedVertices[3] = {10, 10, 1000};
    model->transformedVertices[200] = {14, 12, 1000};
    buffers->pixels.fill(0);
    DrawSelectionFrame(*model, 0, *buffers);
    PixelSet expected;
    // Spelled out by hand, independently of SelectionRectangle. Rows 10 and 12 are solid from 10
    // to 16, since the columns fill what the row leaves open; row 11 misses only column 13. That
    // makes 20 pixels.
    for (int x = 10; x <= 16; ++x) {
        expected.insert({x, 10});
        expected.insert({x, 12});
        if (x != 13)
            expected.insert({x, 11});
    }
    EXPECT_EQ(Drawn(LINE_COLOUR), expected);
}

TEST_F(RenderFrameTest, FrameDrawsTheSelectionRectangleOnlyWhenAskedWithTheOffsetApplied)
{
    view.renderMode = ModeFlat;
    view.selectedBody = 1;
    view.dragOffset[0] = 10;
    view.dragOffset[1] = 20;
    // 512 vertices make bodies 0 and 1. The filler (150, 60) lies within body 1's extent, so
    // vertices 256 and 257 alone set its corners.
    SetScreenVertices(std::vector<ScreenXY>(512, {150, 60}));
    model->vertices[256] = {100 - PROJECTION_OFFSET_X, 50 - PROJECTION_OFFSET_Y, 0};
    model->vertices[257] = {200 - PROJECTION_OFFSET_X, 80 - PROJECTION_OFFSET_Y, 0};
    model->vertices[0] = {800 - PROJECTION_OFFSET_X, 500 - PROJECTION_OFFSET_Y, 0}; // another body
    SetFaces({});

    Render();
    EXPECT_TRUE(Drawn(LINE_COLOUR).empty());

    view.drawSelectionFrame = true;
    Render();
    // Corners (100, 50) and (200, 80) move by (10, 20) to (110, 70) and (210, 100). Body 0's
    // vertex at (800, 500) would have stretched the rectangle had it counted.
    EXPECT_EQ(Drawn(LINE_COLOUR), SelectionRectangle(110, 70, 210, 100));
}

} // namespace
} // namespace quorvex
