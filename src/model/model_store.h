// The one mesh the system holds: vertices, faces and the arrays derived from them.
#pragma once

#include <cstdint>
#include <vector>

#include "math/geometry.h"

namespace quorvex {

// The largest mesh the store takes: 2^24 - 1 vertices and as many faces, so that both counts and the
// render mode fit one 64-bit key, and a float holds every index exactly.
inline constexpr std::uint32_t MAX_VERTICES = 16777215;
inline constexpr std::uint32_t MAX_FACES = 16777215;

// Three 0-based indices into the vertices; the stored order is the winding and the corner order.
struct Face {
    std::uint32_t v[3] = {0, 0, 0};
};

// Texel coordinates: u is the column, v the row.
struct TexCoord {
    std::int16_t u = 0;
    std::int16_t v = 0;
};

// Parallel arrays: index i of every per-vertex array belongs to vertices[i], index f of faceNormals
// to faces[f]. Every per-vertex array holds at least vertexCount entries and every per-face array at
// least faceCount (ResizeModel keeps that); entries past the counts keep whatever an earlier mesh left,
// and every producer keeps each face index below vertexCount, so no face reaches them.
struct ModelStore {
    std::uint32_t vertexCount = 0;
    std::uint32_t faceCount = 0;
    std::vector<Float3> vertices;
    std::vector<Face> faces;
    std::vector<Float3> faceNormals;
    std::vector<Float3> vertexNormals;
    // Screen x, screen y and depth of the last frame: rotated position * scale + (450, 300, 1000).
    std::vector<Float3> transformedVertices;
    std::vector<Float3> transformedNormals;
    std::vector<TexCoord> texCoords;
};

// Grows an array to at least count entries; it never shrinks. A growth keeps none of the entries (all
// are value-initialised): every caller fills what it sized, so the old block is released before the new
// one is had, and a large mesh after another never needs both, nor a copy of dead entries.
template <class T> void GrowArray(std::vector<T>& array, std::size_t count)
{
    if (array.size() < count) {
        std::vector<T>().swap(array);
        array.resize(count);
    }
}

// Sets the counts to a mesh of vertexCount vertices and faceCount faces (at most MAX_VERTICES and
// MAX_FACES), growing the arrays to hold them; they never shrink, so a smaller mesh after a larger one
// allocates nothing, and an array that grows keeps none of its entries. Every producer calls it before it
// fills the arrays, at load time: it is the only place where the store allocates, and nothing of a frame
// does. When the memory cannot be had it throws std::bad_alloc and leaves an empty store (both counts 0).
// A producer that fills fewer entries than it sized for calls it again with what it filled.
void ResizeModel(ModelStore& model, std::uint32_t vertexCount, std::uint32_t faceCount);

} // namespace quorvex
