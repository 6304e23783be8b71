// The merged mesh of a file read by the importer: positions and triangles, built and handed over whole.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "math/geometry.h"
#include "model/model_file.h"
#include "model/model_store.h"

namespace quorvex {

// The end of one of the file's meshes in the merged arrays: the merged counts after it.
struct MeshPart {
    std::uint32_t vertexEnd = 0;
    std::uint32_t triangleEnd = 0;
};

// What the merge left out, besides the mesh.
struct ImportNotes {
    std::uint32_t points = 0;         // point primitives dropped
    std::uint32_t lines = 0;          // line primitives dropped
    std::uint32_t badFaces = 0;       // faces with an index past their mesh's vertices, dropped
    std::uint32_t nonFinite = 0;      // NaN or infinite coordinates, read as 0
    std::uint32_t sourceVertices = 0; // the vertices of the file's meshes
    std::uint32_t usedVertices = 0;   // of those, the ones some point, line or triangle uses
};

// One mesh, the way the 3DS reader merges objects: the file's meshes one after the other, each a
// part. Vertices are joined by position alone, across parts too; a position takes the index of its
// first appearance, so every triangle of part k uses only vertices below parts[k].vertexEnd and the
// parts before any k form a mesh of their own.
struct ImportedMesh {
    std::vector<Float3> positions;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<MeshPart> parts;
    ImportNotes notes;
    std::string format; // the reader that read it, as --info names it: "obj (Wavefront Object)"
};

// Builds an ImportedMesh one mesh of the file at a time.
struct MeshMerge {
    static constexpr std::uint32_t NO_INDEX = 0xFFFFFFFFu;
    ImportedMesh mesh;
    // Open addressing on the position's bits: merged indices, NO_INDEX for a free slot; a power of two
    // in size, never more than half full.
    std::vector<std::uint32_t> slots;
    std::vector<std::uint32_t> localToMerged; // the current part's vertices; NO_INDEX until used
};

// Starts a part of vertexCount vertices (local indices 0 .. vertexCount - 1).
void BeginMeshPart(MeshMerge& merge, std::uint32_t vertexCount);

// Adds the triangle of local indices a, b, c with their positions: each corner's position joins an
// equal one met before (-0 and +0 are equal; a NaN or infinite coordinate counts as 0 and is noted).
// A corner's position is read only at its local vertex's first use (localToMerged[local] is NO_INDEX
// before), so a caller may pass anything for a vertex already merged.
void AddMergedTriangle(MeshMerge& merge, const std::array<std::uint32_t, 3>& local,
                       const std::array<Float3, 3>& corners);

// Ends the part: counts it and the vertices it used. A part that added no triangle is not kept.
void EndMeshPart(MeshMerge& merge, std::uint32_t usedVertices);

// True when the import looks misread even though it succeeded: fewer than a third of the file's
// vertices are used by anything (a strip-based file returned as one triangle). Valid files seen use
// more than 40 % of theirs, most all of them.
bool LooksMisread(const ImportNotes& notes);

// Replaces the mesh of model by the whole parts of mesh that fit the store, in order (LimitReached
// when a part is left out, as the 3DS reader leaves out objects). The message says what was dropped,
// or with no triangle at all, NoTriangleReason.
ModelReadResult FillModelStore(const ImportedMesh& mesh, ModelStore& model);

// Why an import that gave no triangle is not a mesh: "the file holds only points (12)" and the like.
std::string NoTriangleReason(const ImportNotes& notes);

} // namespace quorvex
