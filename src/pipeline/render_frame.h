// One frame: clear or fade, rotate and project the mesh, hand every face to the current mode's rasterizer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "maps/map_set.h"
#include "model/model_store.h"
#include "pipeline/corner_scratch.h"
#include "pipeline/fade_frame.h"
#include "pipeline/frame_clears.h"
#include "pipeline/render_mode.h"
#include "pipeline/team_size.h"
#include "pipeline/worker_pool.h"
#include "raster/frame_buffers.h"
#include "raster/row_range.h"

namespace quorvex {

inline constexpr float PROJECTION_OFFSET_X = 450.0f;
inline constexpr float PROJECTION_OFFSET_Y = 300.0f;
inline constexpr float PROJECTION_OFFSET_Z = 1000.0f;

// The settings one frame is drawn with, taken from the application state before each frame.
struct FrameView {
    RenderMode renderMode = ModeEnvironment;
    bool fadeTrails = false;
    bool drawSelectionFrame = false;     // the lathe scene frames its selected body
    float scale = 300.0f;                // model units to pixels
    float centreX = PROJECTION_OFFSET_X; // the projection's centre: where the model's origin lands
    float centreY = PROJECTION_OFFSET_Y;
    std::int32_t rotationY = 0; // angle units, 0..255
    std::int32_t rotationX = 0;
    std::uint8_t selectedBody = 0;          // 0..2
    std::int32_t dragOffset[3] = {0, 0, 0}; // frame pixels, added to the selected body's 256 vertices
};

// The first two steps of a frame: the background (cleared to 0, or faded when trails are on) and the
// depth buffer cleared with the value of the view's mode.
void PrepareBuffers(const FrameView& view, FrameBuffers& buffers);

// Draws the whole frame into buffers and rewrites the model's transformed vertices and normals: one
// thread, both buffers cleared whole.
void RenderFrame(const FrameView& view, ModelStore& model, const MapSet& maps, FrameBuffers& buffers);

// RenderFrame with the faces drawn band after band on this thread, each band over all faces: for bands
// that together cover rows 0..599 once, exactly the pixels and depths of RenderFrame.
void RenderFrameBands(const FrameView& view, ModelStore& model, const MapSet& maps, FrameBuffers& buffers,
                      std::span<const RowRange> bands);

// Seconds per row of the frame.
using RowTimes = std::array<float, FRAME_HEIGHT>;

// What the frames of one run keep from each other: the workers that draw each frame in row bands, and
// the cells the last frame may have left otherwise than a full clear would, so that the next frame
// clears only those. Whoever writes the buffers otherwise sets both rectangles to WHOLE_FRAME.
struct FrameRenderer {
    WorkerPool workers;
    // Rows per band; 0: one band per worker over the rows the faces reach, their borders placed by what
    // each row took in the frames before (rowTimes), and as many workers as the frames' times show pay
    // (team). The bands never change a pixel.
    std::int32_t bandRows = 0;
    RowTimes rowTimes{};
    TeamChooser team;
    CellRect pixelsWritten = WHOLE_FRAME;
    // With few lines or nodes on a large box, the columns of each row of pixelsWritten the last frame may
    // have written (the rest of the box holds 0): the next clear takes only those.
    RowSpans pixelRows{};
    bool pixelRowsKept = false;
    CellRect depthWritten = WHOLE_FRAME;
    std::optional<std::int32_t> depthClear; // what the depth cells outside depthWritten hold
    CornerScratch scratch;                  // sized by ReserveFrameRenderer
};

// Starts threads - 1 helper threads (threads 1..MAX_THREADS; 1 draws on the calling thread alone), or as
// many of them as can be started.
PoolStart StartFrameRenderer(FrameRenderer& renderer, int threads);

// Grows the renderer's per-vertex and per-face scratch to the model's mesh. Called after every mesh change,
// at load time, so that no frame allocates; a frame of a mesh larger than the scratch grows it first.
void ReserveFrameRenderer(FrameRenderer& renderer, const ModelStore& model);

// The same frame as the one-thread RenderFrame, bit for bit in both buffers, drawn by the renderer's
// workers; the clear covers what the renderer's last frame wrote.
void RenderFrame(const FrameView& view, ModelStore& model, const MapSet& maps, FrameBuffers& buffers,
                 FrameRenderer& renderer);

// The rectangle round vertices 256 * selectedBody .. + 255 of the last projection, thickened to three
// pixels on the vertical sides; lines that would reach outside the frame are cut at its edges.
void DrawSelectionFrame(const ModelStore& model, std::uint8_t selectedBody, FrameBuffers& buffers);

} // namespace quorvex
