// The mesh scenes' mouse (turn, pan, wheel) and the view keys, driven by event scripts through the loop.
#include "app/main_loop.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../raster/frame_check.h"
#include "app/view_fit.h"

using namespace quorvex;

namespace {

using test::Session;

// The frame a session draws in its next pass with the rotation angles and view set directly.
struct Expected : Session {
    Expected(SceneKind scene, RenderMode mode, std::int32_t rotationY, std::int32_t rotationX,
             float scale = 300.0f)
        : Session(scene, mode)
    {
        state().autoRotationStep = 0;
        state().rotationY = rotationY;
        state().rotationX = rotationX;
        state().scale = scale;
        Script("", 1);
    }
};

// Colour and depth alike, cell for cell.
::testing::AssertionResult SameFrame(const Session& a, const Session& b)
{
    return test::SameFrame(a.viewer->buffers, b.viewer->buffers);
}

} // namespace

// Pass 0 draws angle 0 and turns to 1; the press is taken then and holds the rotation, so the frame
// after the drag is the one at 1 + what the drag turned.
TEST(ViewHandling, LeftDragTurnsOneUnitPerThreePixelsAndShowsThatFrame)
{
    Session run(SceneEmblem, ModeGouraud);
    run.Script("ldown 400 300\nmove 430 300", 3);
    EXPECT_EQ(run.state().rotationY, 1 + 10);
    EXPECT_EQ(run.state().rotationX, 0);
    EXPECT_TRUE(SameFrame(run, Expected(SceneEmblem, ModeGouraud, 11, 0)));

    run.Script("move 430 360", 2); // 60 pixels down, and the automatic rotation still waits
    EXPECT_EQ(run.state().rotationY, 11);
    EXPECT_EQ(run.state().rotationX, 20);
    EXPECT_TRUE(SameFrame(run, Expected(SceneEmblem, ModeGouraud, 11, 20)));

    run.Script("lup 430 360", 3); // the release gives the rotation back from the next pass
    EXPECT_EQ(run.state().turnDrag, 0);
    EXPECT_EQ(run.state().rotationY, 13);
}

TEST(ViewHandling, DragRemaindersCarryAndAnglesWrap)
{
    struct Case {
        const char* name;
        const char* moves; // after "ldown 100 100"
        std::int32_t rotationY, rotationX;
    };
    const Case cases[] = {
        {"two pixels turn nothing", "move 102 100", 0, 0},
        {"the third pixel turns one unit", "move 102 100\nmove 103 100", 1, 0},
        {"remainders add up over moves", "move 101 101\nmove 102 102\nmove 103 103", 1, 1},
        {"back and forth never drifts", "move 104 100\nmove 99 100\nmove 104 100\nmove 100 100", 0, 0},
        {"two pixels left turn nothing", "move 98 98", 0, 0},
        {"the third pixel left turns a unit back", "move 98 98\nmove 97 97", 255, 255},
        {"remainders carry leftwards too", "move 99 99\nmove 98 98\nmove 97 97", 255, 255},
        {"left past the start", "move 70 100", 246, 0},
        {"modulo 256 both ways", "move 868 100\nmove 100 -668", 0, 0},
        // 32667 = 3 * 10889 = 3 * (42 * 256 + 137); -32868 = -3 * 10956 = -3 * (42 * 256 + 204)
        {"far outside the window", "move 32767 -32768", 137, 256 - 204},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session run;
        run.state().autoRotationStep = 0;
        run.Script((std::string("ldown 100 100\n") + c.moves).c_str(), 8);
        EXPECT_EQ(run.state().rotationY, c.rotationY);
        EXPECT_EQ(run.state().rotationX, c.rotationX);
    }
}

TEST(ViewHandling, RightDragPansTheCentrePixelForPixel)
{
    Session run(SceneTetrahedron, ModeFlat);
    run.state().autoRotationStep = 0;
    run.Script("", 1);
    const ModelStore& model = run.viewer->model;
    const std::vector<Float3> before(model.transformedVertices.begin(),
                                     model.transformedVertices.begin() + model.vertexCount);
    run.Script("rdown 400 300\nmove 450 340\nmove 380 260", 4);
    EXPECT_EQ(run.state().centreX, 450.0f - 20);
    EXPECT_EQ(run.state().centreY, 300.0f - 40);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(model.transformedVertices[i].x, before[i].x - 20, 1e-3);
        EXPECT_NEAR(model.transformedVertices[i].y, before[i].y - 40, 1e-3);
        EXPECT_EQ(model.transformedVertices[i].z, before[i].z);
    }
    // Released, the pan stays; the next drag starts from it.
    run.Script("rup 380 260\nmove 0 0\nrdown 10 100\nmove 15 100\nrup 15 100", 5);
    EXPECT_EQ(run.state().panDrag, 0);
    EXPECT_EQ(run.state().centreX, 450.0f - 20 + 5);
    EXPECT_EQ(run.state().centreY, 300.0f - 40);

    // Pans however far stay finite, and F brings the mesh back.
    std::string far;
    for (int i = 0; i < 200; ++i)
        far += "rdown -32768 32767\nmove 32767 -32768\nrup 32767 -32768\n";
    run.Script(far.c_str(), 600);
    EXPECT_TRUE(std::isfinite(run.state().centreX));
    EXPECT_GT(run.state().centreX, 1e6f);
    run.Script("key F", 1);
    EXPECT_LT(std::fabs(run.state().centreX - 450.0f), 1.0f);
}

TEST(ViewHandling, AWheelNotchIsAPressOfF3OrF4)
{
    for (const auto& [wheel, keys] : {std::pair{"wheel 1", "key F3"}, std::pair{"wheel -1", "key F4"},
                                      std::pair{"wheel 2", "key F3\nkey F3"}}) {
        SCOPED_TRACE(wheel);
        Session byWheel(SceneEmblem, ModeGouraud), byKeys(SceneEmblem, ModeGouraud);
        byWheel.state().autoRotationStep = 0;
        byKeys.state().autoRotationStep = 0;
        byWheel.Script(wheel, 3);
        byKeys.Script(keys, 3);
        EXPECT_EQ(byWheel.state().scale, byKeys.state().scale);
        EXPECT_NE(byWheel.state().scale, 300.0f);
        EXPECT_TRUE(SameFrame(byWheel, byKeys));
    }
}

TEST(ViewHandling, ThousandsOfNotchesStayInRangeAndFBringsTheMeshBack)
{
    Session run(SceneEmblem, ModeGouraud);
    run.Script("wheel 2147483647\nwheel 100000", 2);
    const float zoomedIn = run.state().scale;
    EXPECT_TRUE(std::isfinite(zoomedIn));
    EXPECT_GT(zoomedIn, 1e6f);
    run.Script("wheel -2147483648", 1);
    EXPECT_GT(run.state().scale, 0.0f);
    EXPECT_LT(run.state().scale, 1e-2f);
    // F3 keeps its unlimited zoom: the scale becomes infinite, and F still fits the mesh.
    std::string keys;
    for (int i = 0; i < 600; ++i)
        keys += "key F3\n";
    run.Script(keys.c_str(), 600);
    EXPECT_TRUE(std::isinf(run.state().scale));
    run.Script("wheel 5\nkey F", 2);
    EXPECT_TRUE(std::isfinite(run.state().scale));
    EXPECT_GT(run.state().scale, 100.0f);
}

// Only the described mouse acts in the lathe and sweep scenes: no turn, no pan, no wheel zoom.
TEST(ViewHandling, ModelerScenesKeepTheirOwnMouse)
{
    for (const SceneKind scene : {SceneLathe, SceneSweep}) {
        SCOPED_TRACE(static_cast<int>(scene));
        Session run(scene, ModeFlat);
        run.state().autoRotationStep = 0;
        run.Script("ldown 100 100\nmove 160 190\nlup 160 190\nrdown 100 100\nmove 160 190\nrup 160 190\n"
                   "wheel 3",
                   7);
        EXPECT_EQ(run.state().rotationY, 0);
        EXPECT_EQ(run.state().rotationX, 0);
        EXPECT_EQ(run.state().centreX, 450.0f);
        EXPECT_EQ(run.state().centreY, 300.0f);
        EXPECT_EQ(run.state().scale, 300.0f);
        EXPECT_EQ(run.state().turnDrag, 0);
        EXPECT_EQ(run.state().panDrag, 0);
    }
    // A turn started in a mesh scene does not act in a modeler scene it is carried into; the pointer's
    // moves there still count as where it was.
    Session run(SceneTetrahedron);
    run.state().autoRotationStep = 0;
    run.Script("ldown 100 100", 1);
    run.state().sceneKind = SceneLathe;
    run.Script("move 190 100", 1);
    run.state().sceneKind = SceneTetrahedron;
    run.Script("move 193 100", 1);
    EXPECT_EQ(run.state().rotationY, 1);
}

TEST(ViewHandling, PressesOnTheCaptionStripStartNoDrag)
{
    Session run;
    run.Script("ldown 100 29\nrdown 100 0\nmove 200 200", 3);
    EXPECT_EQ(run.state().turnDrag, 0);
    EXPECT_EQ(run.state().panDrag, 0);
    EXPECT_EQ(run.state().centreX, 450.0f);
}

TEST(ViewHandling, RReturnsToTheStartViewAndItsFrame)
{
    Session start(SceneEmblem, ModeEnvironment);
    start.Script("", 1);
    Session run(SceneEmblem, ModeEnvironment);
    run.Script("ldown 300 300\nmove 350 200\nlup 350 200\nrdown 300 300\nmove 320 310\nrup 320 310\nwheel 3\n"
               "key F\nkey R",
               10);
    EXPECT_EQ(run.state().scale, 300.0f);
    EXPECT_EQ(run.state().centreX, 450.0f);
    EXPECT_EQ(run.state().centreY, 300.0f);
    EXPECT_EQ(run.state().rotationY, 1); // reset to 0 at the message step; the next pass turned it
    EXPECT_EQ(run.state().rotationX, 0);
    EXPECT_TRUE(SameFrame(run, start));

    // Started fitted, R returns to the fit.
    StartSettings settings;
    settings.scene = SceneTetrahedron;
    settings.seed = 1;
    settings.fit = true;
    Session fitted(settings);
    const ViewFit fit = ViewOf(fitted.state());
    EXPECT_NE(fit.scale, 300.0f);
    EXPECT_EQ(fit.centreY, VISIBLE_FRAME_ROWS / 2.0f);
    fitted.Script("key F3\nrdown 300 300\nmove 310 310\nrup 310 310\nkey R", 5);
    EXPECT_EQ(fitted.state().scale, fit.scale);
    EXPECT_EQ(fitted.state().centreX, fit.centreX);
    EXPECT_EQ(fitted.state().centreY, fit.centreY);
}
