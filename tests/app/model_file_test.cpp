// What the model-file reading path accepts as a model to show: a mesh with at least one face.
#include "app/model_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "../model/model_fixtures.h"
#include "model/read_3ds.h"

namespace quorvex::test {
namespace {

ModelFileBuffer BufferOf(const Bytes& bytes)
{
    ModelFileBuffer file;
    file.bytes.data = std::make_unique<std::uint8_t[]>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), file.bytes.data.get());
    file.bytes.size = bytes.size();
    file.kind = ModelFileKindOf(bytes);
    file.loaded = true;
    return file;
}

Bytes Float(float f)
{
    Bytes b;
    Put32(b, std::bit_cast<std::uint32_t>(f));
    return b;
}

// Vertices without a face draw nothing in any mode: such a file is refused like one without a mesh, and
// the store is left empty for a scene that waits for a file. A damaged file that keeps a face is shown,
// with the reader's note.
TEST(ModelFile, AMeshWithoutAFaceIsNoModelToShow)
{
    Bytes vertexList;
    Put16(vertexList, 2);
    for (float c : {0.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f})
        vertexList = Cat({vertexList, Float(c)});
    const Bytes verticesOnly =
        Chunk(CHUNK_MAIN,
              {Chunk(CHUNK_EDITOR,
                     {Chunk(CHUNK_OBJECT, {Text(std::string_view("a\0", 2)),
                                           Chunk(CHUNK_TRIMESH, {Chunk(CHUNK_VERTICES, {vertexList})})})})});
    const std::string header = "Tri-mesh, Vertices: 3 Faces: 1\nVertex list:\n";
    const std::string vertices = "Vertex 0: X:0 Y:0 Z:0\nVertex 1: X:1 Y:0 Z:0\nVertex 2: X:0 Y:1 Z:0\n";
    const struct {
        const char* name;
        Bytes bytes;
        const char* said; // in the reason, or else in the note
        bool shown;
    } cases[] = {
        {"3DS of a vertex list only", verticesOnly, "2 vertices and no face: the file holds no mesh", false},
        {"ASC whose vertex list is damaged",
         Text(header + "Vertex 0: X:0 Y:0 Z:0\nVertex 1: X:1 Y:0\nFace list:\nFace 0: A:0 B:1 C:2\n"),
         "vertex list ends after 1 of 3 vertices; the face list was not reached; 1 vertex and no face",
         false},
        {"ASC of no face", Text("Tri-mesh, Vertices: 3 Faces: 0\nVertex list:\n" + vertices),
         "3 vertices and no face: the file holds no mesh", false},
        {"ASC of no vertex", Text("Tri-mesh, Vertices: 0 Faces: 0\n"), "no vertex list after the counts",
         false},
        {"ASC whose face list is damaged",
         Text("Tri-mesh, Vertices: 3 Faces: 2\nVertex list:\n" + vertices +
              "Face list:\nFace 0: A:0 B:1 C:2\nFace 1: A:0 B:1\n"),
         "face list ends after 1 of 2 faces", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelFileBuffer file = BufferOf(c.bytes);
        auto model = NewStore();
        std::string note = "stale";
        const FileReadResult read = ReadModelMesh(file, *model, note);
        EXPECT_EQ(read.ok, c.shown) << read.reason;
        if (c.shown) {
            EXPECT_EQ(model->faceCount, 1u);
            EXPECT_EQ(note, c.said);
        } else {
            EXPECT_NE(read.reason.find(c.said), std::string::npos) << read.reason;
            EXPECT_EQ(model->vertexCount, 0u);
            EXPECT_EQ(model->faceCount, 0u);
        }
    }
}

} // namespace
} // namespace quorvex::test
