// Face and vertex normals of the model store, recomputed after every mesh change.
#pragma once

#include "model/model_store.h"

namespace quorvex {

// faceNormals[f] = unit normal of face f by the right-hand rule over its corners A -> B -> C, from
// (B - A) x (C - B); a face of collinear or coinciding corners gets (0, 0, 0).
void ComputeFaceNormals(ModelStore& model);

// vertexNormals[v] = the normalised mean of the normals of the faces naming v, each face counted once
// however often it names v, summed in face order. A vertex no face names gets (0, 0, 0). Needs the face
// normals of the same mesh. Linear in vertexCount + faceCount.
void ComputeVertexNormals(ModelStore& model);

} // namespace quorvex
