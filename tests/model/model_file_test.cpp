// Tests of the file-kind rule, the reader dispatch and the bounds of a mesh as read.
#include "model/model_file.h"

#include <cmath>

#include <gtest/gtest.h>

#include "model/mesh_bounds.h"
#include "model_fixtures.h"

namespace quorvex::test {
namespace {

TEST(ModelFileKindOf, OnlyTheLittleEndianWord0x4D4DMeans3ds)
{
    struct Case {
        const char* name;
        Bytes bytes;
        ModelFileKind kind;
    };
    const Case cases[] = {
        {"MM and a chunk", {0x4D, 0x4D, 6, 0, 0, 0}, FileKind3ds},
        {"just MM", {0x4D, 0x4D}, FileKind3ds},
        {"M and another byte", {0x4D, 0x4C}, FileKindAsc},
        {"the other byte first", {0x4C, 0x4D}, FileKindAsc},
        {"one byte", {0x4D}, FileKindAsc},
        {"no byte", {}, FileKindAsc},
        {"ASC text", Text("Ambient light color"), FileKindAsc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TailBytes bytes(c.bytes);
        EXPECT_EQ(ModelFileKindOf(bytes.Span()), c.kind);
    }
}

TEST(ReadModel, ReadsWithTheReaderOfTheKind)
{
    // ASC text behind an "MM": read as 3DS it is no main chunk, read as ASC it is a triangle.
    const std::string text =
        "MMVertices: 3 Faces: 1\nVertex list:\nVertex 0: X:0 Y:0 Z:0\nVertex 1: X:1 Y:0 Z:0\n"
        "Vertex 2: X:0 Y:1 Z:0\nFace list:\nFace 0: A:0 B:1 C:2\n";
    const TailBytes bytes(text);
    auto model = NewStore();
    EXPECT_EQ(ReadModel(FileKindAsc, bytes.Span(), *model).status, ModelReadStatus::Complete);
    EXPECT_EQ(model->faceCount, 1);
    EXPECT_EQ(ReadModel(FileKind3ds, bytes.Span(), *model).status, ModelReadStatus::Damaged);
    EXPECT_EQ(model->vertexCount, 0);
    EXPECT_EQ(model->faceCount, 0);
}

TEST(ComputeMeshBounds, PerAxisMinimumAndMaximumOfTheVerticesAsRead)
{
    auto model = NewStore();
    const MeshBounds none = ComputeMeshBounds(*model);
    const Float3 origin{0, 0, 0};
    ExpectSameVertices(&none.min, &origin, 1);
    ExpectSameVertices(&none.max, &origin, 1);

    ResizeModel(*model, 4, 0);
    model->vertices[0] = {1, -2, 3};
    model->vertices[1] = {-5, 7, NAN}; // a NaN after the first point never becomes a bound
    model->vertices[2] = {4, 0, -1};
    model->vertices[3] = {100, 100, 100}; // past vertexCount: not part of the mesh
    ResizeModel(*model, 3, 0);
    const MeshBounds b = ComputeMeshBounds(*model);
    const Float3 expected[2] = {{-5, -2, -1}, {4, 7, 3}};
    ExpectSameVertices(&expected[0], &b.min, 1);
    ExpectSameVertices(&expected[1], &b.max, 1);
}

} // namespace
} // namespace quorvex::test
