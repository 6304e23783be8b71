// The one instance of every record the program keeps, the start-up sequence and the scene producers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/app_state.h"
#include "app/presentation.h"
#include "maps/map_set.h"
#include "math/random.h"
#include "model/model_store.h"
#include "pipeline/render_frame.h"
#include "raster/frame_buffers.h"

namespace quorvex {

struct Viewer {
    AppState state;
    ModelStore model;
    FrameBuffers buffers;
    MapSet maps;
    RandomGenerator random;
    ClientArea client;
    CaptionSet captions;
    std::optional<std::uint16_t> seed; // replaces the free-running counter wherever the generator is seeded
    bool quitPosted = false;           // the quit message waits for the next message step
};

// About 14 MB: one per run, on the heap.
std::unique_ptr<Viewer> CreateViewer();

struct StartSettings {
    SceneKind scene = SceneLoadedModel;
    RenderMode mode = ModeEnvironment;
    std::optional<std::uint16_t> seed;
};

// Everything between opening the window and the first pass of the main loop.
void StartUp(Viewer& viewer, const StartSettings& settings);

// Seeds the generator from the given seed, or else from the free-running counter.
void SeedRandom(Viewer& viewer);

// Fills the model store with the current scene's mesh, then runs the mesh-change sequence.
void LoadSceneMesh(Viewer& viewer);

// The settings the next frame is drawn with.
FrameView FrameViewOf(const AppState& state);

// One pass of the main loop up to the message step: render, advance the automatic rotation, compose
// the client area.
void DrawPass(Viewer& viewer);

} // namespace quorvex
