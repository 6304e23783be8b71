// Bounding box of a mesh as read.
#include "model/mesh_bounds.h"

#include <algorithm>

namespace quorvex {

MeshBounds ComputeMeshBounds(const Float3* points, std::size_t count)
{
    MeshBounds b;
    if (count == 0)
        return b;
    // Starting from a real point, not from zeros, keeps the origin out of the box of a mesh that
    // lies away from it.
    b.min = b.max = points[0];
    for (std::size_t i = 1; i < count; ++i) {
        const Float3& p = points[i];
        // The running bound must stay the first argument: std::min and std::max return it when a
        // comparison with NaN is false.
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
    }
    return b;
}

MeshBounds ComputeMeshBounds(const ModelStore& model)
{
    return ComputeMeshBounds(model.vertices.data(), model.vertexCount);
}

} // namespace quorvex
