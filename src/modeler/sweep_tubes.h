// Swept tubes: a circle swept along each profile segment, its radius the distance of the two axis nodes.
#pragma once

#include <cstdint>

#include "model/model_store.h"
#include "modeler/profile_panel.h"

namespace quorvex {

inline constexpr int TUBE_RING_VERTICES = 16; // vertex (s, j, k) is 256 s + 16 j + (k - 1), k = 1..16
// Body 2's last three rings lie outside the model: 15 x 48 ring vertices are kept.
inline constexpr std::uint16_t TUBE_VERTEX_COUNT = 720;
inline constexpr std::uint16_t TUBE_FACE_COUNT = 1248; // 14 - s strips for body s, body 0's first

// Replaces the mesh by the three tubes of the profile points and axis of the last panel redraw (720
// vertices, 1,248 faces), then runs the mesh-change sequence with the given texture projection. The
// unit scaling's factor is not kept.
void BuildSweepTubes(const ModelerState& modeler, std::uint8_t texCoordProjection, ModelStore& model);

} // namespace quorvex
