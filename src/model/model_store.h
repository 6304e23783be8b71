// The one mesh the system holds: vertices, faces and the arrays derived from them.
#pragma once

#include <array>
#include <cstdint>

#include "math/geometry.h"

namespace quorvex {

inline constexpr std::size_t MAX_VERTICES = 65535;
inline constexpr std::size_t MAX_FACES = 65535;

// Three 0-based indices into the vertices; the stored order is the winding and the corner order.
struct Face {
    std::uint16_t v[3] = {0, 0, 0};
};

// Texel coordinates: u is the column, v the row.
struct TexCoord {
    std::int16_t u = 0;
    std::int16_t v = 0;
};

// Parallel arrays: index i of every per-vertex array belongs to vertices[i], index f of faceNormals
// to faces[f]. Entries past the counts keep whatever an earlier mesh left; every producer keeps each
// face index below vertexCount, so no face reaches them. Large (about 4.6 MB): create it once, on the heap.
struct ModelStore {
    std::uint16_t vertexCount = 0;
    std::uint16_t faceCount = 0;
    std::array<Float3, MAX_VERTICES> vertices{};
    std::array<Face, MAX_FACES> faces{};
    std::array<Float3, MAX_FACES> faceNormals{};
    std::array<Float3, MAX_VERTICES> vertexNormals{};
    // Screen x, screen y and depth of the last frame: rotated position * scale + (450, 300, 1000).
    std::array<Float3, MAX_VERTICES> transformedVertices{};
    std::array<Float3, MAX_VERTICES> transformedNormals{};
    std::array<TexCoord, MAX_VERTICES> texCoords{};
};

} // namespace quorvex
