// One frame: clear or fade, rotate and project the mesh, hand every face to the current mode's rasterizer.
#pragma once

#include <cstdint>
#include <span>

#include "maps/map_set.h"
#include "model/model_store.h"
#include "pipeline/fade_frame.h"
#include "pipeline/render_mode.h"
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
    bool drawSelectionFrame = false; // the lathe scene frames its selected body
    float scale = 300.0f;            // model units to pixels
    std::int32_t rotationY = 0;      // angle units, 0..255
    std::int32_t rotationX = 0;
    std::uint8_t selectedBody = 0;          // 0..2
    std::int32_t dragOffset[3] = {0, 0, 0}; // frame pixels, added to the selected body's 256 vertices
};

// The first two steps of a frame: the background (cleared to 0, or faded when trails are on) and the
// depth buffer cleared with the value of the view's mode.
void PrepareBuffers(const FrameView& view, FrameBuffers& buffers);

// Draws the whole frame into buffers and rewrites the model's transformed vertices and normals.
void RenderFrame(const FrameView& view, ModelStore& model, const MapSet& maps, FrameBuffers& buffers);

// RenderFrame with the faces drawn band after band on this thread, each band over all faces: for bands
// that together cover rows 0..599 once, exactly the pixels and depths of RenderFrame.
void RenderFrameBands(const FrameView& view, ModelStore& model, const MapSet& maps, FrameBuffers& buffers,
                      std::span<const RowRange> bands);

// The rectangle round vertices 256 * selectedBody .. + 255 of the last projection, thickened to three
// pixels on the vertical sides; lines that would reach outside the frame are cut at its edges.
void DrawSelectionFrame(const ModelStore& model, std::uint8_t selectedBody, FrameBuffers& buffers);

} // namespace quorvex
