// Start-up, the scene producers and the drawing half of a main-loop pass.
#include "app/viewer.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "app/key_overlay.h"
#include "maps/height_map.h"
#include "maps/mesh_change.h"
#include "maps/textures.h"
#include "model/built_in_meshes.h"
#include "modeler/lathe_bodies.h"
#include "modeler/sweep_tubes.h"
#include "pipeline/render_frame.h"

namespace quorvex {

std::unique_ptr<Viewer> CreateViewer()
{
    return std::make_unique<Viewer>();
}

void SeedRandom(Viewer& viewer)
{
    viewer.random.state = viewer.seed ? *viewer.seed : FreeRunningSeed();
}

static_assert(PROFILE_PANEL_SIZE == PANEL_SIZE, "the panel is shown 1:1");

namespace {

void ClearMesh(ModelStore& model)
{
    ResizeModel(model, 0, 0);
}

} // namespace

void BakeLightMaps(Viewer& viewer)
{
    NormalizeLightDirections(viewer.lights);
    BuildSpotLightMap(viewer.lights, viewer.maps.spotLightMap);
    BuildSphereLightMap(viewer.lights, viewer.maps.sphereLightMap);
}

void BakeHeightMap(Viewer& viewer)
{
    BuildHeightMap(viewer.maps.heightMap, viewer.state.heightSource, viewer.maps.texture, viewer.random);
}

void PaintTexture(Viewer& viewer)
{
    if (viewer.state.textureKind == 0)
        BuildStripeTexture(viewer.maps.texture);
    else
        BuildEmblemTexture(viewer.maps.texture);
}

std::string LoadSceneMesh(Viewer& viewer)
{
    std::string message;
    switch (viewer.state.sceneKind) {
    case SceneEmblem:
        LoadEmblemMesh(viewer.model);
        break;
    case SceneTetrahedron:
        LoadTetrahedron(viewer.model);
        break;
    case SceneLoadedModel:
        // Parsed again from the kept bytes, never read from disk again; no file chosen, no mesh (and
        // the main loop asks for a file).
        if (viewer.file.loaded) {
            message = ReadModel(viewer.file.kind, viewer.file.bytes.Span(), viewer.model).message;
            TurnToUpAxis(viewer.model,
                         ResolveUpAxis(viewer.state.upAxis, viewer.file.kind, viewer.file.path));
        } else {
            ClearMesh(viewer.model);
            viewer.modelWanted = true;
        }
        break;
    case SceneLathe:
        BuildLatheScene(viewer);
        break;
    case SceneSweep:
        BuildSweepScene(viewer);
        break;
    }
    // Once more after the modeler builders' own sequence; its factor is not kept.
    RunMeshChangeSequence(viewer.model, viewer.state.texCoordProjection);
    // The frames' scratch for the new mesh, here rather than in the next frame.
    ReserveFrameRenderer(viewer.renderer, viewer.model);
    return message;
}

ModelOpenResult OpenModelBytes(Viewer& viewer, const std::string& name, FileBytes bytes)
{
    // Read once aside first, so that a file without a mesh leaves the scene shown as it is.
    const std::unique_ptr<ModelStore> trial(new (std::nothrow) ModelStore);
    if (trial == nullptr)
        return {false, "not enough memory to read it"};
    const ModelReadResult read = ReadModel(ModelFileKindOf(bytes.Span()), bytes.Span(), *trial);
    if (std::string reason = MeshlessReason(trial->vertexCount, trial->faceCount, read.message);
        !reason.empty())
        return {false, std::move(reason)};
    KeepModelFile(name, std::move(bytes), viewer.file);
    viewer.state.sceneKind = SceneLoadedModel;
    return {true, LoadSceneMesh(viewer)};
}

void BuildLatheScene(Viewer& viewer)
{
    AppState& state = viewer.state;
    RedrawProfilePanel(viewer.modeler, viewer.panel);
    state.modelerScale = BuildLatheBodies(viewer.modeler, {state.bodyAngles, state.bodyPositions},
                                          state.texCoordProjection, viewer.model);
}

void BuildSweepScene(Viewer& viewer)
{
    RedrawProfilePanel(viewer.modeler, viewer.panel);
    BuildSweepTubes(viewer.modeler, viewer.state.texCoordProjection, viewer.model);
}

std::string StartUp(Viewer& viewer, const StartSettings& settings)
{
    AppState& state = viewer.state;
    state.scale = 300.0f;
    for (int body = 0; body < 3; ++body)
        for (int axis = 0; axis < 3; ++axis) {
            state.bodyAngles[body][axis] = 0;
            state.bodyPositions[body][axis] = 0;
        }
    state.sceneKind = settings.scene;
    state.renderMode = settings.mode;
    state.upAxis = settings.upAxis;
    viewer.seed = settings.seed;
    // Too little memory for the threads' stacks, or the process's thread limit: draw on those there are.
    if (const PoolStart pool = StartFrameRenderer(viewer.renderer, settings.threads);
        pool.participants < settings.threads) {
        const std::string on =
            pool.participants == 1 ? "the main thread alone" : std::to_string(pool.participants);
        std::fprintf(stderr,
                     "quorvex: warning: %d of %d drawing threads started (%s); frames are drawn on %s\n",
                     pool.participants, settings.threads, std::strerror(pool.error), on.c_str());
    }
    // The profile nodes are the first to draw from the generator, and seed it.
    SeedRandom(viewer);
    RandomizeProfileNodes(viewer.modeler, viewer.random);
    std::string message = LoadSceneMesh(viewer);
    // The built-in lights; they are randomised only on request.
    BakeLightMaps(viewer);
    // Noise first: the first height map needs no texture. The texture coordinates came with the mesh;
    // they read nothing but the vertices, so taking them before the maps changes nothing.
    BakeHeightMap(viewer);
    BuildStripeTexture(viewer.maps.texture);
    if (settings.fit)
        FitView(viewer);
    viewer.startView = ViewOf(state);
    return message;
}

void FitView(Viewer& viewer)
{
    SetView(viewer.state, FitViewToFrame(viewer.model));
}

static_assert(AppState{}.centreX == PROJECTION_OFFSET_X && AppState{}.centreY == PROJECTION_OFFSET_Y,
              "the view starts at the described projection");

FrameView FrameViewOf(const AppState& state)
{
    FrameView view;
    view.renderMode = state.renderMode;
    view.fadeTrails = state.fadeTrails != 0;
    view.drawSelectionFrame = state.sceneKind == SceneLathe;
    view.scale = state.scale;
    view.centreX = state.centreX;
    view.centreY = state.centreY;
    view.rotationY = state.rotationY;
    view.rotationX = state.rotationX;
    view.selectedBody = state.selectedBody;
    for (int i = 0; i < 3; ++i)
        view.dragOffset[i] = state.dragOffset[i];
    return view;
}

void DrawPass(Viewer& viewer)
{
    AppState& state = viewer.state;
    const auto start = std::chrono::steady_clock::now();
    RenderFrame(FrameViewOf(state), viewer.model, viewer.maps, viewer.buffers, viewer.renderer);
    if (viewer.stats)
        AddSample(viewer.stats->renderFrame, MillisecondsSince(start));
    // A drag that turns the mesh holds it: the automatic rotation waits for the release.
    if (state.turnDrag == 0) {
        if (state.autoRotationAxis == 0)
            state.rotationY = (state.rotationY + state.autoRotationStep) & 255;
        else if (state.autoRotationAxis == 1)
            state.rotationX = (state.rotationX + state.autoRotationStep) & 255;
    }
    const bool modelerScene = IsModelerScene(state.sceneKind);
    // Redrawn every frame in the modeler scenes, between the copy of the frame and that of the panel.
    if (modelerScene)
        RedrawProfilePanel(viewer.modeler, viewer.panel);
    PresentFrame(viewer.buffers, modelerScene, modelerScene ? viewer.panel.pixels.data() : nullptr,
                 viewer.captions.images[state.renderMode], viewer.client);
}

namespace {

bool HintShows(const Viewer& viewer, SteadyTime now)
{
    return !viewer.state.keyOverlay && viewer.hintUntil && now < *viewer.hintUntil &&
           viewer.overlayText.hint.width > 0;
}

} // namespace

const ClientArea& ShownPicture(Viewer& viewer, SteadyTime now)
{
    const bool overlay = viewer.state.keyOverlay && !viewer.overlayText.lines.empty();
    const bool hint = HintShows(viewer, now);
    if (!overlay && !hint)
        return viewer.client;
    if (!viewer.shown)
        viewer.shown = std::make_unique<ClientArea>();
    ComposeOverlay(viewer.client, viewer.overlayText, overlay, hint, *viewer.shown);
    return *viewer.shown;
}

std::optional<SteadyTime> ShownChangesAt(const Viewer& viewer, SteadyTime now)
{
    if (HintShows(viewer, now))
        return viewer.hintUntil;
    return std::nullopt;
}

bool StillPicture(const Viewer& viewer)
{
    const AppState& state = viewer.state;
    const bool dragging = state.bodyRotateDrag != 0 || state.bodyMoveDrag != 0 || state.nodeDrag != 0 ||
                          state.turnDrag != 0 || state.panDrag != 0;
    return state.autoRotationStep == 0 && state.fadeTrails == 0 && !dragging && !viewer.quitPosted &&
           !viewer.modelWanted && !viewer.snapshotWanted;
}

} // namespace quorvex
