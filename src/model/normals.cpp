// Face and vertex normals.
#include "model/normals.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace quorvex {

void ComputeFaceNormals(ModelStore& model)
{
    for (std::size_t f = 0; f < model.faceCount; ++f) {
        const Face& face = model.faces[f];
        const Float3& a = model.vertices[face.v[0]];
        const Float3& b = model.vertices[face.v[1]];
        const Float3& c = model.vertices[face.v[2]];
        Float3 n = CrossProduct(SubtractVectors(a, b), SubtractVectors(b, c));
        NormalizeVector(n);
        model.faceNormals[f] = n;
    }
}

// One pass over the faces, adding each face's normal to each distinct vertex it names: per vertex the
// additions happen in face order, so the sums equal those of scanning every face for every vertex.
void ComputeVertexNormals(ModelStore& model)
{
    const std::size_t vertexCount = model.vertexCount;
    Float3* sums = model.vertexNormals.data(); // the sums are built in place, then averaged
    std::fill_n(sums, vertexCount, Float3{});
    // A vertex is named by at most MAX_FACES faces, so its count fits 32 bits (and is exact as a float).
    auto counts = std::make_unique<std::uint32_t[]>(vertexCount);
    const auto add = [&](std::uint32_t v, const Float3& n) {
        Float3& s = sums[v];
        s = {s.x + n.x, s.y + n.y, s.z + n.z};
        ++counts[v];
    };
    for (std::size_t f = 0; f < model.faceCount; ++f) {
        const auto [i0, i1, i2] = model.faces[f].v;
        const Float3& n = model.faceNormals[f];
        add(i0, n);
        if (i1 != i0)
            add(i1, n);
        if (i2 != i0 && i2 != i1)
            add(i2, n);
    }
    for (std::size_t v = 0; v < vertexCount; ++v) {
        if (counts[v] == 0)
            continue; // unused vertex: stays (0, 0, 0) rather than 0 / 0
        const float count = static_cast<float>(counts[v]);
        Float3 mean{sums[v].x / count, sums[v].y / count, sums[v].z / count};
        NormalizeVector(mean);
        sums[v] = mean;
    }
}

} // namespace quorvex
