// Texture coordinates from one of four fixed projections of the mesh's vertex positions.
#pragma once

#include <cstdint>

#include "model/model_store.h"

namespace quorvex {

inline constexpr int TEX_COORD_PROJECTIONS = 4; // 0: (x, y), 1: (y, z), 2: (z, y), 3: spherical

// Writes texCoords[0 .. vertexCount - 1] from the (normalised) vertices by the given projection, 0..3.
void GenerateTexCoords(ModelStore& model, std::uint8_t projection);

} // namespace quorvex
