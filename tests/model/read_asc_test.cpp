// Tests of the ASC reader on hand-written texts, each showing one rule of the scan.
#include "model/read_asc.h"

#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "model_fixtures.h"

namespace quorvex::test {
namespace {

// The reader goes by these counts, so a text with other numbers of records needs its own header.
const std::string HEADER = "Vertices: 3 Faces: 1\nVertex list:\n";
const std::string VERTICES = "Vertex 0: X:0 Y:0 Z:0\nVertex 1: X:1 Y:0 Z:0\nVertex 2: X:0 Y:1 Z:0\n";
const std::string FACES = "Face list:\nFace 0: A:0 B:1 C:2\n";
// Strings at namespace scope in one source file are built in the order they are defined, so the
// three parts have to come before their sum.
const std::string SMALL = HEADER + VERTICES + FACES;

// The reader gets bytes with an explicit length, so the text needs no ending 0.
void Check(std::string_view text, const Expect& e)
{
    CheckRead(ReadAscModel, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), e);
}

const std::vector<Float3> TRIANGLE = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// The text's whole mesh: every vertex compared bit for bit.
Expect Mesh(const std::vector<Float3>& v, const std::vector<Face>& f,
            ModelReadStatus status = ModelReadStatus::Complete, std::uint32_t dropped = 0)
{
    return {v.size(), f, status, dropped, v};
}

struct TextCase {
    const char* name;
    std::string text;
    Expect expect;
};

TEST(ReadAscModel, ScansKeywordsAndSkipsEverythingElse)
{
    // A dropped face still uses up one of the announced faces: with a count of 1, Face 0 names
    // vertex 3 and goes, and Face 1 is not read in its place. In the ten-digit case the index is
    // 2^32, which would wrap to 0 in 32 bits and pass as valid.
    const TextCase cases[] = {
        {"one item per line", SMALL, Mesh(TRIANGLE, {{0, 1, 2}})},
        {"CR LF, texture coordinates after Z, material and smoothing lines",
         "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\r\nNamed object: \"Box\"\r\nTri-mesh, Vertices: 3  "
         "   "
         "Faces: 1\r\nVertex list:\r\nVertex 0:  X:0     Y:0     Z:0     U:0.5 V:0.25\r\n"
         "Vertex 1:  X:1     Y:0     Z:0     U:1 V:7\r\nVertex 2:  X:0     Y:1     Z:0     U:3 V:9\r\n"
         "Face list:\r\nFace 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1\r\nMaterial:\"r255g0b0a0\"\r\nSmoothing:  1 "
         "\r\n",
         Mesh(TRIANGLE, {{0, 1, 2}})},
        {"only the first of two objects",
         SMALL + "Named object: \"Two\"\nTri-mesh, Vertices: 1 Faces: 1\n"
                 "Vertex list:\nVertex 0: X:5 Y:5 Z:5\nFace list:\nFace 0: A:0 B:0 C:0\n",
         Mesh(TRIANGLE, {{0, 1, 2}}, ModelReadStatus::FirstObjectOnly)},
        // The two bytes after an index are skipped: b comes from "2", c from the next digit, in "r0".
        {"single spaces between indices",
         HEADER + VERTICES + "Face list:\nFace 0: 0 1 2\nMaterial:\"r0g0b255a255\"\n",
         Mesh(TRIANGLE, {{0, 2, 0}})},
        {"counts of zero", "Vertices: 0 Faces: 0\nVertex list:\nFace list:\n", Mesh({}, {})},
        {"a face index at the vertex count is dropped",
         HEADER + VERTICES + "Face list:\nFace 0: A:0 B:3 C:2\nFace 1: A:2 B:1 C:0\n",
         Mesh(TRIANGLE, {}, ModelReadStatus::Damaged, 1)},
        {"an index of ten digits is dropped, not wrapped",
         "Vertices: 3 Faces: 2\nVertex list:\n" + VERTICES +
             "Face list:\nFace 0: A:0 B:4294967296 C:2\r\n"
             "Face 1: A:2 B:1 C:0\r\n",
         Mesh(TRIANGLE, {{2, 1, 0}}, ModelReadStatus::Damaged, 1)},
        // With bare LF line ends the next "Face" starts two bytes after the last index; no face is lost.
        {"LF right after the last index",
         "Vertices: 3 Faces: 3\nVertex list:\n" + VERTICES +
             "Face list:\nFace 0: A:0 B:1 C:2\nFace 1: A:2 B:1 C:0\nFace 2: A:1 B:2 C:0\n",
         Mesh(TRIANGLE, {{0, 1, 2}, {2, 1, 0}, {1, 2, 0}})},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Check(c.text, c.expect);
    }
}

TEST(ReadAscModel, ReadsRealsLikeTheExportWritesThem)
{
    struct Real {
        std::string text;
        float value;
    };
    // Seven digits after the point are kept. Cutting matters for 0.99999999, which rounding to
    // seven digits would turn into 1. A minus sign counts even without digits, so "-" gives
    // negative zero and "." plain zero. 16777217 lies halfway between two floats and goes to the
    // even one.
    const Real cases[] = {
        {"1.123456789", 1.1234567f}, // eighth and later fraction digits are cut, not rounded
        {"12.34567891", 12.3456789f},
        {"0.99999999", 0.9999999f},
        {"-.5", -0.5f},
        {"7", 7.0f},
        {"5.", 5.0f},
        {"-00000000000042.25", -42.25f}, // leading zeros are no overflow
        {"-", -0.0f},
        {".", 0.0f},
        {"-0.000000", -0.0f},
        {"1.5e3", 1.5f},    // no exponent
        {"+2.5", 2.5f},     // '+' is filler before the number
        {"0.100000", 0.1f}, // rounded once to the nearest float
        {"123.456001", 123.456001f},
        {"16777217", 16777216.0f}, // ties to even
    };
    for (const Real& c : cases) {
        SCOPED_TRACE(c.text);
        // The Y and Z behind the number show that the scan finds its way on after an odd ending
        // such as "e3". With no faces announced, the text is complete without a face list.
        const std::string text = "Vertices: 1 Faces: 0\nVertex list:\nVertex 0: X:" + c.text + " Y:-1 Z:2";
        // The vertices are compared bit for bit, which tells -0.0 from 0.0 where == would not.
        Check(text, Mesh({{c.value, -1.0f, 2.0f}}, {}));
    }
}

TEST(ReadAscModel, OverflowingCoordinatesReadAsZeroAndAreCounted)
{
    // 3e38 reads as 3 (no exponent); 3.4e38 written out is huge but finite, and stays.
    const std::string huge = "1" + std::string(40, '0');
    const std::string text = "Vertices: 2 Faces: 0\nVertex list:\nVertex 0: X:" + huge + ".5 Y:-" + huge +
                             " Z:2\nVertex 1: X:3e38 Y:340000000000000000000000000000000000000 Z:1\n";
    // The 2 counts coordinates, not vertices: X and Y of Vertex 0, whose 1e40 is past the largest
    // float of about 3.4e38. Z of that vertex is kept.
    CheckNonFiniteRead(ReadAscModel,
                       std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 2,
                       {{0, 0, 2}, {3, 3.4e38f, 1}});
}

TEST(ReadAscModel, SaysWhatIsLeftOutAndWhatIsNoModel)
{
    const char* const NOT_A_MODEL = "not a model file: no 3DS main chunk, and no \"Vertices\" of an ASC file";
    // A further object to append after SMALL. It is counted for the message, but only the first
    // object is kept.
    const std::string second =
        "Named object: \"Two\"\nTri-mesh, Vertices: 1 Faces: 0\nVertex list:\nVertex 0: X:5 Y:5 Z:5\n";
    struct Case {
        const char* name;
        std::string text;
        ModelReadStatus status;
        const char* message;
    };
    // Text without the keyword and a binary signature get the same message; an empty file and a
    // keyword without a number have their own. A complete read leaves the message empty.
    const Case cases[] = {
        {"three objects", SMALL + second + second, ModelReadStatus::FirstObjectOnly,
         "kept the first of 3 objects"},
        {"one object", SMALL, ModelReadStatus::Complete, ""},
        {"text without Vertices", "invalid 3ds file\n", ModelReadStatus::Damaged, NOT_A_MODEL},
        {"PNG signature", "\x89PNG\r\n\x1a\n", ModelReadStatus::Damaged, NOT_A_MODEL},
        {"empty file", "", ModelReadStatus::Damaged, "empty file, not a model"},
        {"Vertices without a number", "Vertices: none\n", ModelReadStatus::Damaged,
         "no vertex count after \"Vertices\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TailBytes bytes(c.text);
        auto model = NewStore();
        const ModelReadResult r = ReadAscModel(bytes.Span(), *model);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.message, c.message);
    }
}

TEST(ReadAscModel, MissingRecordsStopWithWhatWasRead)
{
    const auto damaged = ModelReadStatus::Damaged;
    // When the vertex list breaks off, the faces are not read, even where a face list follows that
    // the three vertices present would satisfy. A vertex without its Z is left out whole, and so
    // is a face without its third index.
    const TextCase cases[] = {
        {"no counts", "invalid 3ds file\n", Mesh({}, {}, damaged)},
        {"no face count", "Vertices: 3\n", Mesh({}, {}, damaged)},
        {"no vertex list", "Vertices: 3 Faces: 1 ", Mesh({}, {}, damaged)},
        {"fewer vertices than announced", "Vertices: 4 Faces: 1\nVertex list:\n" + VERTICES + FACES,
         Mesh(TRIANGLE, {}, damaged)},
        {"last vertex without Z", HEADER + "Vertex 0: X:0 Y:0 Z:0\nVertex 1: X:1 Y:0 Z:0\nVertex 2: X:0 Y:1",
         Mesh({{0, 0, 0}, {1, 0, 0}}, {}, damaged)},
        {"fewer faces than announced",
         "Vertices: 3 Faces: 3\nVertex list:\n" + VERTICES + FACES + "Face 1: A:1 B:2",
         Mesh(TRIANGLE, {{0, 1, 2}}, damaged)},
        {"no face list", HEADER + VERTICES, Mesh(TRIANGLE, {}, damaged)},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        Check(c.text, c.expect);
    }
}

// Unlike a list cut short, a count past the limit keeps nothing of the object.
TEST(ReadAscModel, CountsPastTheLimitLeaveTheMeshEmpty)
{
    struct Case {
        const char* header;
        std::uint32_t limit;
        const char* said; // only the counts that pass are named
    };
    // 4000000000 still fits an unsigned 32-bit number; 9999999999 does not, so that row leaves
    // open which number the message prints and checks the words after it.
    const Case cases[] = {
        {"Vertices: 65536 Faces: 1", 65535, "the object's 65536 vertices pass"},
        {"Vertices: 3 Faces: 65536", 65535, "the object's 65536 faces pass"},
        {"Vertices: 70000 Faces: 70001", 65535, "the object's 70000 vertices and 70001 faces each pass"},
        {"Vertices: 16777216 Faces: 1", MAX_VERTICES, "the object's 16777216 vertices pass"},
        {"Vertices: 3 Faces: 16777216", MAX_VERTICES, "the object's 16777216 faces pass"},
        {"Vertices: 4000000000 Faces: 1", MAX_VERTICES, "the object's 4000000000 vertices pass"},
        {"Vertices: 9999999999 Faces: 1", MAX_VERTICES, " vertices pass"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // Readable lists follow the header, so an empty mesh cannot be put down to text without
        // records.
        const TailBytes bytes(std::string(c.header) + "\nVertex list:\n" + VERTICES + FACES);
        auto model = NewStore();
        const ModelReadResult r = ReadAscModel(bytes.Span(), *model, c.limit);
        EXPECT_EQ(r.status, ModelReadStatus::LimitReached);
        EXPECT_NE(r.message.find(std::string(c.said) + " the limit of " + std::to_string(c.limit) +
                                 "; nothing read"),
                  std::string::npos)
            << r.message;
        EXPECT_EQ(model->vertexCount, 0u);
        EXPECT_EQ(model->faceCount, 0u);
    }
}

// Counts within the limit but past what the text could hold read as a list cut short, and the store is
// sized for what the bytes could hold, not for the counts.
TEST(ReadAscModel, CountsPastWhatTheTextHoldsReserveNoMoreThanIt)
{
    struct Case {
        const char* header;
        const char* said;
        std::uint32_t vertices, faces;
    };
    // The first two texts run out of vertices before the face list is taken up, hence no faces;
    // the last has all its vertices and runs out after one face.
    const Case cases[] = {
        {"Vertices: 65536 Faces: 1", "vertex list ends after 3 of 65536 vertices", 3, 0},
        {"Vertices: 16777215 Faces: 16777215", "vertex list ends after 3 of 16777215 vertices", 3, 0},
        {"Vertices: 3 Faces: 16777215", "face list ends after 1 of 16777215 faces", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string text = std::string(c.header) + "\nVertex list:\n" + VERTICES + FACES;
        const TailBytes bytes(text);
        auto model = NewStore();
        const ModelReadResult r = ReadAscModel(bytes.Span(), *model);
        EXPECT_EQ(r.status, ModelReadStatus::Damaged);
        EXPECT_EQ(r.message.rfind(c.said, 0), 0u) << r.message;
        EXPECT_EQ(model->vertexCount, c.vertices);
        EXPECT_EQ(model->faceCount, c.faces);
        // The first text is 135 bytes long, so its store may be sized for at most 13 vertices and
        // 10 faces, against 65536 vertices announced.
        EXPECT_LE(model->vertices.size(), text.size() / 10);
        EXPECT_LE(model->faces.size(), text.size() / 13);
    }
}

TEST(ReadAscModel, EveryTruncationFailsCleanly)
{
    // SMALL is 131 bytes long, and the longest prefix, of 130, lacks just the final line end.
    for (std::size_t n = 0; n < SMALL.size(); ++n) {
        const TailBytes bytes(std::string_view(SMALL).substr(0, n));
        auto model = NewStore();
        const ModelReadResult r = ReadAscModel(bytes.Span(), *model);
        ASSERT_LE(model->vertexCount, 3) << "prefix of " << n << " bytes";
        ASSERT_LE(model->faceCount, 1) << "prefix of " << n << " bytes";
        ASSERT_TRUE(FacesInRange(*model)) << "prefix of " << n << " bytes";
        // The status is fixed only for prefixes that gave no face. At 130 bytes the last index is
        // there and the mesh can be whole, so nothing is asked of the status then.
        if (model->faceCount == 0) {
            ASSERT_EQ(r.status, ModelReadStatus::Damaged) << "prefix of " << n << " bytes";
        }
    }
}

} // namespace
} // namespace quorvex::test
