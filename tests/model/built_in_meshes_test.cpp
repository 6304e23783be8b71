// Tests of the built-in emblem and tetrahedron meshes.
#include "model/built_in_meshes.h"

#include <algorithm>
#include <array>
#include <memory>
#include <set>

#include <gtest/gtest.h>

namespace quorvex {
namespace {

// Pins the data of the two meshes by loading each into a store and comparing counts, coordinates
// and face indices with literals. Further checks follow the emblem's structure, such as its back
// repeating its front, so entries in the middle of the tables are covered too. The last test loads
// over a larger mesh to establish which parts of the store a load may write. Each test builds its
// own store, so they can run in any order.
struct Box {
    Float3 lo, hi;
};

// The first vertex seeds both corners, so an axis whose values all lie on one side of 0 is not
// stretched to 0; the emblem's x, for example, runs from 50 to 380. The model needs at least one
// vertex for the result to mean anything.
Box BoundingBox(const ModelStore& model)
{
    Box box{model.vertices[0], model.vertices[0]};
    for (std::size_t i = 1; i < model.vertexCount; ++i) {
        const Float3& v = model.vertices[i];
        box.lo = {std::min(box.lo.x, v.x), std::min(box.lo.y, v.y), std::min(box.lo.z, v.z)};
        box.hi = {std::max(box.hi.x, v.x), std::max(box.hi.y, v.y), std::max(box.hi.z, v.z)};
    }
    return box;
}

// Compares without a tolerance, which works because the expected coordinates are whole numbers
// that a float holds exactly.
void ExpectVertex(const Float3& v, float x, float y, float z)
{
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

void ExpectFace(const Face& f, std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    EXPECT_EQ(f.v[0], a);
    EXPECT_EQ(f.v[1], b);
    EXPECT_EQ(f.v[2], c);
}

// The result is a std::array because a std::multiset needs an ordering, which std::array supplies
// by comparing its elements in turn. The casts are needed because the sums are wider than 16 bits
// and braces reject narrowing.
std::array<std::uint16_t, 3> Shifted(const Face& f, std::uint16_t by)
{
    return {static_cast<std::uint16_t>(f.v[0] + by), static_cast<std::uint16_t>(f.v[1] + by),
            static_cast<std::uint16_t>(f.v[2] + by)};
}

std::array<std::uint16_t, 3> Indices(const Face& f)
{
    return Shifted(f, 0);
}

TEST(BuiltInMeshes, EmblemHasItsCountsEndsAndBoundingBox)
{
    auto model = std::make_unique<ModelStore>();
    LoadEmblemMesh(*model);
    EXPECT_EQ(model->vertexCount, 76);
    EXPECT_EQ(model->faceCount, 108);
    ExpectVertex(model->vertices[0], 125, 175, 0);
    ExpectVertex(model->vertices[75], 150, 240, -125);
    ExpectFace(model->faces[0], 0, 1, 12);
    ExpectFace(model->faces[107], 69, 62, 75);
    const Box box = BoundingBox(*model);
    ExpectVertex(box.lo, 50, 100, -125);
    ExpectVertex(box.hi, 380, 350, 150);
}

TEST(BuiltInMeshes, EmblemFacesIndexOnlyItsVerticesAndUseThemAll)
{
    auto model = std::make_unique<ModelStore>();
    LoadEmblemMesh(*model);
    std::set<std::uint16_t> used;
    for (std::size_t f = 0; f < model->faceCount; ++f) {
        for (std::uint16_t i : model->faces[f].v) {
            EXPECT_LT(i, 76) << "face " << f;
            used.insert(i);
        }
    }
    // With each index required to be below 76, 76 distinct ones can only be 0 to 75 with none left
    // out.
    EXPECT_EQ(used.size(), 76u);
}

TEST(BuiltInMeshes, EmblemBackRepeatsTheFrontOutlinesAtDepth20)
{
    auto model = std::make_unique<ModelStore>();
    LoadEmblemMesh(*model);
    const auto& v = model->vertices;
    // 26-37 repeat the heart outline 0-11, 40-51 the cross outline 14-25.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ExpectVertex(v[i], v[26 + i].x, v[26 + i].y, 0);
        EXPECT_EQ(v[26 + i].z, 20);
        ExpectVertex(v[14 + i], v[40 + i].x, v[40 + i].y, 0);
        EXPECT_EQ(v[40 + i].z, 20);
    }
    // The heart's inner points: 12 and 13 in front, 38 and 39 behind, at the same x and y.
    ExpectVertex(v[12], 175, 250, -20);
    ExpectVertex(v[13], 250, 250, -20);
    ExpectVertex(v[38], 175, 250, 40);
    ExpectVertex(v[39], 250, 250, 40);
    // The ring: a loop of twelve in the plane y = 250 and six points at y = 265.
    for (int i = 52; i < 64; ++i)
        EXPECT_EQ(v[i].y, 250) << "vertex " << i;
    for (int i = 64; i < 70; ++i)
        EXPECT_EQ(v[i].y, 265) << "vertex " << i;
}

TEST(BuiltInMeshes, EmblemHeartBackAndSideWallFollowTheFront)
{
    auto model = std::make_unique<ModelStore>();
    LoadEmblemMesh(*model);
    const auto& faces = model->faces;
    // Faces 22-35 are faces 0-13 with every index moved to the back (+26), in another order.
    std::multiset<std::array<std::uint16_t, 3>> front, back;
    // Corner order counts here, only face order does not: face 0, (0, 1, 12), must turn up among
    // the back faces as (26, 27, 38).
    for (int f = 0; f < 14; ++f) {
        front.insert(Shifted(faces[f], 26));
        back.insert(Indices(faces[22 + f]));
    }
    EXPECT_EQ(front, back);
    // Faces 44-67: two triangles per outline edge k -> k+1 of the heart, joining front and back.
    for (std::uint16_t k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        // The modulo closes the outline: k = 0 gives faces 44 (0, 1, 26) and 45 (26, 27, 1), and k
        // = 11 gives 66 (11, 0, 37) and 67 (37, 26, 0).
        const std::uint16_t next = (k + 1) % 12;
        ExpectFace(faces[44 + 2 * k], k, next, 26 + k);
        ExpectFace(faces[45 + 2 * k], 26 + k, 26 + next, next);
    }
}

TEST(BuiltInMeshes, TetrahedronFillsTheUnitCube)
{
    auto model = std::make_unique<ModelStore>();
    LoadTetrahedron(*model);
    EXPECT_EQ(model->vertexCount, 4);
    EXPECT_EQ(model->faceCount, 4);
    ExpectVertex(model->vertices[0], -1, -1, 1);
    ExpectVertex(model->vertices[1], 1, -1, 1);
    ExpectVertex(model->vertices[2], 0, 1, 0);
    ExpectVertex(model->vertices[3], 0, -1, -1);
    // The four faces form a closed surface: each edge is run in opposite directions by its two
    // faces, as 0 to 2 in the first and 2 to 0 in the second. Swapping two corners of one face
    // would break that.
    ExpectFace(model->faces[0], 0, 2, 1);
    ExpectFace(model->faces[1], 3, 2, 0);
    ExpectFace(model->faces[2], 1, 2, 3);
    ExpectFace(model->faces[3], 0, 1, 3);
    const Box box = BoundingBox(*model);
    ExpectVertex(box.lo, -1, -1, -1);
    ExpectVertex(box.hi, 1, 1, 1);
}

TEST(BuiltInMeshes, LoadingReplacesOnlyTheMeshAndLeavesTheRest)
{
    const Float3 stale = {-7, -8, -9};
    const Face staleFace = {{500, 501, 502}};
    auto model = std::make_unique<ModelStore>();
    // A larger mesh was there before, with derived arrays.
    ResizeModel(*model, 1000, 2000);
    std::fill_n(model->vertices.begin(), 1000, stale);
    std::fill_n(model->faces.begin(), 2000, staleFace);
    std::fill_n(model->vertexNormals.begin(), 1000, stale);
    std::fill_n(model->transformedVertices.begin(), 1000, stale);
    model->texCoords[0] = {11, 12};

    LoadEmblemMesh(*model);
    EXPECT_EQ(model->vertexCount, 76);
    EXPECT_EQ(model->faceCount, 108);
    // Entries 76 and 108 are the first past the emblem's own, so the stale values there show that
    // a load lowers the counts without clearing what lies beyond.
    ExpectVertex(model->vertices[76], stale.x, stale.y, stale.z);
    ExpectFace(model->faces[108], 500, 501, 502);
    ExpectVertex(model->vertexNormals[0], stale.x, stale.y, stale.z);
    ExpectVertex(model->transformedVertices[0], stale.x, stale.y, stale.z);
    EXPECT_EQ(model->texCoords[0].u, 11);

    // Loading again counts from zero; the tetrahedron keeps the emblem's entries past its own.
    LoadEmblemMesh(*model);
    EXPECT_EQ(model->vertexCount, 76);
    LoadTetrahedron(*model);
    EXPECT_EQ(model->vertexCount, 4);
    ExpectVertex(model->vertices[4], 300, 175, 0);
    ExpectFace(model->faces[4], 10, 11, 12);
}

} // namespace
} // namespace quorvex
