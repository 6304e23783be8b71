// Sizing the mesh store.
#include "model/model_store.h"

#include <cassert>

namespace quorvex {

void ResizeModel(ModelStore& model, std::uint32_t vertexCount, std::uint32_t faceCount)
{
    assert(vertexCount <= MAX_VERTICES && faceCount <= MAX_FACES);
    // A growth releases an array before it allocates, so the counts go first: a throw on the way leaves
    // no count past an array's end.
    model.vertexCount = 0;
    model.faceCount = 0;
    for (std::vector<Float3>* array :
         {&model.vertices, &model.vertexNormals, &model.transformedVertices, &model.transformedNormals})
        GrowArray(*array, vertexCount);
    GrowArray(model.texCoords, vertexCount);
    GrowArray(model.faces, faceCount);
    GrowArray(model.faceNormals, faceCount);
    model.vertexCount = vertexCount;
    model.faceCount = faceCount;
}

} // namespace quorvex
