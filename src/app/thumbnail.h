// Thumbnails: one frame of the start scene at a three-quarter angle, cropped to the mesh's pixels and
// shrunk, on a transparent background. One thread, no pool, no window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/view_fit.h"
#include "app/viewer.h"
#include "model/model_store.h"
#include "pipeline/render_mode.h"
#include "raster/frame_buffers.h"

namespace quorvex {

// Pixels 0xAARRGGBB with straight (not premultiplied) alpha: 0 transparent, 255 opaque. A fully
// transparent pixel is 0.
struct ArgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // width * height, row after row
};

struct ThumbnailSettings {
    int size = 256;      // the longer side is at most this many pixels, 16..4096
    bool square = false; // pad the shorter side to size, the mesh centred (icons)
};

// Turns the prepared mesh (stood on its up axis by the start-up, centred on its bounding box: vertices,
// vertex and face normals) in place: 45 degrees about the screen's vertical, then seen from 25 degrees
// above. Returns the viewer's fit of its bounding sphere about the origin to the whole frame (the
// caption strip hides nothing here), so the frame holds it at any angle.
ViewFit PoseForThumbnail(ModelStore& model);

// True where the frame drawn in mode holds a pixel of the mesh: its depth cell was written, or its
// colour is not the cleared 0 (the point and plain-line modes test no depth).
bool IsMeshPixel(const FrameBuffers& buffers, RenderMode mode, int cell);

// The mesh's pixels of the frame, cropped to their bounding box grown by a margin of 4 % of its longer
// side (at least one pixel, of the frame and of the shrunk image), then shrunk to at most settings.size on
// the longer side (never enlarged: the frame holds no more detail), its aspect kept. False when the frame
// holds no pixel of the mesh.
bool CropAndShrink(const FrameBuffers& buffers, RenderMode mode, const ThumbnailSettings& settings,
                   ArgbImage& image);

// Shrinks source to width x height (neither larger than the source's) by averaging the covered area of
// every source pixel, weighted by alpha, so the mesh's edge gets partial alpha and no dark fringe.
void ShrinkImage(const ArgbImage& source, int width, int height, ArgbImage& image);

// The whole thumbnail of a viewer after StartUp (with the up axis the file wants: the setting, else
// UpAxis::Auto): the mesh posed, one frame drawn on this thread in the
// start mode, cropped and shrunk. The mesh and the frame buffers are left as the thumbnail drew them.
// False, with the reason in error, when the mesh leaves no pixel in the frame.
bool RenderThumbnail(Viewer& viewer, const ThumbnailSettings& settings, ArgbImage& image, std::string& error);

} // namespace quorvex
