// The two meshes built into the system: the emblem and the tetrahedron.
#pragma once

#include "model/model_store.h"

namespace quorvex {

inline constexpr std::size_t EMBLEM_VERTEX_COUNT = 76;
inline constexpr std::size_t EMBLEM_FACE_COUNT = 108;

// The emblem's faces: three vertex indices each, all below EMBLEM_VERTEX_COUNT.
extern const std::uint16_t EMBLEM_FACES[EMBLEM_FACE_COUNT][3];

// The emblem's vertices in its own units (y grows downwards) as floats of the same value; returns their
// count, EMBLEM_VERTEX_COUNT. vertices must hold that many.
std::size_t LoadEmblemVertices(Float3* vertices);

// Replaces the mesh by the emblem (76 vertices, 108 faces), in its own units (y grows downwards).
void LoadEmblemMesh(ModelStore& model);

// Replaces the mesh by the tetrahedron (4 vertices, 4 faces), already inside the cube -1..1.
void LoadTetrahedron(ModelStore& model);

} // namespace quorvex
