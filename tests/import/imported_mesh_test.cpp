// Merging the importer's meshes by position, and what of the merged mesh the store keeps.
#include "import/imported_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace quorvex {
namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

struct Triangle {
    std::array<std::uint32_t, 3> local;
    std::array<Float3, 3> corners;
};

// One part of the given vertex count from triangles; used says how many of its vertices anything uses.
void AddPart(MeshMerge& merge, std::uint32_t vertexCount, const std::vector<Triangle>& triangles,
             std::uint32_t used)
{
    BeginMeshPart(merge, vertexCount);
    for (const Triangle& t : triangles)
        AddMergedTriangle(merge, t.local, t.corners);
    EndMeshPart(merge, used);
}

TEST(MeshMerge, JoinsEqualPositionsAcrossPartsAndKeepsFirstAppearanceOrder)
{
    MeshMerge merge;
    // Two faces of an STL-like part, each with its own three vertices; they share an edge.
    AddPart(
        merge, 6,
        {{{0, 1, 2}, {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}}}, {{3, 4, 5}, {{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}}}},
        6);
    // A part without triangles (points only) adds no part.
    AddPart(merge, 2, {}, 2);
    // A later part that reuses a position of the first, with -0 for 0.
    AddPart(merge, 3, {{{2, 1, 0}, {{{-0.0f, 0, 0}, {5, 5, 5}, {1, 1, 0}}}}}, 3);
    const ImportedMesh& mesh = merge.mesh;
    ASSERT_EQ(mesh.positions.size(), 5u);
    EXPECT_EQ(mesh.triangles, (std::vector<std::array<std::uint32_t, 3>>{{0, 1, 2}, {1, 3, 2}, {0, 4, 3}}));
    ASSERT_EQ(mesh.parts.size(), 2u);
    EXPECT_EQ(mesh.parts[0].vertexEnd, 4u);
    EXPECT_EQ(mesh.parts[0].triangleEnd, 2u);
    EXPECT_EQ(mesh.parts[1].vertexEnd, 5u);
    EXPECT_EQ(mesh.parts[1].triangleEnd, 3u);
    EXPECT_FALSE(std::signbit(mesh.positions[0].x)) << "-0 joins +0";
    EXPECT_EQ(mesh.notes.sourceVertices, 11u);
    EXPECT_EQ(mesh.notes.usedVertices, 11u);
}

TEST(MeshMerge, ReadsNonFiniteCoordinatesAsZeroAndCountsThem)
{
    MeshMerge merge;
    AddPart(merge, 3, {{{0, 1, 2}, {{{INF, 0, 0}, {std::nanf(""), 0, 0}, {1, -INF, 2}}}}}, 3);
    ASSERT_EQ(merge.mesh.positions.size(), 2u) << "the first two become (0, 0, 0) and join";
    EXPECT_EQ(merge.mesh.notes.nonFinite, 3u);
    EXPECT_EQ(merge.mesh.positions[1].y, 0.0f);
    EXPECT_EQ(merge.mesh.positions[1].z, 2.0f);
}

TEST(MeshMerge, JoinsManyPositionsAsTheTableGrows)
{
    // A grid of quads shares every inner vertex: (n + 1)^2 positions for 2 n^2 triangles.
    constexpr std::uint32_t N = 100;
    MeshMerge merge;
    BeginMeshPart(merge, 6 * N * N);
    std::uint32_t local = 0;
    for (std::uint32_t y = 0; y < N; ++y)
        for (std::uint32_t x = 0; x < N; ++x) {
            const auto at = [](std::uint32_t u, std::uint32_t v) {
                return Float3{static_cast<float>(u), static_cast<float>(v), 0.5f};
            };
            AddMergedTriangle(merge, {local, local + 1, local + 2}, {at(x, y), at(x + 1, y), at(x, y + 1)});
            AddMergedTriangle(merge, {local + 3, local + 4, local + 5},
                              {at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)});
            local += 6;
        }
    EndMeshPart(merge, local);
    EXPECT_EQ(merge.mesh.positions.size(), (N + 1) * (N + 1));
    for (const auto& t : merge.mesh.triangles)
        for (const std::uint32_t i : t)
            ASSERT_LT(i, merge.mesh.positions.size());
    // The corners of the last triangle are the grid points they were given.
    const auto& last = merge.mesh.triangles.back();
    EXPECT_EQ(merge.mesh.positions[last[1]].x, float(N));
    EXPECT_EQ(merge.mesh.positions[last[1]].y, float(N));
}

// A mesh of parts with the given ends, every triangle (0, 0, 0) but the last of each part, which
// names the part's last vertex. Only the first kept parts get their vertices and triangles: the store
// reads no further, and a part past the limit would take gigabytes.
ImportedMesh MeshOfParts(const std::vector<MeshPart>& parts, std::size_t kept)
{
    ImportedMesh mesh;
    mesh.parts = parts;
    const MeshPart end = kept == 0 ? MeshPart{} : parts[kept - 1];
    mesh.positions.resize(end.vertexEnd);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i)
        mesh.positions[i] = {static_cast<float>(i), 1.0f, 2.0f};
    mesh.triangles.resize(end.triangleEnd, {0, 0, 0});
    for (std::size_t p = 0; p < kept; ++p)
        mesh.triangles[parts[p].triangleEnd - 1] = {0, parts[p].vertexEnd - 1, parts[p].vertexEnd - 1};
    mesh.notes.sourceVertices = mesh.notes.usedVertices = end.vertexEnd;
    return mesh;
}

TEST(FillModelStore, KeepsTheWholePartsThatFit)
{
    const auto model = std::make_unique<ModelStore>();
    struct Case {
        const char* name;
        std::vector<MeshPart> parts;
        std::size_t kept;
        ModelReadStatus status;
    } cases[] = {
        {"all fit", {{3, 1}, {6, 5}}, 2, ModelReadStatus::Complete},
        {"the second passes the vertices",
         {{3, 1}, {MAX_VERTICES + 1, 2}, {MAX_VERTICES + 1, 3}},
         1,
         ModelReadStatus::LimitReached},
        {"the second passes the faces", {{3, 1}, {4, MAX_FACES + 1}}, 1, ModelReadStatus::LimitReached},
        {"the first does not fit", {{MAX_VERTICES + 1, 1}}, 0, ModelReadStatus::LimitReached},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportedMesh mesh = MeshOfParts(c.parts, c.kept);
        const ModelReadResult result = FillModelStore(mesh, *model);
        const MeshPart end = c.kept == 0 ? MeshPart{} : c.parts[c.kept - 1];
        EXPECT_EQ(model->vertexCount, end.vertexEnd);
        EXPECT_EQ(model->faceCount, end.triangleEnd);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.message.find("the mesh would pass " + std::to_string(MAX_VERTICES)) == 0,
                  c.status == ModelReadStatus::LimitReached)
            << result.message;
        if (end.triangleEnd != 0) {
            const Face last = model->faces[end.triangleEnd - 1];
            EXPECT_EQ(last.v[1], end.vertexEnd - 1);
            EXPECT_EQ(model->vertices[end.vertexEnd - 1].x, float(end.vertexEnd - 1));
        }
    }
}

TEST(FillModelStore, SaysWhatWasDroppedAndWhenTheImportLooksMisread)
{
    const auto model = std::make_unique<ModelStore>();
    ImportedMesh mesh = MeshOfParts({{3, 1}}, 1);
    struct Case {
        const char* name;
        ImportNotes notes;
        const char* message;
    } cases[] = {
        {"nothing", {0, 0, 0, 0, 3, 3}, ""},
        {"points and lines", {4, 1, 0, 0, 8, 8}, "dropped 4 points and 1 line (only triangles are shown)"},
        {"one point", {1, 0, 0, 0, 4, 4}, "dropped 1 point (only triangles are shown)"},
        {"bad faces and non-finite coordinates",
         {0, 0, 2, 3, 3, 3},
         "2 faces with an index past their vertices dropped; 3 non-finite coordinates read as 0"},
        {"a strip file read as one triangle",
         {0, 0, 0, 0, 20, 3},
         "only 3 of its 20 vertices are used: the importer may have misread the file"},
        {"a third used is still plausible", {0, 0, 0, 0, 9, 3}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mesh.notes = c.notes;
        const ModelReadResult result = FillModelStore(mesh, *model);
        EXPECT_EQ(result.message, c.message);
        EXPECT_EQ(result.status, *c.message ? ModelReadStatus::Damaged : ModelReadStatus::Complete);
        EXPECT_EQ(model->faceCount, 1u);
    }
}

TEST(NoTriangleReason, NamesWhatTheFileHeldInstead)
{
    struct Case {
        ImportNotes notes;
        const char* reason;
    } cases[] = {
        {{24, 0, 0, 0, 24, 24}, "the file holds only points (24), no faces"},
        {{0, 18, 0, 0, 36, 36}, "the file holds only lines (18), no faces"},
        {{1, 2, 0, 0, 5, 5}, "the file holds only points and lines (1 point, 2 lines), no faces"},
        {{}, "the file holds no mesh"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NoTriangleReason(c.notes), c.reason);
}

} // namespace
} // namespace quorvex
