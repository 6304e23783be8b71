// The key table, the scene sequence and the modeler drags, driven by event scripts through the main loop.
#include "app/main_loop.h"
#include "session.h"

#include <gtest/gtest.h>

#include <cmath>

#include "maps/height_map.h"
#include "maps/tex_coords.h"
#include "maps/textures.h"

using namespace quorvex;

namespace {

using test::Session;

float MaxAbsCoordinate(const ModelStore& model)
{
    float h = 0.0f;
    for (std::size_t i = 0; i < model.vertexCount; ++i)
        h = std::max({h, std::fabs(model.vertices[i].x), std::fabs(model.vertices[i].y),
                      std::fabs(model.vertices[i].z)});
    return h;
}

} // namespace

TEST(WindowProcedure, SpaceWrapsToTheFirstModeAndBlanksTheCaptionStrip)
{
    Session run(SceneEmblem, ModeSimpleLine);
    run.viewer->client.pixels.fill(0x00ABCDEFu);
    run.Script("key Space", 1);
    EXPECT_EQ(run.state().renderMode, ModeNodes);
    for (int y = 0; y < CAPTION_STRIP_HEIGHT; ++y)
        for (int x = 0; x < CLIENT_WIDTH; x += 31)
            ASSERT_EQ(run.viewer->client.pixels[y * CLIENT_WIDTH + x], 0u);
}

TEST(WindowProcedure, SceneSequenceBuildsEachSceneAndReturnsAfterFive)
{
    Session run(SceneLoadedModel);
    const struct {
        SceneKind scene;
        std::uint16_t vertices, faces;
    } steps[] = {{SceneEmblem, 76, 108},  {SceneTetrahedron, 4, 4}, {SceneLathe, 768, 1440},
                 {SceneSweep, 720, 1248}, {SceneLoadedModel, 0, 0}, {SceneEmblem, 76, 108}};
    for (const auto& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.scene));
        run.Script("key F2", 1);
        EXPECT_EQ(run.state().sceneKind, step.scene);
        EXPECT_EQ(run.viewer->model.vertexCount, step.vertices);
        EXPECT_EQ(run.viewer->model.faceCount, step.faces);
        if (step.vertices > 0) { // the mesh-change sequence ran: unit size
            EXPECT_NEAR(MaxAbsCoordinate(run.viewer->model), 1.0f, 1e-6f);
        }
    }
}

TEST(WindowProcedure, ToggleAndCycleKeys)
{
    Session run;
    AppState& s = run.state();
    run.Script("key F1\nkey F5\nkey F6\nkey F7\nkey F11\nkey F12", 6);
    EXPECT_EQ(s.fadeTrails, 0xFF);
    EXPECT_EQ(s.texCoordProjection, 1);
    EXPECT_EQ(s.heightSource, 1);
    EXPECT_EQ(s.textureKind, 1);
    EXPECT_EQ(s.autoRotationStep, 0);
    EXPECT_EQ(s.autoRotationAxis, 1);
    run.Script("key F1\nkey F5\nkey F5\nkey F5\nkey F6\nkey F7\nkey F11\nkey F12", 8);
    EXPECT_EQ(s.fadeTrails, 0x00);
    EXPECT_EQ(s.texCoordProjection, 0);
    EXPECT_EQ(s.heightSource, 0);
    EXPECT_EQ(s.textureKind, 0);
    EXPECT_EQ(s.autoRotationStep, 1);
    EXPECT_EQ(s.autoRotationAxis, 0);  // wraps at 2: only two axes
    run.Script("key F10\nkey Tab", 2); // no command changes a field
    EXPECT_EQ(s.renderMode, ModeNodes);
    EXPECT_EQ(s.sceneKind, SceneEmblem);
}

TEST(WindowProcedure, TabBakesANewRandomLightSetThatTheSeedRepeats)
{
    Session first;
    const auto builtIn = first.viewer->maps;
    first.Script("key Tab", 1);
    EXPECT_NE(first.viewer->maps.sphereLightMap.texels, builtIn.sphereLightMap.texels);
    EXPECT_NE(first.viewer->maps.spotLightMap.texels, builtIn.spotLightMap.texels);

    Session second; // the same seed
    second.Script("key Tab", 1);
    EXPECT_EQ(second.viewer->maps.sphereLightMap.texels, first.viewer->maps.sphereLightMap.texels);
    EXPECT_EQ(second.viewer->maps.spotLightMap.texels, first.viewer->maps.spotLightMap.texels);
}

TEST(WindowProcedure, ZoomKeysMultiplyInSinglePrecision)
{
    Session run;
    run.Script("key F3\nkey F4", 2);
    EXPECT_EQ(run.state().scale, 300.0f * 1.2f * 0.8f); // about 288: F4 does not undo F3
    run.Script("key Add\nkey Subtract\nkey Subtract", 3);
    EXPECT_EQ(run.state().scale, 300.0f * 1.2f * 0.8f * 1.2f * 0.8f * 0.8f);
}

TEST(WindowProcedure, AutomaticRotationAdvancesOnePerPassAndWraps)
{
    Session run;
    run.Script("", 300);
    EXPECT_EQ(run.state().rotationY, 300 & 255);
    EXPECT_EQ(run.state().rotationX, 0);
    run.Script("key F11", 10); // the pass that takes F11 has already turned
    EXPECT_EQ(run.state().rotationY, 301 & 255);
    run.Script("key F11\nkey F12", 5);
    EXPECT_EQ(run.state().rotationY, 302 & 255);
    EXPECT_EQ(run.state().rotationX, 3);
}

TEST(WindowProcedure, EscQuitsAtTheNextMessageStep)
{
    Session run;
    run.Script("key Esc\nkey Space", 100);
    EXPECT_TRUE(run.viewer->quitPosted);
    EXPECT_EQ(run.state().rotationY, 2); // one more frame after the Esc pass, then the loop ends
    EXPECT_EQ(run.state().renderMode, ModeNodes);

    Session closed;
    WindowProcedure(*closed.viewer, WindowEvent{WindowEventKind::Destroy, 0, 0, 0, {}});
    EXPECT_TRUE(closed.viewer->quitPosted);
}

TEST(WindowProcedure, F9SelectsLatheBodiesOnlyInTheLatheScene)
{
    Session run(SceneEmblem);
    run.Script("key F9", 1);
    EXPECT_EQ(run.state().selectedBody, 0);
    Session lathe(SceneLathe);
    lathe.Script("key F9\nkey F9", 2);
    EXPECT_EQ(lathe.state().selectedBody, 2);
    lathe.Script("key F9", 1);
    EXPECT_EQ(lathe.state().selectedBody, 0);
}

TEST(WindowProcedure, LeftDragTurnsTheLatheBodyByThePointerPosition)
{
    Session run(SceneLathe);
    run.Script("ldown 100 100\nmove 300 40\n", 2);
    EXPECT_EQ(run.state().bodyRotateDrag, 1);
    EXPECT_EQ(run.state().bodyAngles[0][0], 300 & 255);
    EXPECT_EQ(run.state().bodyAngles[0][1], (40 - 30) & 255);
    run.Script("lup 1000 1000\nmove 10 20", 2); // any release ends it; later moves change nothing
    EXPECT_EQ(run.state().bodyRotateDrag, 0);
    EXPECT_EQ(run.state().bodyAngles[0][0], 300 & 255);

    Session sweep(SceneSweep);
    sweep.Script("ldown 100 100\nmove 300 40\n", 2);
    EXPECT_EQ(sweep.state().bodyRotateDrag, 1);
    EXPECT_EQ(sweep.state().bodyAngles[0][0], 0); // turning acts in the lathe scene only

    Session lathe(SceneLathe);
    lathe.Script("ldown 600 300\nldown 100 10", 2); // in the panel (no node there), then on the strip
    EXPECT_EQ(lathe.state().bodyRotateDrag, 0);
    EXPECT_EQ(lathe.state().nodeDrag, 0);
}

TEST(WindowProcedure, RightDragMovesTheBodyInItsOwnUnits)
{
    Session run(SceneLathe);
    AppState& s = run.state();
    s.autoRotationStep = 0;
    s.scale = 2.0f;
    // The offset divided by scale and by the factor of the last lathe build (each move rebuilds, so it
    // is read just before the release), rounded to the nearest integer.
    const auto units = [&](double d) {
        return static_cast<std::int32_t>(std::nearbyint(d / 2.0 / s.modelerScale));
    };
    run.Script("rdown 100 100\nmove 150 130", 2);
    EXPECT_EQ(s.bodyMoveDrag, 1);
    EXPECT_EQ(s.dragOffset[0], 50);
    EXPECT_EQ(s.dragOffset[1], 30);
    const std::int32_t first[3] = {units(50), units(30), 0};
    ASSERT_GT(first[0], 1000) << "the lathe's unit scaling makes a pixel many profile units";
    run.Script("rup 150 130", 1);
    EXPECT_EQ(s.bodyMoveDrag, 0);
    EXPECT_EQ(s.dragOffset[0], 0);
    EXPECT_EQ(s.bodyPositions[0][0], first[0]);
    EXPECT_EQ(s.bodyPositions[0][1], first[1]);
    EXPECT_EQ(s.bodyPositions[0][2], first[2]);
    EXPECT_EQ(s.bodyPositions[1][0], 0); // only the selected body moves

    // A quarter turn about y: the screen's x offset is the body's -z.
    s.rotationY = 64;
    run.Script("rdown 0 0\nmove 40 0", 2);
    const std::int32_t second = units(-40);
    run.Script("rup 40 0", 1);
    EXPECT_EQ(s.bodyPositions[0][0], first[0]);
    EXPECT_EQ(s.bodyPositions[0][2], second);

    // A click without movement leaves the body where it is.
    run.Script("rdown 5 5\nrup 5 5", 2);
    EXPECT_EQ(s.bodyPositions[0][0], first[0]);
    EXPECT_EQ(s.bodyPositions[0][1], first[1]);
    EXPECT_EQ(s.bodyPositions[0][2], second);
}

TEST(WindowProcedure, SceneChangeDuringRightDragKeepsTheOffset)
{
    Session run(SceneLathe);
    run.Script("rdown 100 100\nmove 120 110\nkey F2\nrup 120 110\nmove 200 200", 5);
    EXPECT_EQ(run.state().sceneKind, SceneSweep);
    EXPECT_EQ(run.state().bodyMoveDrag, 1); // the release outside the lathe scene is ignored
    EXPECT_EQ(run.state().dragOffset[0], 20);
    EXPECT_EQ(run.state().dragOffset[1], 10);
}

namespace {

// The generator's state one draw earlier: undo the rotation right by 3, then the add.
std::uint16_t StateBefore(std::uint16_t state)
{
    const std::uint16_t rotated = static_cast<std::uint16_t>(state << 3 | state >> 13);
    return static_cast<std::uint16_t>(rotated - 0x9248);
}

std::unique_ptr<HeightMap> HeightsFrom(std::uint8_t source, const TextureMap& texture, RandomGenerator random)
{
    auto heights = std::make_unique<HeightMap>();
    BuildHeightMap(*heights, source, texture, random);
    return heights;
}

::testing::AssertionResult SameTexCoords(const ModelStore& a, const ModelStore& b)
{
    for (std::size_t i = 0; i < a.vertexCount; ++i)
        if (a.texCoords[i].u != b.texCoords[i].u || a.texCoords[i].v != b.texCoords[i].v)
            return ::testing::AssertionFailure()
                   << "vertex " << i << ": (" << a.texCoords[i].u << ", " << a.texCoords[i].v << ") and ("
                   << b.texCoords[i].u << ", " << b.texCoords[i].v << ")";
    return ::testing::AssertionSuccess();
}

} // namespace

// The stripes, and a noise height map that took the generator's last 512 * 512 draws of the start-up.
TEST(WindowProcedure, StartUpPaintsTheStripesAfterANoiseHeightMap)
{
    Session run;
    auto stripes = std::make_unique<TextureMap>();
    BuildStripeTexture(*stripes);
    EXPECT_EQ(run.viewer->maps.texture.texels, stripes->texels);
    RandomGenerator before = run.viewer->random;
    for (int i = 0; i < TEXTURE_SIZE * TEXTURE_SIZE; ++i)
        before.state = StateBefore(before.state);
    EXPECT_EQ(run.viewer->maps.heightMap.heights, HeightsFrom(HEIGHT_FROM_NOISE, *stripes, before)->heights);

    Session again; // the same seed repeats it
    EXPECT_EQ(again.viewer->maps.heightMap.heights, run.viewer->maps.heightMap.heights);
}

TEST(WindowProcedure, F5RebuildsTheTextureCoordinatesByTheNextProjection)
{
    Session run;
    auto expected = std::make_unique<ModelStore>(run.viewer->model);
    for (std::uint8_t projection : {1, 2, 3, 0}) {
        SCOPED_TRACE(int{projection});
        run.Script("key F5", 1);
        ASSERT_EQ(run.state().texCoordProjection, projection);
        GenerateTexCoords(*expected, projection);
        EXPECT_TRUE(SameTexCoords(run.viewer->model, *expected));
    }
    // Projection 0 and 3 differ on the emblem, so a key that skipped the rebuild would show.
    GenerateTexCoords(*expected, 3);
    EXPECT_NE(expected->texCoords[0].u, run.viewer->model.texCoords[0].u);
}

// F6 switches the source and rebuilds the heights; the texture stays as it is.
TEST(WindowProcedure, F6RebuildsTheHeightMapFromTheOtherSource)
{
    Session run;
    const auto stripes = std::make_unique<TextureMap>(run.viewer->maps.texture);
    run.Script("key F6", 1);
    EXPECT_EQ(run.state().heightSource, HEIGHT_FROM_TEXTURE);
    EXPECT_EQ(run.viewer->maps.heightMap.heights, HeightsFrom(HEIGHT_FROM_TEXTURE, *stripes, {})->heights);
    const RandomGenerator before = run.viewer->random;
    run.Script("key F6", 1);
    EXPECT_EQ(run.state().heightSource, HEIGHT_FROM_NOISE);
    EXPECT_EQ(run.viewer->maps.heightMap.heights, HeightsFrom(HEIGHT_FROM_NOISE, *stripes, before)->heights);
    EXPECT_EQ(run.viewer->maps.texture.texels, stripes->texels);
}

// F7 paints the other texture and then always rebuilds the heights: noise draws afresh, brightness follows
// the new texture. The texture coordinates do not change.
TEST(WindowProcedure, F7PaintsTheOtherTextureThenRebuildsTheHeightMap)
{
    Session run;
    const auto stripes = std::make_unique<TextureMap>(run.viewer->maps.texture);
    auto emblem = std::make_unique<TextureMap>();
    BuildEmblemTexture(*emblem);
    const auto shown = std::make_unique<ModelStore>(run.viewer->model);

    RandomGenerator before = run.viewer->random;
    run.Script("key F7", 1);
    EXPECT_EQ(run.state().textureKind, 1);
    EXPECT_EQ(run.viewer->maps.texture.texels, emblem->texels);
    EXPECT_EQ(run.viewer->maps.heightMap.heights, HeightsFrom(HEIGHT_FROM_NOISE, *emblem, before)->heights);

    run.Script("key F6\nkey F7", 2);
    EXPECT_EQ(run.state().textureKind, 0);
    EXPECT_EQ(run.viewer->maps.texture.texels, stripes->texels);
    EXPECT_EQ(run.viewer->maps.heightMap.heights, HeightsFrom(HEIGHT_FROM_TEXTURE, *stripes, {})->heights);
    run.Script("key F7", 1);
    EXPECT_EQ(run.viewer->maps.heightMap.heights, HeightsFrom(HEIGHT_FROM_TEXTURE, *emblem, {})->heights);
    EXPECT_TRUE(SameTexCoords(run.viewer->model, *shown));
}
