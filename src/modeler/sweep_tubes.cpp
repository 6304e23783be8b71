// Swept tubes.
#include "modeler/sweep_tubes.h"

#include <cassert>
#include <cmath>

#include "maps/mesh_change.h"
#include "modeler/lathe_bodies.h"

namespace quorvex {

namespace {

// One ring per profile point, towards the next point in the list: the last point of segments 0 and 1
// takes the first of the following segment as its successor. Body 2's rings 13 to 15 (the last without
// a successor) lie outside the model and are not built.
int RingsOfBody(int s)
{
    return s == 2 ? SEGMENT_SAMPLES - 3 : SEGMENT_SAMPLES;
}

// Ring (s, j): the circle of the given radius round the midpoint of the chord pc -> pn, at right angles
// to it, from 22.5 degrees (k = 1) to 360 degrees (k = 16).
void BuildRing(const Float3& pc, const Float3& pn, float radius, const StepTurn (&turns)[17], Float3* ring)
{
    Float3 t = SubtractVectors(pc, pn);
    NormalizeVector(t);
    // Scalar steps in double, each component rounded once.
    const Float3 seed = {static_cast<float>((static_cast<double>(pc.x) + pn.x) / 2.0 - pc.x),
                         static_cast<float>((static_cast<double>(pc.y) + pn.y) / 2.0 - pc.y), radius};
    for (int k = 1; k <= TUBE_RING_VERTICES; ++k) {
        Float3 v;
        TransformVectors(LatheStepMatrix(t, turns[k]), &seed, &v, 1);
        ring[k - 1] = {v.x + pc.x, v.y + pc.y, v.z};
    }
}

// Per body its strips between neighbouring rings, then their seams between ring positions 16 and 1.
// The two triangles of a quad turn opposite ways round; the tube ends stay open.
void AppendTubeFaces(Face* faces)
{
    std::size_t f = 0;
    const auto face = [&](int a, int b, int c) { faces[f++] = MeshFace(a, b, c); };
    for (int s = 0; s < PROFILE_SEGMENT_COUNT; ++s) {
        const int base = 256 * s, strips = 14 - s;
        for (int j = 0; j < strips; ++j)
            for (int m = 0; m < TUBE_RING_VERTICES - 1; ++m) {
                const int v = base + 16 * j + m;
                face(v, v + 1, v + 16);
                face(v + 16, v + 17, v + 1);
            }
        for (int j = 0; j < strips; ++j) {
            const int v = base + 16 * j;
            face(v, v + 15, v + 16);
            face(v + 15, v + 16, v + 31);
        }
    }
    assert(f == TUBE_FACE_COUNT);
}

} // namespace

void BuildSweepTubes(const ModelerState& modeler, std::uint8_t texCoordProjection, ModelStore& model)
{
    assert(modeler.profilePointCount == PROFILE_POINT_COUNT);
    const Float3 d = SubtractVectors(modeler.axisStart, modeler.axisEnd);
    const double dx = d.x, dy = d.y, dz = d.z;
    const float radius = static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
    StepTurn turns[TUBE_RING_VERTICES + 1];
    for (int k = 1; k <= TUBE_RING_VERTICES; ++k)
        turns[k] = LatheStepTurn(k);
    // Every vertex is built; body 0's last ring and body 1's last two lie in no face.
    ResizeModel(model, TUBE_VERTEX_COUNT, TUBE_FACE_COUNT);
    for (int s = 0; s < PROFILE_SEGMENT_COUNT; ++s)
        for (int j = 0; j < RingsOfBody(s); ++j) {
            const int i = SEGMENT_SAMPLES * s + j;
            BuildRing(modeler.profilePoints[i], modeler.profilePoints[i + 1], radius, turns,
                      model.vertices.data() + 256 * s + TUBE_RING_VERTICES * j);
        }
    AppendTubeFaces(model.faces.data());
    RunMeshChangeSequence(model, texCoordProjection);
}

} // namespace quorvex
