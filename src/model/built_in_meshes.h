// The two meshes built into the system: the emblem and the tetrahedron.
#pragma once

#include "model/model_store.h"

namespace quorvex {

// Replaces the mesh by the emblem (76 vertices, 108 faces), in its own units (y grows downwards).
void LoadEmblemMesh(ModelStore& model);

// Replaces the mesh by the tetrahedron (4 vertices, 4 faces), already inside the cube -1..1.
void LoadTetrahedron(ModelStore& model);

} // namespace quorvex
