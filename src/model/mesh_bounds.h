// Bounding box of a mesh as read, before it is centred and scaled.
#pragma once

#include <cstddef>

#include "math/geometry.h"
#include "model/model_store.h"

namespace quorvex {

struct MeshBounds {
    Float3 min; // per-axis minimum; (0, 0, 0) when there are no vertices
    Float3 max; // per-axis maximum; (0, 0, 0) when there are no vertices
};

// Per-axis minimum and maximum of points[0 .. count-1]. A NaN coordinate never becomes a bound
// unless it is the first point's.
MeshBounds ComputeMeshBounds(const Float3* points, std::size_t count);

// The bounds of model.vertices[0 .. vertexCount-1]; call it before NormalizeToUnit.
MeshBounds ComputeMeshBounds(const ModelStore& model);

} // namespace quorvex
