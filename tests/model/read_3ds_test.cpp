// Tests of the 3DS reader on hand-built files, each showing one rule of the walk.
#include "model/read_3ds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "model_fixtures.h"

namespace quorvex::test {
namespace {

using Tri = std::array<std::uint16_t, 3>;

// Writes a 16-bit count, then 12 bytes per vertex. A negative `claimed` gives the true count;
// another value replaces the count word but not the records, so a chunk can announce 65535
// vertices and hold three.
Bytes Vertices(const std::vector<Float3>& v, std::int64_t claimed = -1)
{
    Bytes body;
    Put16(body, claimed < 0 ? static_cast<std::uint32_t>(v.size()) : static_cast<std::uint32_t>(claimed));
    for (const Float3& p : v) {
        // The raw bit patterns are written, so a NaN, an infinity or a negative zero reaches the
        // reader unchanged.
        Put32(body, Bits(p.x));
        Put32(body, Bits(p.y));
        Put32(body, Bits(p.z));
    }
    return Chunk(CHUNK_VERTICES, {body});
}

// Writes a 16-bit count, then 8 bytes per face: three indices and a flags word. The sub-chunks go
// inside the chunk, after the last record, so its length covers them too.
Bytes Faces(const std::vector<Tri>& f, std::initializer_list<Bytes> subChunks = {})
{
    Bytes body;
    Put16(body, static_cast<std::uint32_t>(f.size()));
    for (const Tri& t : f) {
        for (std::uint16_t i : t)
            Put16(body, i);
        Put16(body, 7); // flags: ignored
    }
    return Chunk(CHUNK_FACES, {body, Cat(subChunks)});
}

// The name has to end in a 0 byte, because the children start right after it; an empty name is
// that one byte alone.
Bytes Object(std::string_view name, std::initializer_list<Bytes> children)
{
    Bytes named = Text(name);
    named.push_back(0);
    return Chunk(CHUNK_OBJECT, {named, Cat(children)});
}

// The indices count from the object's own first vertex; the offset into the merged mesh is the
// reader's work. With a one-letter name the object takes 30 + 12 * vertices + 8 * faces bytes, so
// TRIANGLE with one face gives 74.
Bytes MeshObject(std::string_view name, const std::vector<Float3>& v, const std::vector<Tri>& f)
{
    return Object(name, {Chunk(CHUNK_TRIMESH, {Vertices(v), Faces(f)})});
}

// The editor chunk begins at byte 16, after the 6-byte main header and a 10-byte version chunk,
// and its first child at byte 22. The truncation tests rely on these offsets, so a change here
// must be carried over to them.
Bytes File(std::initializer_list<Bytes> editorChildren, std::initializer_list<Bytes> mainAfter = {})
{
    return Chunk(CHUNK_MAIN,
                 {Chunk(0x0002, {Bytes{3, 0, 0, 0}}), Chunk(CHUNK_EDITOR, editorChildren), Cat(mainAfter)});
}

const std::vector<Float3> TRIANGLE = {{1.5f, -2.0f, 0.25f}, {3.0f, 4.0f, -0.0f}, {7.0f, 8.0f, 9.0f}};
const std::vector<Float3> QUAD = {{10, 11, 12}, {13, 14, 15}, {16, 17, 18}, {19, 20, 21}};
const Bytes CAMERA = Object("Camera01", {Chunk(0x4700, {Bytes(32, 0)})});
const Bytes LIGHT = Object("Omni01", {Chunk(0x4600, {Bytes(12, 0)}, 6 + 12)});

void Check(const Bytes& file, const Expect& e)
{
    CheckRead(Read3dsModel, file, e);
}

// Object B starts at vertex 3, after A's three, so its faces (0, 1, 2) and (3, 2, 1) become (3, 4,
// 5) and (6, 5, 4).
TEST(Read3dsModel, MergesObjectsInFileOrderWithOffsetIndicesAndExactFloats)
{
    std::vector<Float3> all = TRIANGLE;
    all.insert(all.end(), QUAD.begin(), QUAD.end());
    Check(File({MeshObject("A", TRIANGLE, {{0, 1, 2}}), MeshObject("B", QUAD, {{0, 1, 2}, {3, 2, 1}})}),
          {7, {{0, 1, 2}, {3, 4, 5}, {6, 5, 4}}, ModelReadStatus::Complete, 0, all});
}

struct WalkCase {
    const char* name;
    Bytes file;
    Expect expect;
};

// Chunks the reader has no use for must be stepped over at several depths: after the editor,
// between objects, inside an object, inside a mesh and inside a face chunk.
TEST(Read3dsModel, WalksPastWhatItDoesNotRead)
{
    const Bytes material = Chunk(0xAFFF, {Chunk(0xA000, {Text("Mat")})});
    const Bytes groups =
        Cat({Chunk(0x4130, {Text("Mat"), Bytes{0, 1, 0, 0, 0}}), Chunk(0x4150, {Bytes(4, 0)})});
    // Faces are checked against the vertices of their own object, even when they come ahead of
    // them. With no vertex list even index 0 is out of range, so both faces of that case count as
    // dropped. A mesh without faces still moves the next object's indices on by 3.
    const WalkCase cases[] = {
        {"empty object name", File({MeshObject("", TRIANGLE, {{2, 1, 0}})}), {3, {{2, 1, 0}}}},
        {"material before the first object, unknown chunks between objects",
         File({material, MeshObject("A", TRIANGLE, {{0, 1, 2}}), Chunk(0x1234, {Bytes(5, 0x40)}),
               MeshObject("B", QUAD, {{0, 1, 2}})}),
         {7, {{0, 1, 2}, {3, 4, 5}}}},
        {"face chunk with material and smoothing groups, next object still read",
         File({Object("A", {Chunk(CHUNK_TRIMESH, {Vertices(TRIANGLE), Faces({{0, 1, 2}}, {groups})})}),
               MeshObject("B", QUAD, {{0, 1, 3}})}),
         {7, {{0, 1, 2}, {3, 4, 6}}}},
        {"mesh sub-chunks before the vertices and between vertices and faces",
         File({Object("A", {Chunk(0x4010, {}),
                            Chunk(CHUNK_TRIMESH, {Chunk(0x4111, {Bytes(8, 0)}), Vertices(TRIANGLE),
                                                  Chunk(0x4160, {Bytes(48, 0)}), Faces({{0, 1, 2}})})})}),
         {3, {{0, 1, 2}}}},
        {"cameras and lights before, between and after meshes",
         File({CAMERA, MeshObject("A", TRIANGLE, {{0, 1, 2}}), LIGHT, CAMERA,
               MeshObject("B", QUAD, {{0, 1, 2}}), LIGHT}),
         {7, {{0, 1, 2}, {3, 4, 5}}}},
        {"key-frame data after the editor",
         File({MeshObject("A", TRIANGLE, {{0, 1, 2}})}, {Chunk(0xB000, {Bytes(20, 1)})}),
         {3, {{0, 1, 2}}}},
        {"object chunk holding only a name without its end",
         File({Chunk(CHUNK_OBJECT, {Text("Nameless")}), MeshObject("B", TRIANGLE, {{0, 1, 2}})}),
         {3, {{0, 1, 2}}}},
        {"mesh without faces keeps its vertices",
         File(
             {Object("A", {Chunk(CHUNK_TRIMESH, {Vertices(TRIANGLE)})}), MeshObject("B", QUAD, {{0, 1, 2}})}),
         {7, {{3, 4, 5}}}},
        {"faces before the vertices",
         File({Object("A", {Chunk(CHUNK_TRIMESH, {Faces({{0, 1, 2}}), Vertices(TRIANGLE)})}),
               MeshObject("B", QUAD, {{0, 1, 3}})}),
         {7, {{0, 1, 2}, {3, 4, 6}}}},
        {"faces before and after the vertices: the list after them, as a forward search finds it",
         File({Object("A",
                      {Chunk(CHUNK_TRIMESH, {Faces({{0, 1, 2}}), Vertices(TRIANGLE), Faces({{2, 0, 1}})})})}),
         {3, {{2, 0, 1}}}},
        {"faces without a vertex list are dropped and counted",
         File({Object("A", {Chunk(CHUNK_TRIMESH, {Faces({{0, 1, 2}, {0, 0, 0}})})}),
               MeshObject("B", QUAD, {{0, 1, 2}})}),
         {4, {{0, 1, 2}}, ModelReadStatus::Damaged, 2}},
        {"no objects at all", File({material}), {0, {}}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Check(c.file, c.expect);
    }
}

// A length that cannot be used hides where the next chunk begins. The loss is the rest of the
// enclosing chunk, while what follows that one is still found through its own length: `later` is
// lost after a bad chunk directly in the editor, but read after one inside a mesh.
TEST(Read3dsModel, UnsoundLengthsLoseOnlyWhatTheyCover)
{
    const Bytes first = MeshObject("A", TRIANGLE, {{0, 1, 2}});
    const Bytes later = MeshObject("B", QUAD, {{0, 1, 2}});
    const auto damaged = ModelReadStatus::Damaged;
    // A length below 6 does not cover the chunk's own header, and a walk that moved on by 0 would
    // never end. The 200 passes the 98 bytes left in the editor: 12 of the bad chunk and 86 of
    // `later`. An object that runs too far is read up to the editor's end, which keeps the whole
    // mesh inside the one claiming 0x10000 bytes.
    const WalkCase cases[] = {
        {"zero length", File({first, Chunk(0x1234, {Bytes(6, 0)}, 0), later}), {3, {{0, 1, 2}}, damaged}},
        {"length below the header",
         File({first, Chunk(0x1234, {Bytes(6, 0)}, 5), later}),
         {3, {{0, 1, 2}}, damaged}},
        {"length past the editor",
         File({first, Chunk(0x1234, {Bytes(6, 0)}, 200), later}),
         {3, {{0, 1, 2}}, damaged}},
        // 0xFFFFFFF0 added to a 32-bit position would point backwards
        {"length that wraps backwards",
         File({first, Chunk(0x1234, {Bytes(6, 0)}, 0xFFFFFFF0), later}),
         {3, {{0, 1, 2}}, damaged}},
        // Read up to the mesh's end, where the count word says no vertex; the next object is whole.
        {"vertex chunk past its mesh",
         File({first, Object("B", {Chunk(CHUNK_TRIMESH, {Chunk(CHUNK_VERTICES, {Bytes(2, 0)}, 4000)})}),
               later}),
         {7, {{0, 1, 2}, {3, 4, 5}}, damaged}},
        {"object past the editor",
         File({first, Chunk(CHUNK_OBJECT, {Bytes{0}}, 0x10000)}),
         {3, {{0, 1, 2}}, damaged}},
        {"object past the editor with a whole mesh inside",
         File({first,
               Chunk(CHUNK_OBJECT,
                     {Bytes{'B', 0}, Chunk(CHUNK_TRIMESH, {Vertices(QUAD), Faces({{0, 1, 3}})})}, 0x10000)}),
         {7, {{0, 1, 2}, {3, 4, 6}}, damaged}},
        // The rest of the mesh is lost, not the rest of the file.
        {"zero length inside a mesh",
         File({Object("A",
                      {Chunk(CHUNK_TRIMESH, {Vertices(TRIANGLE), Chunk(0x4160, {}, 0), Faces({{0, 1, 2}})})}),
               later}),
         {7, {{3, 4, 5}}, damaged}},
        {"header cut off by the editor's end",
         File({first, Bytes{0x10, 0x00, 0x08}}),
         {3, {{0, 1, 2}}, damaged}},
        {"main chunk longer than the file",
         Chunk(CHUNK_MAIN, {Chunk(CHUNK_EDITOR, {first})}, 5000),
         {3, {{0, 1, 2}}, damaged}},
        {"first word is not the main chunk", Chunk(0x4D4C, {Chunk(CHUNK_EDITOR, {first})}), {0, {}, damaged}},
        {"main chunk without an editor", Chunk(CHUNK_MAIN, {first}), {0, {}, damaged}},
        {"fewer than two bytes", Bytes{0x4D}, {0, {}, damaged}},
        {"nothing at all", Bytes{}, {0, {}, damaged}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Check(c.file, c.expect);
    }
}

// An announced count is one upper bound, and the bytes in the chunk set the other. The three
// objects give 3, 4 and 0 vertices.
TEST(Read3dsModel, CountsNeverClaimMoreRecordsThanTheChunkHolds)
{
    const Bytes shortVertices =
        Object("A", {Chunk(CHUNK_TRIMESH, {Vertices(TRIANGLE, 65535), Faces({{0, 1, 2}})})});
    Bytes faceBody;
    Put16(faceBody, 65535); // every face a count can announce, one present
    for (std::uint16_t v : {0, 1, 2, 0})
        Put16(faceBody, v);
    const Bytes shortFaces =
        Object("B", {Chunk(CHUNK_TRIMESH, {Vertices(QUAD), Chunk(CHUNK_FACES, {faceBody})})});
    // One byte cannot hold the 16-bit count, so this object adds no vertices.
    const Bytes noCount = Object("C", {Chunk(CHUNK_TRIMESH, {Chunk(CHUNK_VERTICES, {Bytes{1}})})});
    const Bytes file = File({shortVertices, shortFaces, noCount});
    Check(file, {7, {{0, 1, 2}, {3, 4, 5}}, ModelReadStatus::Damaged});
    // The store is sized for the records present, never for the counts announced.
    const TailBytes bytes(file);
    auto model = NewStore();
    Read3dsModel(bytes.Span(), *model);
    EXPECT_EQ(model->vertices.size(), 7u);
    EXPECT_EQ(model->faces.size(), 2u);
}

TEST(Read3dsModel, DropsFacesWithAnIndexPastTheirObjectsVertices)
{
    // Index 3 of object A would name object B's first vertex once offset; it is A's fault and dropped.
    const Bytes file = File({MeshObject("A", TRIANGLE, {{0, 1, 3}, {0, 1, 2}, {65535, 0, 0}}),
                             MeshObject("B", QUAD, {{0, 4, 1}, {3, 2, 1}})});
    // A has indices 0 to 2, so its first and third faces go; B has 0 to 3, so (0, 4, 1) goes and
    // (3, 2, 1) becomes (6, 5, 4). The last 3 is the number of faces dropped in both objects
    // together.
    Check(file, {7, {{0, 1, 2}, {6, 5, 4}}, ModelReadStatus::Damaged, 3});
}

TEST(Read3dsModel, NonFiniteCoordinatesReadAsZeroAndHugeFiniteOnesStay)
{
    // The count of 3 expected below is one per replaced coordinate, not per vertex: a NaN and two
    // infinities in two vertices. The finite components beside them stay.
    const std::vector<Float3> wild = {{NAN, 1, 2}, {3, INFINITY, -INFINITY}, {3e38f, -3.4e38f, 1e-45f}};
    const std::vector<Float3> read = {{0, 1, 2}, {3, 0, 0}, {3e38f, -3.4e38f, 1e-45f}};
    CheckNonFiniteRead(Read3dsModel, File({MeshObject("A", wild, {{0, 1, 2}})}), 3, read);
}

// Spells a number as the reader's messages do, with the singular for 1 alone: "1 byte", but "0
// bytes".
std::string Counted(std::size_t n, const char* one, const char* many)
{
    std::string text = std::to_string(n);
    return text.append(" ").append(n == 1 ? one : many);
}

// Where the records of one mesh object lie in a fixture, worked out from the layout the builders write.
struct Placed {
    std::size_t vertexRecords; // offset of the first vertex record
    std::size_t vertices;
    std::size_t faceRecords; // offset of the first face record
    std::size_t faces;
    std::size_t end; // just past the object chunk
};

// The expected counts come from the fixture's layout, not from the reader. The camera takes 53
// bytes, so A starts at 75, with its vertices from 97, its face at 141 and its end at 149; B ends
// at 243 and the file at 257.
TEST(Read3dsModel, TruncatedFileKeepsEveryWholeRecordBeforeTheCut)
{
    const Bytes a = MeshObject("A", TRIANGLE, {{0, 1, 2}});
    const Bytes b = MeshObject("B", QUAD, {{0, 1, 3}, {3, 2, 1}});
    const Bytes file = File({CAMERA, a, b}, {Chunk(0xB000, {Bytes(8, 2)})});
    // Main header, the 10-byte version chunk, the editor header, then the camera and the objects. In a
    // one-letter object: its header, the name and its 0, the mesh header, the vertex chunk header and
    // the count word; the face chunk follows the vertex records with its header and count word.
    const auto place = [](std::size_t at, const Bytes& object, std::size_t vertices, std::size_t faces) {
        const std::size_t vertexRecords = at + 6 + 2 + 6 + 6 + 2;
        return Placed{vertexRecords, vertices, vertexRecords + 12 * vertices + 8, faces, at + object.size()};
    };
    const std::size_t aAt = 6 + 10 + 6 + CAMERA.size();
    const Placed objects[] = {place(aAt, a, 3, 1), place(aAt + a.size(), b, 4, 2)};
    const Face allFaces[] = {{{0, 1, 2}}, {{3, 4, 6}}, {{6, 5, 4}}};
    std::vector<Float3> allVertices = TRIANGLE;
    allVertices.insert(allVertices.end(), QUAD.begin(), QUAD.end());

    for (std::size_t n = 0; n < file.size(); ++n) {
        SCOPED_TRACE("prefix of " + std::to_string(n) + " bytes");
        std::size_t vertices = 0, faces = 0, whole = 0;
        for (const Placed& o : objects) {
            // The comparison comes before the subtraction, which is unsigned and would wrap to a
            // huge count. A prefix of 120 bytes holds (120 - 97) / 12 = 1 whole vertex of A.
            if (n >= o.vertexRecords)
                vertices += std::min(o.vertices, (n - o.vertexRecords) / 12);
            // A face counts once all 8 bytes are there: at 147 bytes its three indices are
            // complete but the flags are not, so A still has no face.
            if (n >= o.faceRecords)
                faces += std::min(o.faces, (n - o.faceRecords) / 8);
            whole += n >= o.end;
        }
        const TailBytes bytes(std::span(file.data(), n));
        auto model = NewStore();
        const ModelReadResult r = Read3dsModel(bytes.Span(), *model);
        // Even a cut in the last chunk, with both objects complete, is Damaged, because the main
        // chunk's length then passes the end of the bytes.
        ASSERT_EQ(r.status, ModelReadStatus::Damaged);
        ASSERT_EQ(model->vertexCount, vertices);
        ASSERT_EQ(model->faceCount, faces);
        ExpectSameVertices(allVertices.data(), model->vertices.data(), vertices);
        ExpectSameFaces(allFaces, model->faces.data(), faces);
        if (n < 6)
            continue; // no whole main chunk header
        // The main chunk is as long as the file, so its overrun equals the number of bytes cut
        // off.
        const std::string cut = "at byte 0: chunk 0x4d4d runs " + Counted(file.size() - n, "byte", "bytes") +
                                " past the end of the file; kept ";
        ASSERT_EQ(r.message.rfind(cut, 0), 0u) << r.message;
        if (vertices != 0) {
            EXPECT_EQ(r.message.find(Counted(whole, "whole mesh object", "whole mesh objects"), cut.size()),
                      cut.size())
                << r.message;
            std::string counts = "(";
            counts.append(Counted(vertices, "vertex", "vertices")).append(", ");
            counts.append(Counted(faces, "face", "faces")).append(")");
            EXPECT_NE(r.message.find(counts), std::string::npos) << r.message;
        }
    }
}

// Each vertex has its own number as x, which a float holds exactly at the sizes used here.
std::vector<Float3> Grid(std::size_t n)
{
    std::vector<Float3> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = {static_cast<float>(i), 0.5f, -1.0f};
    return v;
}

// The same face n times: (0, 1, 2) is valid in an object of three or more vertices, and the limit
// test needs the number of faces, not their shape.
std::vector<Tri> Fan(std::size_t n)
{
    return std::vector<Tri>(n, Tri{0, 1, 2});
}

// Three objects whose merged mesh passes 65,535 vertices or faces: under a limit of 65,535 the walk stops
// at the last whole object that fits, and under the store's own limit the whole file is kept, the
// indices of the later objects offset past 16 bits.
TEST(Read3dsModel, StopsAtTheLastWholeObjectThatFitsTheLimit)
{
    struct Case {
        const char* name;
        std::size_t verticesA, facesA, verticesB, facesB, verticesC;
        std::uint16_t keptVertices, keptFaces;
    };
    // In the first two rows one total would reach 40000 + 25536 = 65536, one past the limit, while
    // the other stays small. In the last row A and B come to 65535 of both, which still fits, and
    // C is the object that stops the walk.
    const Case cases[] = {
        {"vertices would pass", 40000, 10, 25536, 10, 3, 40000, 10},
        {"faces would pass", 3, 40000, 3, 25536, 3, 3, 40000},
        {"exactly the limit fits", 30000, 30000, 35535, 35535, 3, 65535, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = File({MeshObject("A", Grid(c.verticesA), Fan(c.facesA)),
                                 MeshObject("B", Grid(c.verticesB), Fan(c.facesB)),
                                 MeshObject("C", Grid(c.verticesC), Fan(1))});
        const TailBytes bytes(file);
        auto model = NewStore();
        const ModelReadResult r = Read3dsModel(bytes.Span(), *model, 65535);
        EXPECT_EQ(model->vertexCount, c.keptVertices);
        EXPECT_EQ(model->faceCount, c.keptFaces);
        EXPECT_EQ(r.status, ModelReadStatus::LimitReached);
        const std::string said = "the mesh would pass 65535 vertices or faces at mesh object " +
                                 std::string(c.keptVertices == 65535 ? "3" : "2");
        EXPECT_EQ(r.message.rfind(said, 0), 0u) << r.message;
        EXPECT_TRUE(FacesInRange(*model));

        // The store still holds the limited mesh; this second read has to replace it, not add to
        // it.
        const ModelReadResult whole = Read3dsModel(bytes.Span(), *model);
        EXPECT_EQ(whole.status, ModelReadStatus::Complete) << whole.message;
        // C starts behind the vertices of A and B: at 65536 in the first row and 65535 in the
        // last, so its face there names vertices past the reach of a 16-bit index.
        const std::size_t base = c.verticesA + c.verticesB;
        ASSERT_EQ(model->vertexCount, base + c.verticesC);
        ASSERT_EQ(model->faceCount, c.facesA + c.facesB + 1);
        const Face& last = model->faces[model->faceCount - 1];
        EXPECT_EQ(last.v[0], base);
        EXPECT_EQ(last.v[2], base + 2);
        EXPECT_EQ(model->faces[c.facesA].v[1], c.verticesA + 1); // object B's first face
        ExpectSameVertices(Grid(c.verticesC).data(), model->vertices.data() + base, c.verticesC);
    }
}

TEST(Read3dsModel, EveryTruncationFailsCleanly)
{
    const Bytes file =
        File({CAMERA, MeshObject("A", TRIANGLE, {{0, 1, 2}}), MeshObject("B", QUAD, {{0, 1, 3}})},
             {Chunk(0xB000, {Bytes(8, 2)})});
    // The lengths stay as they are in this loop, so a prefix is shorter than its main chunk says
    // and must be Damaged.
    for (std::size_t n = 0; n < file.size(); ++n) {
        const TailBytes bytes(std::span(file.data(), n));
        auto model = NewStore();
        const ModelReadResult r = Read3dsModel(bytes.Span(), *model);
        ASSERT_EQ(r.status, ModelReadStatus::Damaged) << "prefix of " << n << " bytes";
        ASSERT_TRUE(FacesInRange(*model)) << "prefix of " << n << " bytes";
    }
    // The same prefixes with the main and editor lengths cut to fit, so that the walk reaches the
    // objects and meets the cut inside them.
    constexpr std::size_t EDITOR_AT = 16; // after the main header and the 10-byte version chunk
    // Starting at 22 bytes keeps both length fields, at bytes 2 and 18, inside the prefix.
    for (std::size_t n = EDITOR_AT + 6; n < file.size(); ++n) {
        Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        const auto patch = [&prefix](std::size_t at, std::uint32_t v) {
            for (int k = 0; k < 4; ++k)
                prefix[at + k] = static_cast<std::uint8_t>(v >> 8 * k);
        };
        patch(2, static_cast<std::uint32_t>(n));
        patch(EDITOR_AT + 2, static_cast<std::uint32_t>(n - EDITOR_AT));
        const TailBytes bytes(prefix);
        auto model = NewStore();
        Read3dsModel(bytes.Span(), *model);
        // The status is left unchecked, since a cut between two objects can give a well-formed
        // file after the patch, such as the one of 75 bytes that holds the camera alone. The bound
        // is A's 3 vertices plus B's 4.
        ASSERT_LE(model->vertexCount, 7) << "prefix of " << n << " bytes";
        ASSERT_TRUE(FacesInRange(*model)) << "prefix of " << n << " bytes";
    }
}

} // namespace
} // namespace quorvex::test
