// Bodies of revolution.
#include "modeler/lathe_bodies.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>

#include "maps/mesh_change.h"

namespace quorvex {

static_assert(std::bit_cast<std::uint32_t>(LATHE_STEP_ANGLE) == 0x3EC90FDBu);

Matrix3 AxisRotationMatrix(const Float3& a, float c, float s)
{
    const double x = a.x, y = a.y, z = a.z, cd = c, sd = s;
    const double t = 1.0 - cd;
    Matrix3 r;
    // Column by column: m[0..2] is column 1.
    r.m[0] = static_cast<float>(x * x + (1.0 - x * x) * cd);
    r.m[1] = static_cast<float>(x * y * t + z * sd);
    r.m[2] = static_cast<float>(x * z * t - y * sd);
    r.m[3] = static_cast<float>(x * y * t - z * sd);
    r.m[4] = static_cast<float>(y * y + (1.0 - y * y) * cd);
    r.m[5] = static_cast<float>(y * z * t + x * sd);
    r.m[6] = static_cast<float>(x * z * t + y * sd);
    r.m[7] = static_cast<float>(y * z * t - x * sd);
    r.m[8] = static_cast<float>(z * z + (1.0 - z * z) * cd);
    return r;
}

StepTurn LatheStepTurn(int k)
{
    assert(k >= 0 && k < LATHE_TURN_TABLE_SIZE);
    const CosSin turn = LATHE_STEP_COS_SIN[static_cast<std::size_t>(k)];
    return {turn.c, turn.s};
}

namespace {

// Turns one body's 256 vertices about the centre of their bounding box by the three angles. The centre
// is taken off and put back in floats even for the identity, which may change a last bit.
void TurnAboutCentre(Float3* body, const std::int32_t (&angles)[3])
{
    const SinCosSet a01 = BuildSinCosSet(angles[0], angles[1]);
    const SinCosSet a2 = BuildSinCosSet(angles[2], 0);
    const Matrix3 turn = BuildRotationMatrix(a01.cosA, a01.sinA, a01.cosB, a01.sinB, a2.cosA, a2.sinA);
    Float3 lo = body[0], hi = body[0];
    for (int i = 1; i < LATHE_BODY_VERTICES; ++i) {
        lo = {std::min(lo.x, body[i].x), std::min(lo.y, body[i].y), std::min(lo.z, body[i].z)};
        hi = {std::max(hi.x, body[i].x), std::max(hi.y, body[i].y), std::max(hi.z, body[i].z)};
    }
    const Float3 centre = {(hi.x - lo.x) / 2.0f + lo.x, (hi.y - lo.y) / 2.0f + lo.y,
                           (hi.z - lo.z) / 2.0f + lo.z};
    for (int i = 0; i < LATHE_BODY_VERTICES; ++i)
        body[i] = {body[i].x - centre.x, body[i].y - centre.y, body[i].z - centre.z};
    TransformVectors(turn, body, body, LATHE_BODY_VERTICES);
    for (int i = 0; i < LATHE_BODY_VERTICES; ++i)
        body[i] = {body[i].x + centre.x, body[i].y + centre.y, body[i].z + centre.z};
}

// Each body's grid of 15 x 15 quads between neighbouring steps, then the 15 quads of the seam from
// step 15 back to step 0; the ends of the profile stay open.
void AppendLatheFaces(Face* faces)
{
    std::size_t f = 0;
    const auto face = [&](int a, int b, int c) { faces[f++] = MeshFace(a, b, c); };
    for (int s = 0; s < LATHE_BODY_COUNT; ++s) {
        const int base = LATHE_BODY_VERTICES * s;
        for (int k = 0; k < LATHE_STEPS - 1; ++k)
            for (int p = 0; p < SEGMENT_SAMPLES - 1; ++p) {
                const int v = base + SEGMENT_SAMPLES * k + p;
                face(v, v + 16, v + 1);
                face(v + 1, v + 16, v + 17);
            }
        for (int p = 0; p < SEGMENT_SAMPLES - 1; ++p) {
            const int v = base + p, w = base + 240 + p;
            face(v, v + 1, w);
            face(w, v + 1, w + 1);
        }
    }
    assert(f == LATHE_FACE_COUNT);
}

} // namespace

float BuildLatheBodies(const ModelerState& modeler, const LatheBodyPlaces& places,
                       std::uint8_t texCoordProjection, ModelStore& model)
{
    assert(modeler.profilePointCount == PROFILE_POINT_COUNT);
    // The axis line runs through the panel's origin; only the direction of the two nodes counts.
    Float3 axis = SubtractVectors(modeler.axisStart, modeler.axisEnd);
    NormalizeVector(axis);
    Matrix3 steps[LATHE_STEPS];
    for (int k = 0; k < LATHE_STEPS; ++k)
        steps[k] = LatheStepMatrix(axis, LatheStepTurn(k));
    ResizeModel(model, LATHE_VERTEX_COUNT, LATHE_FACE_COUNT);

    for (int s = 0; s < LATHE_BODY_COUNT; ++s) {
        Float3* body = model.vertices.data() + LATHE_BODY_VERTICES * s;
        const Float3* profile = modeler.profilePoints.data() + SEGMENT_SAMPLES * s;
        for (int k = 0; k < LATHE_STEPS; ++k)
            TransformVectors(steps[k], profile, body + SEGMENT_SAMPLES * k, SEGMENT_SAMPLES);
        TurnAboutCentre(body, places.bodyAngles[s]);
    }
    for (int s = 0; s < LATHE_BODY_COUNT; ++s) {
        const std::int32_t* position = places.bodyPositions[s];
        const Float3 offset = {static_cast<float>(position[0]), static_cast<float>(position[1]),
                               static_cast<float>(position[2])};
        Float3* body = model.vertices.data() + LATHE_BODY_VERTICES * s;
        for (int i = 0; i < LATHE_BODY_VERTICES; ++i)
            body[i] = {body[i].x + offset.x, body[i].y + offset.y, body[i].z + offset.z};
    }
    AppendLatheFaces(model.faces.data());
    return RunMeshChangeSequence(model, texCoordProjection);
}

} // namespace quorvex
