// The one instance of every record the program keeps, the start-up sequence and the scene producers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/model_file.h"
#include "app/pass_pacing.h"
#include "app/pass_stats.h"
#include "app/presentation.h"
#include "app/view_fit.h"
#include "maps/lights.h"
#include "maps/map_set.h"
#include "math/random.h"
#include "model/model_store.h"
#include "modeler/profile_panel.h"
#include "pipeline/render_frame.h"
#include "raster/frame_buffers.h"

namespace quorvex {

struct Viewer {
    AppState state;
    ModelStore model;
    FrameBuffers buffers;
    MapSet maps;
    LightSet lights;
    RandomGenerator random;
    ClientArea client;
    CaptionSet captions;
    ModelFileBuffer file;
    ModelerState modeler;
    ProfilePanel panel;
    std::optional<std::uint16_t> seed; // replaces the free-running counter wherever the generator is seeded
    bool quitPosted = false;           // the quit message waits for the next message step
    bool modelWanted = false;          // the model scene was entered with no file: ask for one
    bool openWanted = false;           // O: ask for another model file
    std::vector<std::string> dropped;  // files dropped on the window, to open after the message
    bool exportFailed = false;         // an F8 export failed (a scripted run then ends with 1)
    ImportSettings import;             // how the import helper runs
    std::vector<std::string> modelExtensions; // every extension a model file may have; asked once
    FrameRenderer renderer;                   // its workers and what the last frame wrote
    std::optional<PassStats> stats;           // with --stats: the timings of the passes
    ViewFit startView;                        // what R returns to: the start scale, or the fit with --fit
    bool snapshotWanted = false;              // P was pressed: save the client area at this message step
    PassPacing pacing;                        // how a window run times its passes
    PacingClock pacingClock;
    OverlayText overlayText;             // rendered for window runs only
    std::optional<SteadyTime> hintUntil; // the start hint shows until then
    std::unique_ptr<ClientArea> shown;   // the client area with the overlay, when one is drawn
};

inline constexpr const char* WINDOW_TITLE = "Quorvex SSE2";

// About 11 MB (the buffers and maps; the mesh grows on the heap as loaded): one per run, on the heap.
std::unique_ptr<Viewer> CreateViewer();

struct StartSettings {
    SceneKind scene = SceneLoadedModel;
    RenderMode mode = ModeEnvironment;
    std::optional<std::uint16_t> seed;
    int threads = 1; // that draw each frame, 1..MAX_THREADS
    UpAxis upAxis = UpAxis::PlusY;
    bool fit = false; // start with the view fitted to the mesh
    // Set when the model store already holds the kept file's mesh as ReadModelWithMesh read it: what its
    // reader had to say. The model scene then shows that mesh without parsing the file again.
    std::optional<std::string> meshReadNote;
};

// Everything between choosing the model file and the first pass of the main loop. Returns what the
// model file's reader had to say (empty when the file read cleanly).
std::string StartUp(Viewer& viewer, const StartSettings& settings);

// Seeds the generator from the given seed, or else from the free-running counter.
void SeedRandom(Viewer& viewer);

// Bakes both light maps from the light set, directions normalised first.
void BakeLightMaps(Viewer& viewer);

// The height map from the current heightSource; noise continues the generator's sequence.
void BakeHeightMap(Viewer& viewer);

// The texture of the current textureKind: the stripes or the emblem's wire-frame.
void PaintTexture(Viewer& viewer);

// Fills the model store with the current scene's mesh, then runs the mesh-change sequence. Returns the
// reader's message when the loaded model's file is parsed (empty when it read cleanly).
std::string LoadSceneMesh(Viewer& viewer);

struct ModelOpenResult {
    bool ok = false;     // the file holds a mesh: it is kept, and the model scene shows it
    std::string message; // not ok: why it was refused; ok: what the reader had to say (empty when clean)
};

// A model file handed over while the program runs (dropped, or chosen on request): when it holds a mesh
// it replaces the kept file and the model scene is shown with it; otherwise nothing changes at all.
ModelOpenResult OpenModelBytes(Viewer& viewer, const std::string& name, FileBytes bytes);

// The same for a file read from path as a MODEL argument is (ReadModelWithMesh: 3DS, ASC or through the
// import helper).
ModelOpenResult OpenModelFile(Viewer& viewer, const std::string& path);

// The lathe scene's mesh from the current nodes and body places: the panel redrawn, then the three bodies
// built with their own mesh-change sequence, keeping its factor as modelerScale.
void BuildLatheScene(Viewer& viewer);

// The same for the swept tubes; modelerScale stays.
void BuildSweepScene(Viewer& viewer);

// The window's title: WINDOW_TITLE, and while the model scene shows a file, " - " and the file's name
// (invalid UTF-8 and control characters shown as U+FFFD).
std::string WindowTitleOf(const Viewer& viewer);

// Every extension a model file may have, for the open dialog: 3ds, asc and what the importer reads
// (asked from the helper on the first call, and kept; without the helper only our own two).
const std::vector<std::string>& ModelExtensions(Viewer& viewer);

// The settings the next frame is drawn with.
FrameView FrameViewOf(const AppState& state);

// One pass of the main loop up to the message step: render, advance the automatic rotation (paused
// while a left drag turns the mesh), compose the client area.
void DrawPass(Viewer& viewer);

// What the window shows: the client area, or a copy of it with the key overlay or the start hint
// drawn over it. Never the client area changed.
const ClientArea& ShownPicture(Viewer& viewer, SteadyTime now);

// When the window's picture changes without a new frame: the start hint's end, while it shows.
std::optional<SteadyTime> ShownChangesAt(const Viewer& viewer, SteadyTime now);

// Whether the next pass, unless a message comes first, draws exactly the picture the last one drew:
// no automatic rotation, no trails fading, no drag of any kind, no quit or open dialog pending.
bool StillPicture(const Viewer& viewer);

// The scale and centre that fit the current mesh, as F sets them.
void FitView(Viewer& viewer);

} // namespace quorvex
