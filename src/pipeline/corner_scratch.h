// What a frame forms per vertex and per face before its faces are drawn (internal to src/pipeline).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "model/model_store.h"
#include "raster/screen_point.h"
#include "raster/triangle_kernels.h"

namespace quorvex {

// A band tests faces a group at a time: few writes per frame (each band reads them all, and a line that
// every core has read is slow to write again), and stored order keeps a group's faces close together.
inline constexpr std::size_t FACE_GROUP = 16;
struct GroupRows {
    std::int16_t first = 0;
    std::int16_t last = 0;
};

// The largest corner record of any mode: the bump-textured triangles' (screen point and seven values).
inline constexpr std::size_t MAX_CORNER_RECORD = sizeof(BumpTexturedTriangle::Vertex);

// Corner values per vertex, formed once per frame before the faces that share them are drawn. The
// corner half of a mode writes it; the face half, which may run on several bands at once, only reads it.
// Sized for a mesh at load time (ReserveCornerScratch), so that no frame allocates.
struct CornerScratch {
    std::vector<ScreenPoint> points; // every mode: the frame forms them with the projection
    // The first and last row the corners of each group of FACE_GROUP faces reach, in stored order (every
    // rasterizer draws only between them); formed only when the frame has more than one band.
    std::vector<GroupRows> groupRows;
    std::vector<std::uint32_t> faceColours;   // the flat modes' face colours, top byte set
    std::vector<std::uint32_t> cornerColours; // the Gouraud modes' sphere-map texels
    // The corner records of the frame's mode, one per vertex, of the type its rasterizer takes. A frame
    // draws one mode, and writes every record it reads first, so one block serves all the modes (the
    // records are plain values, alike in all but their size): a mode change allocates nothing, and the
    // block is packed at each mode's own record size, as the face passes' reads want.
    std::unique_ptr<std::byte[]> records;
    std::size_t recordCapacity = 0; // vertices

    template <class Vertex> Vertex* Corners()
    {
        static_assert(std::is_trivially_copyable_v<Vertex> && sizeof(Vertex) <= MAX_CORNER_RECORD &&
                      alignof(Vertex) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        return reinterpret_cast<Vertex*>(records.get());
    }
    template <class Vertex> const Vertex* Corners() const
    {
        return const_cast<CornerScratch*>(this)->Corners<Vertex>();
    }
};

// Grows the scratch to hold a mesh of vertexCount vertices and faceCount faces; it never shrinks.
void ReserveCornerScratch(CornerScratch& scratch, std::uint32_t vertexCount, std::uint32_t faceCount);

} // namespace quorvex
