// Face and vertex normals: the tetrahedron's values and the degenerate faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "model/built_in_meshes.h"
#include "model/normals.h"

namespace quorvex {
namespace {

void ExpectNear(const Float3& actual, const Float3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
    EXPECT_NEAR(actual.z, expected.z, 1e-6f);
}

void ExpectExact(const Float3& actual, const Float3& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

TEST(Normals, TetrahedronAfterUnitScaling)
{
    auto model = std::make_unique<ModelStore>();
    LoadTetrahedron(*model);
    NormalizeToUnit(model->vertices.data(), model->vertexCount);
    ComputeFaceNormals(*model);
    ComputeVertexNormals(*model);
    ExpectExact(model->faceNormals[3], {0.0f, 1.0f, 0.0f});
    ExpectNear(model->faceNormals[0], {0.0f, -0.447214f, -0.894427f});
    ExpectNear(model->faceNormals[1], {0.872872f, -0.218218f, 0.436436f});
    ExpectNear(model->faceNormals[2], {-0.872872f, -0.218218f, 0.436436f});
    ExpectNear(model->vertexNormals[3], {0.0f, 0.542413f, 0.840112f});
    ExpectNear(model->vertexNormals[2], {0.0f, -0.999703f, -0.024387f});
}

// A small mesh by hand: vertices 0..5 and the faces under test.
class HandMesh : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = std::make_unique<ModelStore>();
        const Float3 points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 2}, {0, 0, 1}, {7, 7, 7}};
        ResizeModel(*model, 6, 16);
        std::copy(std::begin(points), std::end(points), model->vertices.begin());
        // Stale values from an earlier mesh must not leak into the results.
        std::ranges::fill(model->vertexNormals, Float3{9.0f, 9.0f, 9.0f});
        std::ranges::fill(model->faceNormals, Float3{9.0f, 9.0f, 9.0f});
    }
    void Faces(std::initializer_list<Face> faces)
    {
        ResizeModel(*model, 6, static_cast<std::uint32_t>(faces.size()));
        std::copy(faces.begin(), faces.end(), model->faces.begin());
        ComputeFaceNormals(*model);
        ComputeVertexNormals(*model);
    }
    std::unique_ptr<ModelStore> model;
};

TEST_F(HandMesh, CollinearFaceHasZeroNormalButStillCounts)
{
    // Face 0 has three distinct corners on one line through the origin; face 1 lies in z = 0.
    Faces({{{0, 3, 5}}, {{0, 1, 2}}});
    ExpectExact(model->faceNormals[0], {0.0f, 0.0f, 0.0f});
    ExpectExact(model->faceNormals[1], {0.0f, 0.0f, 1.0f});
    // Vertex 0: (0 + (0, 0, 1)) / 2 normalised is still (0, 0, 1); a zero face must not make it NaN.
    ExpectExact(model->vertexNormals[0], {0.0f, 0.0f, 1.0f});
}

TEST_F(HandMesh, OppositeFacesCancel)
{
    Faces({{{0, 1, 2}}, {{0, 2, 1}}});
    ExpectExact(model->vertexNormals[0], {0.0f, 0.0f, 0.0f});
    ExpectExact(model->vertexNormals[1], {0.0f, 0.0f, 0.0f});
}

// A face naming a vertex twice has a zero normal, so counting it twice shows only in the count that the
// sum is divided by, which changes the last bits after normalisation. Vertex 0 is named by two real faces
// and by (0, 0, 3) and (3, 0, 3): the mean is the sum / 4, not / 6.
TEST_F(HandMesh, RepeatedIndexCountsOnce)
{
    model->vertices[5] = {1.0f, 3.0f, 0.5f};
    Faces({{{0, 1, 2}}, {{0, 4, 5}}, {{0, 0, 3}}, {{3, 0, 3}}});
    ExpectExact(model->faceNormals[2], {0.0f, 0.0f, 0.0f});
    ExpectExact(model->faceNormals[3], {0.0f, 0.0f, 0.0f});
    const Float3 n0 = model->faceNormals[0], n1 = model->faceNormals[1];
    const Float3 sum{n0.x + n1.x, n0.y + n1.y, n0.z + n1.z};
    const auto mean = [&](float count) {
        Float3 m{sum.x / count, sum.y / count, sum.z / count};
        NormalizeVector(m);
        return m;
    };
    const Float3 once = mean(4.0f), twice = mean(6.0f);
    ASSERT_TRUE(once.x != twice.x || once.y != twice.y || once.z != twice.z)
        << "case cannot tell the counts apart";
    ExpectExact(model->vertexNormals[0], once);
    // Vertex 3 only in zero-normal faces.
    ExpectExact(model->vertexNormals[3], {0.0f, 0.0f, 0.0f});
}

TEST_F(HandMesh, UnusedVertexGetsZero)
{
    Faces({{{0, 1, 2}}});
    ExpectExact(model->vertexNormals[4], {0.0f, 0.0f, 0.0f});
    ExpectExact(model->vertexNormals[2], {0.0f, 0.0f, 1.0f});
}

// Vertex 0 in faces of normals (0, 0, 1) and, from (0, 0, 1) x (1, 0, -1), (0, 1, 0): mean (0, 1/2, 1/2).
TEST_F(HandMesh, VertexNormalIsTheNormalisedMean)
{
    Faces({{{0, 1, 2}}, {{0, 4, 1}}});
    ExpectExact(model->faceNormals[1], {0.0f, 1.0f, 0.0f});
    ExpectNear(model->vertexNormals[0], {0.0f, 0.707107f, 0.707107f});
    ExpectExact(model->vertexNormals[4], {0.0f, 1.0f, 0.0f});
}

} // namespace
} // namespace quorvex
