// Frames drawn in row bands on the worker pool, with the clear cut to what the last frame wrote, equal the
// one-thread frames with a full clear, bit for bit in both buffers.
#include "pipeline/render_frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../raster/frame_check.h"
#include "bench_meshes.h"
#include "maps/mesh_change.h"
#include "maps/textures.h"

namespace quorvex {
namespace {

constexpr std::uint32_t STALE = 0x5A5A5A5Au;

} // namespace

void PrintTo(const CellRect& r, std::ostream* out)
{
    *out << "columns " << r.x0 << ".." << r.x1 << ", rows " << r.y0 << ".." << r.y1;
}

namespace {

std::unique_ptr<FrameBuffers> StaleBuffers()
{
    auto buffers = std::make_unique<FrameBuffers>();
    buffers->pixels.fill(STALE);
    buffers->depth.fill(static_cast<std::int32_t>(STALE));
    return buffers;
}

enum class TestMesh { Emblem, Tetrahedron, Sphere, RealModel };

// The built-in emblem and tetrahedron, the 65k-face sphere and a real model of many meshes from the shared
// folder.
bool LoadScene(TestMesh kind, ModelStore& model)
{
    switch (kind) {
    case TestMesh::Emblem:
        LoadEmblemMesh(model);
        break;
    case TestMesh::Tetrahedron:
        LoadTetrahedron(model);
        break;
    case TestMesh::Sphere:
        bench::LoadGridSphere(model);
        break;
    case TestMesh::RealModel:
        if (!bench::LoadSharedModel("3ds/soldier_ant.3ds", model))
            return false;
        break;
    }
    RunMeshChangeSequence(model, 0);
    return true;
}

struct Config {
    int threads;
    std::int32_t bandRows; // 0: the automatic bands
};

struct ViewCase {
    const char* name;
    FrameView view;
};

std::vector<ViewCase> Views(const ModelStore& model)
{
    FrameView turned;
    turned.rotationY = 21;
    turned.rotationX = 9;
    // Cut by every edge of the frame, one body moved, and (where the mesh has that body) framed: the
    // rectangle of a smaller mesh would read vertices no frame rewrites.
    FrameView close;
    close.scale = 1300.0f;
    close.rotationY = 200;
    close.rotationX = 77;
    close.dragOffset[0] = 13;
    close.dragOffset[1] = -9;
    close.drawSelectionFrame = model.vertexCount >= 256;
    FrameView trails = turned;
    trails.rotationY = 22;
    trails.fadeTrails = true;
    return {{"turned", turned}, {"close and cut", close}, {"with trails", trails}};
}

struct Drawer {
    Config config;
    std::unique_ptr<FrameRenderer> renderer = std::make_unique<FrameRenderer>();
    std::unique_ptr<FrameBuffers> buffers = StaleBuffers();
};

class RenderFrameBands : public testing::TestWithParam<TestMesh> {};

// Every mode (those not built yet draw nothing, and join the comparison as they land) and view, at several
// thread counts and band heights, against the one-thread frame. Each drawer keeps its renderer and
// buffers from frame to frame, as the viewer does, so the partial clears and the trails of the whole
// sequence are compared too.
TEST_P(RenderFrameBands, EveryModeEqualsTheOneThreadFrame)
{
    auto model = std::make_unique<ModelStore>();
#ifndef QUORVEX_MODELS_DIR
    if (GetParam() == TestMesh::RealModel)
        GTEST_SKIP() << "the shared model folder is missing";
#endif
    ASSERT_TRUE(LoadScene(GetParam(), *model));
    const Config configs[] = {{1, 0},  {2, 0}, {3, 0}, {7, 0},    {16, 0},
                              {1, 37}, {3, 1}, {7, 7}, {16, 113}, {2, 599}};
    std::vector<Drawer> drawers;
    for (const Config& c : configs) {
        drawers.push_back({c});
        StartFrameRenderer(*drawers.back().renderer, c.threads);
        drawers.back().renderer->bandRows = c.bandRows;
    }
    auto maps = bench::BuiltInLightMaps();
    BuildStripeTexture(maps->texture);
    auto expected = StaleBuffers();
    for (int m = 0; m < RENDER_MODE_COUNT; ++m) {
        for (ViewCase v : Views(*model)) {
            v.view.renderMode = static_cast<RenderMode>(m);
            RenderFrame(v.view, *model, *maps, *expected);
            for (Drawer& d : drawers) {
                RenderFrame(v.view, *model, *maps, *d.buffers, *d.renderer);
                ASSERT_TRUE(test::SameFrame(*d.buffers, *expected))
                    << "mode " << m << ", " << v.name << ", " << d.config.threads << " threads, bands of "
                    << d.config.bandRows << " rows";
            }
        }
    }
}

std::string MeshName(const testing::TestParamInfo<TestMesh>& info)
{
    constexpr const char* NAMES[] = {"Emblem", "Tetrahedron", "Sphere65535", "RealModel"};
    return NAMES[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Meshes, RenderFrameBands,
                         testing::Values(TestMesh::Emblem, TestMesh::Tetrahedron, TestMesh::Sphere,
                                         TestMesh::RealModel),
                         MeshName);

// The shared files whose merged mesh passes 65,535 vertices or faces, read whole: at several thread counts
// the largest draws the one-thread frame in every mode, the others in one mode of each kind of pass.
TEST(RenderFrameBands, LargeSharedModelsEqualTheOneThreadFrame)
{
#ifndef QUORVEX_MODELS_DIR
    GTEST_SKIP() << "the shared model folder is missing";
#endif
    auto maps = bench::BuiltInLightMaps();
    BuildStripeTexture(maps->texture);
    auto expected = StaleBuffers();
    const std::vector<int> EVERY_MODE = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    const std::vector<int> ONE_OF_EACH = {ModeNodes, ModeFlat, ModeTexture, ModeGouraudLine, ModeSimpleLine};
    for (const auto& [file, modes] :
         {std::pair{"3ds/heart.3ds", EVERY_MODE}, std::pair{"3ds/bunny-res1.3ds", ONE_OF_EACH},
          std::pair{"3ds/car-body.3ds", ONE_OF_EACH}}) {
        SCOPED_TRACE(file);
        auto model = std::make_unique<ModelStore>();
        ASSERT_TRUE(bench::LoadSharedModel(file, *model));
        ASSERT_GT(model->faceCount, 65535u);
        RunMeshChangeSequence(*model, 0);
        const Config configs[] = {{4, 0}, {3, 41}};
        std::vector<Drawer> drawers;
        for (const Config& c : configs) {
            drawers.push_back({c});
            StartFrameRenderer(*drawers.back().renderer, c.threads);
            drawers.back().renderer->bandRows = c.bandRows;
            ReserveFrameRenderer(*drawers.back().renderer, *model);
        }
        FrameView view;
        view.rotationY = 40;
        view.rotationX = 17;
        for (int m : modes) {
            view.renderMode = static_cast<RenderMode>(m);
            RenderFrame(view, *model, *maps, *expected);
            for (Drawer& d : drawers) {
                RenderFrame(view, *model, *maps, *d.buffers, *d.renderer);
                ASSERT_TRUE(test::SameFrame(*d.buffers, *expected))
                    << "mode " << m << ", " << d.config.threads << " threads, bands of " << d.config.bandRows
                    << " rows";
            }
        }
    }
}

// Screen (x, y) with no rotation at scale 1: the model point (x - 450, y - 300, z).
Float3 At(float x, float y, float z = 0.0f)
{
    return {x - PROJECTION_OFFSET_X, y - PROJECTION_OFFSET_Y, z};
}

struct Step {
    const char* name;
    std::vector<Float3> vertices; // empty: the emblem
    RenderMode mode;
    float scale = 1.0f;
    bool fadeTrails = false;
    bool selectionFrame = false;
};

// Frames whose written area grows, shrinks and moves, against frames cleared whole. The float-depth mode
// clears the depth with another value; a face whose corners lie further apart than 16 bits reach may be
// drawn outside their box.
TEST(PartialClear, ClearingWhatTheLastFrameWroteEqualsAFullClear)
{
    const std::vector<Float3> small = {At(100, 100), At(140, 110), At(120, 160)};
    const std::vector<Float3> whole = {At(-5000, -5000), At(9000, 300), At(300, 9000)};
    const std::vector<Float3> wrapped = {At(100, 0), At(-32700, 300), At(100, 300)};
    const std::vector<Float3> far = {At(40, 20), At(860, 580), At(890, 30)};
    const Step steps[] = {
        {"emblem", {}, ModeGouraud, 300.0f},
        {"zoomed in over the frame", {}, ModeGouraud, 3000.0f},
        {"zoomed out", {}, ModeFlat, 40.0f},
        {"float depth", {}, ModeFlatFloatDepth, 300.0f},
        {"back to fixed depth", {}, ModeFlat, 300.0f},
        {"nodes write no depth", {}, ModeNodes, 300.0f},
        // Few nodes and lines on a large box: the next clear takes only the columns of their rows.
        {"nodes, zoomed", {}, ModeNodes, 350.0f},
        {"lines", {}, ModeSimpleLine, 500.0f},
        {"lines, zoomed out", {}, ModeSimpleLine, 300.0f},
        {"nodes again", {}, ModeNodes, 200.0f},
        {"lines after nodes", {}, ModeSimpleLine, 250.0f},
        {"depth-tested lines after them", {}, ModeGouraudLine, 300.0f},
        {"nodes in trails", {}, ModeNodes, 300.0f, true},
        {"lines after trails", {}, ModeSimpleLine, 300.0f},
        {"a small face", small, ModeFlat},
        {"a face over the whole frame", whole, ModeGouraud},
        {"the small face after it", small, ModeFlat},
        {"a face that wraps in 16 bits", wrapped, ModeFlat},
        {"the small face after that", small, ModeGouraud},
        {"trails", {}, ModeFlat, 300.0f, true},
        {"trails and a far face", far, ModeFlat, 1.0f, true},
        {"trails off", small, ModeFlat},
        {"selection frame", far, ModeNodes, 1.0f, false, true},
        {"no selection frame", small, ModeNodes},
        {"no faces", {}, ModeFlat, 300.0f},
    };
    auto maps = bench::BuiltInLightMaps();
    auto model = std::make_unique<ModelStore>();
    auto expected = StaleBuffers();
    for (int threads : {1, 3}) {
        auto renderer = std::make_unique<FrameRenderer>();
        StartFrameRenderer(*renderer, threads);
        auto buffers = StaleBuffers();
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(step.name) + ", " + std::to_string(threads) + " threads");
            if (step.vertices.empty()) {
                LoadEmblemMesh(*model);
                RunMeshChangeSequence(*model, 0);
            } else {
                ResizeModel(*model, static_cast<std::uint32_t>(step.vertices.size()), 1);
                std::copy(step.vertices.begin(), step.vertices.end(), model->vertices.begin());
                model->faces[0] = {{0, 1, 2}};
                for (std::size_t i = 0; i < step.vertices.size(); ++i)
                    model->vertexNormals[i] = {0.3f * static_cast<float>(i), -0.2f, 0.9f};
            }
            if (std::string(step.name) == "no faces")
                ResizeModel(*model, model->vertexCount, 0);
            FrameView view;
            view.renderMode = step.mode;
            view.scale = step.scale;
            view.fadeTrails = step.fadeTrails;
            view.drawSelectionFrame = step.selectionFrame;
            if (step.vertices.empty()) // the emblem turns from step to step, so its pixels move
                view.rotationY = static_cast<std::int32_t>(37 * (&step - steps)) & 255;
            RenderFrame(view, *model, *maps, *expected);
            RenderFrame(view, *model, *maps, *buffers, *renderer);
            ASSERT_TRUE(test::SameFrame(*buffers, *expected));
        }
    }
}

// The rectangles the next clear covers: the corners' box cut to the frame, the depth only where a mode
// tests it, everything after a fade.
TEST(PartialClear, NextClearCoversTheCornersBoxOnly)
{
    struct Case {
        const char* name;
        RenderMode mode;
        bool fadeTrails;
        CellRect pixels, depth;
    };
    // Corners (100, 100), (140, 110), (120, 160): columns 100..140 and rows 100..160.
    const CellRect box{100, 100, 141, 161};
    const Case cases[] = {
        {"flat", ModeFlat, false, box, box},
        {"nodes", ModeNodes, false, box, {}},
        {"lines", ModeSimpleLine, false, box, {}},
        {"trails", ModeFlat, true, WHOLE_FRAME, box},
    };
    auto maps = bench::BuiltInLightMaps();
    auto model = std::make_unique<ModelStore>();
    ResizeModel(*model, 4, 1);
    model->vertices[0] = At(100, 100);
    model->vertices[1] = At(140, 110);
    model->vertices[2] = At(120, 160);
    model->vertices[3] = At(-20, 700); // in no face, but a vertex all the same
    model->faces[0] = {{0, 1, 2}};
    auto buffers = StaleBuffers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameRenderer renderer;
        StartFrameRenderer(renderer, 2);
        FrameView view;
        view.scale = 1.0f;
        view.renderMode = c.mode;
        view.fadeTrails = c.fadeTrails;
        ResizeModel(*model, 3, 1);
        RenderFrame(view, *model, *maps, *buffers, renderer);
        EXPECT_EQ(renderer.pixelsWritten, c.pixels);
        EXPECT_EQ(renderer.depthWritten, c.depth);
    }
    // Every vertex counts, in a face or not; the box is cut at the frame's edges.
    FrameRenderer renderer;
    StartFrameRenderer(renderer, 1);
    FrameView view;
    view.scale = 1.0f;
    view.renderMode = ModeFlat;
    ResizeModel(*model, 4, 1);
    RenderFrame(view, *model, *maps, *buffers, renderer);
    EXPECT_EQ(renderer.pixelsWritten, (CellRect{0, 100, 141, FRAME_HEIGHT}));
}

} // namespace
} // namespace quorvex
