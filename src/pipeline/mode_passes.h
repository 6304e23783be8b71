// The render modes' passes, with the one table that picks them by mode: what each mode forms per vertex and
// per face, and how it draws its faces on the rows of a band.
#pragma once

#include <cstddef>
#include <cstdint>

#include "maps/map_set.h"
#include "model/model_store.h"
#include "pipeline/corner_scratch.h"
#include "pipeline/frame_clears.h"
#include "pipeline/render_mode.h"
#include "raster/draw_line.h"
#include "raster/frame_buffers.h"
#include "raster/row_range.h"

namespace quorvex {

// The frame buffer as the target of the line drawer.
inline DrawTarget FrameTarget(FrameBuffers& buffers)
{
    return {buffers.pixels.data(), FRAME_WIDTH, FRAME_HEIGHT};
}

// A render mode in two halves, so that a frame can be split up: the corner values of vertices
// [first, end), then the faces in stored order on the rows of one band.
using CornerPass = void (*)(const ModelStore&, const MapSet&, CornerScratch&, std::size_t first,
                            std::size_t end);
using FacePass = void (*)(const ModelStore&, const MapSet&, const CornerScratch&, FrameBuffers&, RowRange);
// Values per face, formed once per frame for the faces [first, end) after every corner is formed.
using FaceValuePass = void (*)(const ModelStore&, const MapSet&, CornerScratch&, std::size_t first,
                               std::size_t end);
// Widens the spans of the rows to hold every pixel the face pass may have written (the spans start empty).
using SpanPass = void (*)(const ModelStore&, const CornerScratch&, RowSpans&);
struct ModePasses {
    CornerPass corners = nullptr;
    FacePass faces = nullptr;
    SpanPass pixelSpans = nullptr; // none: the next clear takes the corners' whole box
    FaceValuePass faceValues = nullptr;
    bool writesDepth = true; // false: the depth buffer keeps its clear, and the next frame need not clear it
    std::int32_t depthClear = DEPTH_CLEAR_FIXED; // the value the depth buffer is cleared to, as bits
};

// The one place where the mode picks its passes; no loop branches on the mode inside.
ModePasses PassesFor(RenderMode mode);

} // namespace quorvex
