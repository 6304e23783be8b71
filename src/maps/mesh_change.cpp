// The mesh-change sequence.
#include "maps/mesh_change.h"

#include "maps/tex_coords.h"
#include "model/normals.h"

namespace quorvex {

float RunMeshChangeSequence(ModelStore& model, std::uint8_t texCoordProjection)
{
    const float factor = NormalizeToUnit(model.vertices.data(), model.vertexCount);
    ComputeFaceNormals(model);
    ComputeVertexNormals(model);
    // The planar projections turn a coordinate a into 256 a + 256, so 0.5 gives 384; the vertices
    // must already be scaled.
    GenerateTexCoords(model, texCoordProjection);
    return factor;
}

} // namespace quorvex
