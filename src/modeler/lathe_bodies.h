// Bodies of revolution: each profile segment turned about the lathe axis, then placed by its angles and
// position.
#pragma once

#include <array>
#include <cstdint>

#include "math/geometry.h"
#include "model/model_store.h"
#include "modeler/profile_panel.h"

namespace quorvex {

inline constexpr int LATHE_STEPS = 16;
inline constexpr int LATHE_BODY_COUNT = 3;
inline constexpr int LATHE_BODY_VERTICES = LATHE_STEPS * SEGMENT_SAMPLES; // vertex 256 s + 16 k + p
inline constexpr std::uint16_t LATHE_VERTEX_COUNT = LATHE_BODY_COUNT * LATHE_BODY_VERTICES;
inline constexpr std::uint16_t LATHE_FACE_COUNT = 1440; // 480 per body, body 0's first

// 2 pi / 16 as a float (bits 0x3EC90FDB); step k turns by k times it, formed in double.
inline constexpr float LATHE_STEP_ANGLE = 0.39269909f;

// The rotation about the unit axis a by the angle whose cosine is c and sine is s (Rodrigues' formula),
// each element formed in double from the float inputs and rounded once. An axis of (0, 0, 0) gives c
// times the identity.
Matrix3 AxisRotationMatrix(const Float3& a, float c, float s);

// The cosine and sine of k steps (k = 0..16), each formed in double and rounded once: CosSinOfSteps(k,
// LATHE_STEP_ANGLE), from a table computed at build time (tools/trig_tables.cpp).
struct StepTurn {
    float c = 1.0f;
    float sn = 0.0f;
};
inline constexpr int LATHE_TURN_TABLE_SIZE = LATHE_STEPS + 1;
extern const std::array<CosSin, LATHE_TURN_TABLE_SIZE> LATHE_STEP_COS_SIN;
StepTurn LatheStepTurn(int k);

// The turn of a step about the axis: its cosine and sine change places in AxisRotationMatrix, so step k
// turns by pi/2 - k steps (step 0 a quarter turn, step 4 almost none). The tubes' rings use it too.
inline Matrix3 LatheStepMatrix(const Float3& axis, StepTurn turn)
{
    return AxisRotationMatrix(axis, turn.sn, turn.c);
}

// A face of three vertex indices, none negative, for the builders' fixed index patterns.
inline Face MeshFace(int a, int b, int c)
{
    return {{static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(c)}};
}

// Per lathe body three angles in angle units and an x, y, z position in the profile's units.
struct LatheBodyPlaces {
    const std::int32_t (&bodyAngles)[LATHE_BODY_COUNT][3];
    const std::int32_t (&bodyPositions)[LATHE_BODY_COUNT][3];
};

// Replaces the mesh by the three bodies of the profile points and axis of the last panel redraw (768
// vertices, 1,440 faces), then runs the mesh-change sequence with the given texture projection. Returns
// the unit scaling's factor, which a body move divides by.
float BuildLatheBodies(const ModelerState& modeler, const LatheBodyPlaces& places,
                       std::uint8_t texCoordProjection, ModelStore& model);

} // namespace quorvex
