// The modeler's mouse: node picks and drags, body turns and moves, F9, and pointer positions from anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "raster/draw_line.h"
#include "session.h"

using namespace quorvex;

namespace {

using test::Session;

// Three smooth segments clear of the axis nodes' markers at (10..14, 13..17) and (25..29, 28..32).
constexpr std::array<ProfileNode, PROFILE_NODE_COUNT> NODES = {{{100, 100},
                                                                {150, 100},
                                                                {250, 150},
                                                                {300, 250},
                                                                {100, 300},
                                                                {150, 350},
                                                                {250, 350},
                                                                {300, 300},
                                                                {350, 50},
                                                                {380, 100},
                                                                {380, 200},
                                                                {350, 380}}};

// A lathe (or tube) session with the nodes above, rebuilt as a node drag would.
struct ModelerSession : Session {
    explicit ModelerSession(SceneKind scene = SceneLathe, RenderMode mode = ModeFlat) : Session(scene, mode)
    {
        viewer->modeler.profileNodes = NODES;
        if (scene == SceneSweep)
            BuildSweepScene(*viewer);
        else
            BuildLatheScene(*viewer);
    }

    std::uint32_t Panel(int x, int y) const { return viewer->panel.pixels[y * PROFILE_PANEL_SIZE + x]; }

    std::vector<Float3> Vertices() const
    {
        return {viewer->model.vertices.begin(), viewer->model.vertices.begin() + viewer->model.vertexCount};
    }
};

std::string Press(int panelX, int panelY)
{
    return "ldown " + std::to_string(panelX + 500) + " " + std::to_string(panelY + 230) + "\n";
}

bool SameVertices(const std::vector<Float3>& a, const std::vector<Float3>& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Float3& p, const Float3& q) {
               return p.x == q.x && p.y == q.y && p.z == q.z;
           });
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
}

// Where the frame holds the line colour: the selection rectangle, its thick right side included.
Box LineBox(const FrameBuffers& buffers)
{
    Box box{FRAME_WIDTH, FRAME_HEIGHT, -1, -1};
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x)
            if (buffers.pixels[y * FRAME_WIDTH + x] == LINE_COLOUR)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
    return box;
}

// The rounded bounding box of a body's 256 projected vertices, with the two extra columns on the right.
Box BodyBox(const ModelStore& model, int body)
{
    Box box{std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
            std::numeric_limits<int>::min()};
    for (int i = 256 * body; i < 256 * body + 256; ++i) {
        const int x = static_cast<int>(std::nearbyint(model.transformedVertices[i].x));
        const int y = static_cast<int>(std::nearbyint(model.transformedVertices[i].y));
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 2),
               std::max(box.bottom, y)};
    }
    return box;
}

TEST(ModelerMouse, DraggingAnAxisNodeMovesItsMarkerAndRebuildsTheBodies)
{
    ModelerSession run;
    const std::vector<Float3> before = run.Vertices();
    ASSERT_EQ(run.Panel(12, 15), 0xFD00FFFFu);
    run.Script((Press(12, 15) + "move 700 400\n").c_str(), 2);
    EXPECT_EQ(run.state().nodeDrag, 1u);
    EXPECT_EQ(run.state().draggedNode, 253u);
    EXPECT_EQ(run.viewer->modeler.axisNodes[0].x, 200);
    EXPECT_EQ(run.viewer->modeler.axisNodes[0].y, 170);
    run.Script("lup 700 400", 2);
    EXPECT_EQ(run.state().nodeDrag, 0u);

    // The marker left of (200, 170); the axis line from (30, 30) ends on row 170, above the lowest rows.
    for (int y = 171; y <= 172; ++y)
        for (int x = 195; x <= 199; ++x) {
            EXPECT_EQ(run.Panel(x, y), 0xFD00FFFFu) << x << ", " << y;
            EXPECT_EQ(run.viewer->client.pixels[(230 + y) * CLIENT_WIDTH + 500 + x], 0x0000FFFFu);
        }
    EXPECT_EQ(run.Panel(12, 15), PANEL_BACKGROUND);
    EXPECT_EQ(run.viewer->model.vertexCount, 768);
    EXPECT_FALSE(SameVertices(run.Vertices(), before)) << "a new axis turns new bodies";
}

TEST(ModelerMouse, OnlyAPressOnAMarkerPixelPicksANode)
{
    ModelerSession run;
    run.viewer->modeler.profileNodes[4] = {2, 200}; // clamped to x = 5: its marker covers its own pixel
    BuildLatheScene(*run.viewer);
    const ModelerState& modeler = run.viewer->modeler;
    const int sampleX = static_cast<int>(std::nearbyint(modeler.profilePoints[7].x));
    const int sampleY = static_cast<int>(std::nearbyint(modeler.profilePoints[7].y));
    const struct {
        const char* name;
        int x, y;
        std::uint32_t pixel; // what the panel shows there
        int node;            // -1: none
    } cases[] = {
        {"node 1's marker", 146, 98, 0x01FF0000u, 1},
        {"node 1's own pixel, beside its marker", 150, 100, PANEL_BACKGROUND, -1},
        {"the handle line from node 0 to 1", 125, 100, LINE_COLOUR, -1},
        {"a curve sample", sampleX, sampleY, CURVE_COLOUR, -1},
        {"the background", 200, 300, PANEL_BACKGROUND, -1},
        {"node 4's own pixel under its clamped marker", 2, 200, 0x04FF0000u, 4},
        {"axis node 254's marker", 27, 32, 0xFE00FFFFu, 254},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run.Panel(c.x, c.y), c.pixel);
        const std::vector<Float3> before = run.Vertices();
        const auto nodes = modeler.profileNodes;
        run.Script((Press(c.x, c.y) + "move 800 500\nlup 800 500\n").c_str(), 3);
        EXPECT_EQ(run.state().bodyRotateDrag, 0) << "a press in the panel never turns a body";
        if (c.node < 0) {
            EXPECT_EQ(run.state().draggedNode, 0u);
            EXPECT_TRUE(SameVertices(run.Vertices(), before));
            EXPECT_TRUE(std::equal(nodes.begin(), nodes.end(), modeler.profileNodes.begin(),
                                   [](ProfileNode a, ProfileNode b) { return a.x == b.x && a.y == b.y; }));
        } else {
            EXPECT_EQ(run.state().draggedNode, static_cast<std::uint32_t>(c.node));
            const ProfileNode moved =
                c.node < 12 ? modeler.profileNodes[c.node] : modeler.axisNodes[c.node - 253];
            EXPECT_EQ(moved.x, 300);
            EXPECT_EQ(moved.y, 270);
            run.Script("lup 0 0", 1);
            run.viewer->modeler.profileNodes = nodes; // back for the next case
            run.viewer->modeler.axisNodes = {{{15, 15}, {30, 30}}};
            BuildLatheScene(*run.viewer);
        }
        run.state().draggedNode = 0;
    }
}

TEST(ModelerMouse, NodeDragFollowsRightOfAndBelowThePanelCornerInAnyScene)
{
    ModelerSession run;
    run.Script((Press(12, 15) + "move 450 300\nmove 600 200\n").c_str(), 3);
    EXPECT_EQ(run.viewer->modeler.axisNodes[0].x, 15) << "left of or above the panel the node stays";
    EXPECT_EQ(run.viewer->modeler.axisNodes[0].y, 15);
    run.Script("move 520 250", 1);
    EXPECT_EQ(run.viewer->modeler.axisNodes[0].x, 20);
    EXPECT_EQ(run.viewer->modeler.axisNodes[0].y, 20);

    // F2 while the button is held: the drag goes on and builds the tubes in their scene ...
    run.Script("key F2\nmove 540 260", 2);
    EXPECT_EQ(run.state().sceneKind, SceneSweep);
    EXPECT_EQ(run.viewer->modeler.axisNodes[0].x, 40);
    EXPECT_EQ(run.viewer->model.vertexCount, 720);
    // ... and the lathe bodies into whatever other scene is shown.
    run.Script("key F2\nmove 560 270", 2);
    EXPECT_EQ(run.state().sceneKind, SceneLoadedModel);
    EXPECT_EQ(run.viewer->modeler.axisNodes[0].y, 40);
    EXPECT_EQ(run.viewer->model.vertexCount, 768);
    EXPECT_EQ(run.viewer->model.faceCount, 1440);
    run.Script("lup 10 10\nmove 580 290", 2);
    EXPECT_EQ(run.state().nodeDrag, 0u);
    EXPECT_EQ(run.viewer->modeler.axisNodes[0].x, 60);
}

TEST(ModelerMouse, F9FramesTheNextBody)
{
    ModelerSession run;
    run.Script("key F11\nkey F4\nwait 1", 3); // still, and small enough for the rectangle not to be clamped
    Box boxes[3];
    for (int body = 0; body < 3; ++body) {
        SCOPED_TRACE(body);
        EXPECT_EQ(run.state().selectedBody, body);
        boxes[body] = LineBox(run.viewer->buffers);
        EXPECT_EQ(boxes[body], BodyBox(run.viewer->model, body));
        run.Script("key F9\nwait 1", 2);
    }
    EXPECT_EQ(run.state().selectedBody, 0);
    EXPECT_NE(boxes[0], boxes[1]);
    EXPECT_NE(boxes[1], boxes[2]);
    EXPECT_EQ(LineBox(run.viewer->buffers), boxes[0]);
}

TEST(ModelerMouse, TurnedAndMovedBodyKeepsItsSelectionFrame)
{
    ModelerSession moved, still;
    for (ModelerSession* run : {&moved, &still})
        run->Script("key F11\nkey F4\nldown 100 100\nmove 300 140\nlup 300 140\nwait 1", 7);
    EXPECT_EQ(moved.state().bodyAngles[0][0], 300 & 255);
    EXPECT_EQ(moved.state().bodyAngles[0][1], 110);
    const Box turned = LineBox(moved.viewer->buffers);
    EXPECT_EQ(turned, BodyBox(moved.viewer->model, 0));
    ModelerSession unturned;
    unturned.Script("key F11\nkey F4\nwait 4", 7);
    EXPECT_NE(turned, LineBox(unturned.viewer->buffers));

    // While the right button is held the body, and its frame, follow the pointer in frame pixels.
    const Float3 body0 = moved.viewer->model.transformedVertices[0];
    const Float3 body1 = moved.viewer->model.transformedVertices[256];
    moved.Script("rdown 200 200\nmove 230 215\nwait 1", 3);
    still.Script("wait 3", 3);
    EXPECT_EQ(moved.state().dragOffset[0], 30);
    EXPECT_EQ(moved.state().dragOffset[1], 15);
    const Box held = LineBox(moved.viewer->buffers);
    const Box base = LineBox(still.viewer->buffers);
    EXPECT_EQ(held, (Box{base.left + 30, base.top + 15, base.right + 30, base.bottom + 15}));

    // The release makes the move permanent: the lathe is scaled to unit size again, so body 0's place
    // relative to body 1 is the held one times the ratio of the two unit-scaling factors.
    const float factorBefore = moved.state().modelerScale;
    moved.Script("rup 230 215\nwait 1", 2);
    EXPECT_EQ(moved.state().dragOffset[0], 0);
    EXPECT_NE(moved.state().bodyPositions[0][0], 0);
    const float ratio = moved.state().modelerScale / factorBefore;
    const Float3 now0 = moved.viewer->model.transformedVertices[0];
    const Float3 now1 = moved.viewer->model.transformedVertices[256];
    EXPECT_NEAR(now0.x - now1.x, (body0.x + 30 - body1.x) * ratio, 1.5);
    EXPECT_NEAR(now0.y - now1.y, (body0.y + 15 - body1.y) * ratio, 1.5);
    EXPECT_EQ(LineBox(moved.viewer->buffers), BodyBox(moved.viewer->model, 0));
}

TEST(ModelerMouse, BodyMovesAfterZoomingFarOutSaturateInsteadOfOverflowing)
{
    constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
    std::string zoomOut;
    for (int i = 0; i < 100; ++i)
        zoomOut += "key F4\n";
    ModelerSession run;
    // Frozen at rotationY 1: a rightward move is mostly +x and a little -z in the lathe's units.
    run.Script(("key F11\n" + zoomOut).c_str(), 101);
    ASSERT_EQ(run.state().rotationY, 1);
    ASSERT_LT(run.state().scale, 1e-7f);
    run.Script("rdown 100 100\nmove 400 500\nrup 400 500\nrdown 100 100\nmove 400 500\nrup 400 500\nwait 1",
               7);
    EXPECT_EQ(run.state().bodyPositions[0][0], MAX);
    EXPECT_EQ(run.state().bodyPositions[0][1], MAX);
    EXPECT_EQ(run.state().bodyPositions[0][2], MIN);

    // As far out as the keys go: the scale sticks at two units of the smallest subnormal (2 x 0.8
    // rounds back to 2), and no vertical move still moves nothing vertically.
    ModelerSession deepest;
    deepest.Script(("key F11\n" + zoomOut + zoomOut + zoomOut + zoomOut + zoomOut).c_str(), 501);
    ASSERT_EQ(deepest.state().scale, 2 * std::numeric_limits<float>::denorm_min());
    deepest.Script("rdown 100 100\nmove 50 100\nrup 50 100\nwait 1", 4);
    EXPECT_EQ(deepest.state().bodyPositions[0][0], MIN);
    EXPECT_EQ(deepest.state().bodyPositions[0][1], 0);
    EXPECT_EQ(deepest.state().bodyPositions[0][2], MAX);
    for (std::size_t i = 0; i < 768; ++i)
        ASSERT_TRUE(std::isfinite(deepest.viewer->model.vertices[i].x)) << i;

    // Zoomed in to an infinite scale every quotient is 0: nothing moves.
    std::string zoomIn;
    for (int i = 0; i < 500; ++i)
        zoomIn += "key F3\n";
    ModelerSession infinite;
    infinite.Script(("key F11\n" + zoomIn).c_str(), 501);
    ASSERT_TRUE(std::isinf(infinite.state().scale));
    infinite.Script("rdown 100 100\nmove 400 500\nrup 400 500\nwait 1", 4);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(infinite.state().bodyPositions[0][axis], 0);
}

TEST(ModelerMouse, PointerPositionsFromAnywhereStayHarmless)
{
    // Presses, drags and releases at the ends of the 16-bit range, just off every edge of the panel and
    // the window, across scene changes: the nodes follow, every buffer stays whole, nothing stops.
    const char* positions[] = {"-32768 -32768", "32767 32767", "-1 300",   "900 630",  "499 229", "500 230",
                               "899 629",       "900 229",     "32767 -5", "-5 32767", "0 0",     "512 245"};
    for (SceneKind scene : {SceneLathe, SceneSweep}) {
        SCOPED_TRACE(static_cast<int>(scene));
        ModelerSession run(scene);
        std::string script = Press(12, 15);
        for (const char* p : positions)
            script += std::string("move ") + p + "\nrdown " + p + "\nldown " + p + "\nmove " + p + "\nrup " +
                      p + "\n";
        script += "key F2\n";
        for (const char* p : positions)
            script += std::string("move ") + p + "\nlup " + p + "\nldown 512 245\nmove " + p + "\nkey F9\n";
        run.Script(script.c_str(), 200);
        const ModelStore& model = run.viewer->model;
        for (std::size_t i = 0; i < model.vertexCount; ++i)
            ASSERT_TRUE(std::isfinite(model.vertices[i].x) && std::isfinite(model.vertices[i].y) &&
                        std::isfinite(model.vertices[i].z))
                << i;
        for (std::size_t f = 0; f < model.faceCount; ++f)
            for (std::uint32_t v : model.faces[f].v)
                ASSERT_LT(v, model.vertexCount);
        EXPECT_LE(run.viewer->modeler.axisNodes[0].x, 32767 - 500);
        EXPECT_LE(run.viewer->modeler.axisNodes[0].y, 32767 - 230);
    }
}

TEST(ModelerMouse, StartingInAModelerSceneRunsTheSceneSequenceOfF2)
{
    for (SceneKind scene : {SceneLathe, SceneSweep}) {
        SCOPED_TRACE(static_cast<int>(scene));
        Session started(scene);
        Session entered(scene == SceneLathe ? SceneTetrahedron : SceneLathe);
        entered.Script("key F2", 1);
        ASSERT_EQ(entered.state().sceneKind, scene);
        const ModelStore& a = started.viewer->model;
        const ModelStore& b = entered.viewer->model;
        ASSERT_EQ(a.vertexCount, scene == SceneLathe ? 768 : 720);
        ASSERT_EQ(a.vertexCount, b.vertexCount);
        ASSERT_EQ(a.faceCount, b.faceCount);
        for (std::size_t i = 0; i < a.vertexCount; ++i) {
            ASSERT_EQ(a.vertices[i].x, b.vertices[i].x) << i;
            ASSERT_EQ(a.vertexNormals[i].y, b.vertexNormals[i].y) << i;
        }
        // The lathe's factor is kept; the tubes leave it as the last lathe build left it.
        if (scene == SceneLathe) {
            EXPECT_NE(started.state().modelerScale, 1.0f);
            EXPECT_EQ(started.state().modelerScale, entered.state().modelerScale);
        } else {
            EXPECT_EQ(started.state().modelerScale, 1.0f);
            EXPECT_NE(entered.state().modelerScale, 1.0f);
        }
    }
}

TEST(ModelerMouse, ThePanelIsShownOneToOneBesideTheSqueezedFrame)
{
    for (SceneKind scene : {SceneLathe, SceneSweep}) {
        SCOPED_TRACE(static_cast<int>(scene));
        ModelerSession run(scene);
        run.Script("", 1);
        for (int y = 0; y < PROFILE_PANEL_SIZE; ++y)
            for (int x = 0; x < PROFILE_PANEL_SIZE; ++x)
                ASSERT_EQ(run.viewer->client.pixels[(230 + y) * CLIENT_WIDTH + 500 + x],
                          run.Panel(x, y) & 0x00FFFFFFu)
                    << x << ", " << y;
    }
}

} // namespace
