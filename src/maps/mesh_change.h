// The mesh-change sequence that follows every producer of the model store.
#pragma once

#include <cstdint>

#include "model/model_store.h"

namespace quorvex {

// After a producer has filled the vertices, faces and counts: unit scaling, then the face and vertex
// normals of the unit-sized mesh, then its texture coordinates by the given projection (0..3). Returns
// the unit scaling's factor, which only the lathe keeps.
float RunMeshChangeSequence(ModelStore& model, std::uint8_t texCoordProjection);

} // namespace quorvex
