// Start-up, the scene producers and the drawing half of a main-loop pass.
#include "app/viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>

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

// The kept file's mesh, as its reader left it in the store, stood on the up axis.
void StandOnUpAxis(Viewer& viewer)
{
    TurnToUpAxis(viewer.model, ResolveUpAxis(viewer.state.upAxis, viewer.file.kind, viewer.file.path));
}

// What follows every scene's producer.
void FinishSceneMesh(Viewer& viewer)
{
    // Once more after the modeler builders' own sequence; its factor is not kept.
    RunMeshChangeSequence(viewer.model, viewer.state.texCoordProjection);
    // The frames' scratch for the new mesh, here rather than in the next frame.
    ReserveFrameRenderer(viewer.renderer, viewer.model);
}

// The model scene with the kept file's mesh already in the store as its reader left it: the rest of
// what LoadSceneMesh does for it, without parsing the file a second time.
void ShowReadMesh(Viewer& viewer)
{
    viewer.state.sceneKind = SceneLoadedModel;
    viewer.modelWanted = false;
    StandOnUpAxis(viewer);
    FinishSceneMesh(viewer);
}

// Shows a mesh read aside from the file now kept: the mesh shown before is freed first, before the
// frames' scratch grows for the new one.
void ShowMeshReadAside(Viewer& viewer, ModelStore& read)
{
    viewer.model = std::move(read);
    ShowReadMesh(viewer);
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
            message = ReadLoadedModel(viewer.file, viewer.model).message;
            StandOnUpAxis(viewer);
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
    FinishSceneMesh(viewer);
    return message;
}

ModelOpenResult OpenModelBytes(Viewer& viewer, const std::string& name, FileBytes bytes)
{
    // Read aside first, so that a file without a mesh leaves the scene shown as it is; the mesh read is
    // the one shown.
    const std::unique_ptr<ModelStore> trial(new (std::nothrow) ModelStore);
    if (trial == nullptr)
        return {false, "not enough memory to read it"};
    ModelFileBuffer candidate;
    KeepModelFile(name, std::move(bytes), candidate);
    std::string note;
    if (FileReadResult read = ReadModelMesh(candidate, *trial, note); !read.ok)
        return {false, std::move(read.reason)};
    viewer.file = std::move(candidate);
    ShowMeshReadAside(viewer, *trial);
    return {true, std::move(note)};
}

ModelOpenResult OpenModelFile(Viewer& viewer, const std::string& path)
{
    // Read aside first too: a file that fails leaves the kept file and the mesh as they were.
    const std::unique_ptr<ModelStore> trial(new (std::nothrow) ModelStore);
    if (trial == nullptr)
        return {false, "not enough memory to read it"};
    std::string note;
    if (FileReadResult read = ReadModelWithMesh(path, viewer.import, viewer.file, *trial, note); !read.ok)
        return {false, std::move(read.reason)};
    ShowMeshReadAside(viewer, *trial);
    return {true, std::move(note)};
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
    std::string message;
    if (settings.meshReadNote && state.sceneKind == SceneLoadedModel && viewer.file.loaded) {
        ShowReadMesh(viewer);
        message = *settings.meshReadNote;
    } else {
        message = LoadSceneMesh(viewer);
    }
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

namespace {

// Appends text with every byte that is not part of valid UTF-8, and every control character, as
// U+FFFD: a file name is bytes, a window title is UTF-8 text on one line.
void AppendDisplayText(std::string& out, std::string_view text)
{
    constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80           ? 1
                             : (byte >> 5) == 0x6  ? 2
                             : (byte >> 4) == 0xE  ? 3
                             : (byte >> 3) == 0x1E ? 4
                                                   : 0;
        std::uint32_t code = length == 1   ? byte
                             : length == 2 ? byte & 0x1Fu
                             : length == 3 ? byte & 0x0Fu
                                           : byte & 0x07u;
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
        constexpr std::uint32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
        valid = valid && code >= SMALLEST[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (!valid) {
            out += REPLACEMENT;
            ++i;
            continue;
        }
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0))
            out += REPLACEMENT;
        else
            out.append(text.substr(i, length));
        i += length;
    }
}

} // namespace

std::string WindowTitleOf(const Viewer& viewer)
{
    std::string title = WINDOW_TITLE;
    if (viewer.state.sceneKind != SceneLoadedModel || !viewer.file.loaded)
        return title;
    title += " - ";
    AppendDisplayText(title, std::filesystem::path(viewer.file.path).filename().native());
    return title;
}

const std::vector<std::string>& ModelExtensions(Viewer& viewer)
{
    if (!viewer.modelExtensions.empty())
        return viewer.modelExtensions;
    std::vector<std::string>& list = viewer.modelExtensions;
    list = {"3ds", "asc"};
    const ImportResult run = ListImportExtensions(viewer.import);
    if (!run.ok || run.record.outcome != ImportOutcome::Extensions)
        return list;
    const std::string_view text = run.record.text;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string extension(text.substr(at, end - at));
        if (!extension.empty() && std::find(list.begin(), list.end(), extension) == list.end())
            list.push_back(extension);
        at = end + 1;
    }
    return list;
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
    // P's request needs no look: the message step that sets it also saves the picture and clears it.
    return state.autoRotationStep == 0 && state.fadeTrails == 0 && !dragging && !viewer.quitPosted &&
           !viewer.modelWanted;
}

} // namespace quorvex
