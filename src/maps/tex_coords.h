// Texture coordinates from one of four fixed projections of the mesh's vertex positions.
#pragma once

#include <cstdint>

#include "model/model_store.h"

namespace quorvex {

inline constexpr int TEX_COORD_PROJECTIONS = 4; // 0: (x, y), 1: (y, z), 2: (z, y), 3: spherical
inline constexpr double TEXCOORD_SCALE = 256.0; // both the scale and the offset of every projection
inline constexpr std::int16_t PLANAR_EDGE_TEXEL = 511; // what a planar coordinate of exactly 512 becomes

// Writes texCoords[0 .. vertexCount - 1] from the (normalised) vertices by the given projection, 0..3:
// planar u = round(a * 256 + 256), v = round(b * 256 + 256) with (a, b) = (x, y), (y, z) or (z, y), where
// a result of exactly 512 (a = 1, the edge of a unit-sized mesh) becomes 511, the texture's last texel;
// spherical u = round(atan2(x, z) / 2 pi * 256 + 256), v = round(atan2(y, |p|) / pi * 256 + 256).
// Each is formed in double and rounded once, ties to even. A value outside the 16-bit range, or NaN,
// becomes -32768 (RoundToInt16's rule).
void GenerateTexCoords(ModelStore& model, std::uint8_t projection);

} // namespace quorvex
