// The import helper run as the viewer runs it: real files through the real helper, and stand-ins that
// crash, hang, print or answer wrongly, each costing nothing but a reason.
#include "import/import_client.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "import_fixtures.h"

namespace quorvex {
namespace {

using test::RealHelper;
using test::TempFolder;

// Starts the import helper through the client and judges what comes back on two levels: whether
// the run gave a usable record at all, and what outcome that record holds. Real model files go
// through the built helper to check merging, transforms, file access and refusals. Shell scripts
// then take the helper's place to crash, hang, print or answer wrongly, and there the start of the
// reason is compared. The remaining tests cover a helper that cannot be started and the
// environment handed to it. Files are written into a temporary folder that each test makes for
// itself.
void ExpectPositions(const std::vector<Float3>& got, const std::vector<Float3>& expected)
{
    // A fatal assertion in a helper function leaves only that function, which is enough to keep
    // the loop from indexing past the shorter list; the calling test goes on.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        // Exact comparison works because the expected coordinates are small whole numbers, which a
        // float holds without rounding.
        EXPECT_EQ(got[i].x, expected[i].x);
        EXPECT_EQ(got[i].y, expected[i].y);
        EXPECT_EQ(got[i].z, expected[i].z);
    }
}

TEST(ImportHelper, MergesTriangulatesAndJoinsByPosition)
{
    const TempFolder folder;
    // Two facets of an STL sharing an edge, each with its own normal: joined by position alone.
    const std::string stl =
        "solid s\n"
        "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
        "facet normal 0 0 -1\nouter loop\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\n"
        "endsolid s\n";
    // The vertices are those the triangles use, after joining. The STL writes six corners, but two
    // positions occur twice, so 4 remain. In mixed.obj the corner (5, 5, 5) serves only a line and
    // a point, so 3 of its 4 vertices are kept, while the line and the point are merely counted.
    struct Case {
        const char* name;
        const char* contents;
        std::size_t vertices, triangles;
        std::uint32_t points, lines;
        const char* format;
    } cases[] = {
        {"quad.obj", test::QUAD_OBJ, 4, 2, 0, 0, "obj (Wavefront Object)"},
        {"two.stl", stl.c_str(), 4, 2, 0, 0, "stl "},
        {"mixed.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\nf 1 2 3\nl 1 4\np 4\n", 3, 1, 1, 1, "obj "},
        {"points.obj", test::POINTS_OBJ, 0, 0, 3, 0, "obj "},
        // An unknown extension: the content decides.
        {"quad.model",
         "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
         "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n"
         "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n",
         3, 1, 0, 0, "ply "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult result = RunImportHelper(RealHelper(), folder.Write(c.name, c.contents));
        // A false ok means the run gave no usable record, so the reason is printed; the outcome is
        // worth reading only after that, and explains itself in the record's text.
        ASSERT_TRUE(result.ok) << result.reason;
        ASSERT_EQ(result.record.outcome, ImportOutcome::Imported) << result.record.text;
        const ImportedMesh& mesh = result.record.mesh;
        EXPECT_EQ(mesh.positions.size(), c.vertices);
        EXPECT_EQ(mesh.triangles.size(), c.triangles);
        EXPECT_EQ(mesh.notes.points, c.points);
        EXPECT_EQ(mesh.notes.lines, c.lines);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The space that ends the shorter names keeps a longer first word from
        // passing.
        EXPECT_EQ(mesh.format.rfind(c.format, 0), 0u) << mesh.format;
    }
}

TEST(ImportHelper, MergesTheNodesInOrderWithTheirTransforms)
{
    const TempFolder folder;
    // The buffer is embedded in the glTF as a data URI, so this test depends on no second file
    // being read.
    const std::string path =
        folder.Write("nodes.gltf", test::NodesGltf(std::string("data:application/octet-stream;base64,") +
                                                   test::TRIANGLE_BUFFER_BASE64));
    const ImportResult result = RunImportHelper(RealHelper(), path);
    ASSERT_TRUE(result.ok) << result.reason;
    ASSERT_EQ(result.record.outcome, ImportOutcome::Imported) << result.record.text;
    const ImportedMesh& mesh = result.record.mesh;
    // Node 0 (x + 10), its child node 2 (x + 10 after a scale of 2, sharing its first corner with
    // node 0's), then node 1 as authored.
    ExpectPositions(
        mesh.positions,
        {{10, 0, 0}, {11, 0, 0}, {10, 1, 0}, {12, 0, 0}, {10, 2, 0}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // The child's corners are (10, 0, 0), (12, 0, 0) and (10, 2, 0). The first already has index
    // 0, so its triangle is {0, 3, 4}. Node 1 shares no position with the others and gets 5, 6 and
    // 7.
    EXPECT_EQ(mesh.triangles, (std::vector<std::array<std::uint32_t, 3>>{{0, 1, 2}, {0, 3, 4}, {5, 6, 7}}));
    // One mesh shown by three nodes gives three parts, one for each node that shows it.
    EXPECT_EQ(mesh.parts.size(), 3u);
}

TEST(ImportHelper, ReadsOnlyRegularFilesInTheModelsFolderAndBelow)
{
    const TempFolder folder;
    // Each case in a folder of its own: after a refusal the reader also tries the same name beside
    // the model, which is allowed.
    folder.Write("tri.bin", test::TriangleBuffer());
    folder.Write("same/tri.bin", test::TriangleBuffer());
    folder.Write("sub/tri.bin", test::TriangleBuffer());
    // mkfifo does not create missing parent folders, so the folder has to exist first.
    std::filesystem::create_directories(folder.path / "fifo");
    ::mkfifo((folder.path / "fifo/fifo.bin").c_str(), 0600); // would block a reader that opened it
    // The file that "../tri.bin" names does exist in the outer folder, so that refusal concerns
    // its place and not its absence. The folder "up" gets no tri.bin of its own, or the second try
    // beside the model would succeed.
    struct Case {
        const char* name;
        const char* uri;
        const char* refusal; // nothing: it reads
    } cases[] = {
        {"same/model.gltf", "tri.bin", nullptr},
        {"below.gltf", "sub/tri.bin", nullptr},
        {"up/model.gltf", "../tri.bin", "lies outside the model's folder"},
        {"fifo/model.gltf", "fifo.bin", "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ImportResult result =
            RunImportHelper(RealHelper(), folder.Write(c.name, test::NodesGltf(c.uri)));
        // A refusal is still a proper answer from the helper, so ok must be true in the refused
        // cases too.
        ASSERT_TRUE(result.ok) << result.reason;
        if (c.refusal == nullptr) {
            EXPECT_EQ(result.record.outcome, ImportOutcome::Imported) << result.record.text;
            // The three nodes each show the one triangle, so a count of 3 proves that the separate
            // buffer file was really read.
            EXPECT_EQ(result.record.mesh.triangles.size(), 3u);
        } else {
            EXPECT_EQ(result.record.outcome, ImportOutcome::Refused);
            EXPECT_NE(result.record.text.find(c.refusal), std::string::npos) << result.record.text;
        }
    }
}

// Two outcomes are told apart here: content that no reader claims is NotRecognised, while a file
// taken for OBJ whose only vertex lacks coordinates is Refused, with a text saying why.
TEST(ImportHelper, SaysWhenItDoesNotKnowTheFileOrItsReaderFails)
{
    const TempFolder folder;
    const ImportResult text =
        RunImportHelper(RealHelper(), folder.Write("model.txt", "Vertices: 3 Faces: 1\n"));
    ASSERT_TRUE(text.ok) << text.reason;
    EXPECT_EQ(text.record.outcome, ImportOutcome::NotRecognised);
    const ImportResult broken = RunImportHelper(RealHelper(), folder.Write("broken.obj", "v 1"));
    ASSERT_TRUE(broken.ok) << broken.reason;
    EXPECT_EQ(broken.record.outcome, ImportOutcome::Refused);
    EXPECT_FALSE(broken.record.text.empty());

    const ImportResult extensions = ListImportExtensions(RealHelper());
    ASSERT_TRUE(extensions.ok) << extensions.reason;
    EXPECT_EQ(extensions.record.outcome, ImportOutcome::Extensions);
    // Spaces are put around the list so that its first and last names match as well, and around
    // each name so that it cannot match inside a longer one.
    for (const char* extension : {" obj ", " stl ", " ply ", " gltf ", " glb ", " fbx ", " dae "})
        EXPECT_NE((" " + extensions.record.text + " ").find(extension), std::string::npos) << extension;
}

struct FaultCase {
    const char* name;
    const char* script; // the stand-in's body; $REAL is the real helper
    const char* reason; // the start of the reason
};

TEST(ImportHelper, AHelperThatFailsCostsOnlyItsFile)
{
    const TempFolder folder;
    const std::string model = folder.Write("quad.obj", test::QUAD_OBJ);
    // Scripts hang through exec, so that sleep takes over the very process the client started. The
    // oversized header is complete: 20 bytes, two counts of four 0xFF bytes each, and 24 more make
    // the 52 bytes of a header. That script then sleeps, yet the expected reason is the header's
    // and not the time limit's. A whole record followed by a hang still counts as a failure.
    const FaultCase cases[] = {
        {"crash", "kill -SEGV $$", "the importer stopped on signal 11"},
        {"abort", "kill -ABRT $$", "the importer stopped on signal 6"},
        {"its own alarm", "kill -ALRM $$", "the importer took longer than 1 s"},
        {"hang past the limit", "exec sleep 60", "the importer took longer than 1 s"},
        {"out of memory", "exit 3", "the importer ran out of memory: its limit is 4 GiB"},
        {"another status", "exit 7", "the importer ended with status 7"},
        {"no record", "exit 0", "the importer's answer is damaged: it is cut short"},
        {"not a record", "printf 'hello world, this is not a record of ours at all, no: not at all' >&3",
         "the importer's answer is damaged: it does not start with a record header of ours"},
        // A header announcing 2 * 12 * (2^32 - 1) bytes of mesh: refused at once, never allocated.
        {"a header past the address space",
         "printf 'QVXI\\001\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000"
         "\\377\\377\\377\\377\\377\\377\\377\\377' >&3; printf '%024d' 0 >&3; exec sleep 60",
         "the importer's answer is damaged: its header announces"},
        {"a record and then a hang", "\"$REAL\" \"$@\"; exec sleep 60", "the importer took longer than 1 s"},
        // The record's block is as long as its header announces: a byte more or less is seen.
        {"a byte after the record", "\"$REAL\" \"$@\"; printf x >&3",
         "the importer's answer is damaged: it holds more bytes than its header announces"},
        {"a record cut short", "\"$REAL\" \"$@\" 3>\"$0.record\"; head -c -1 \"$0.record\" >&3",
         "the importer's answer is damaged: it holds "},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImportSettings settings;
        // The script is written anew under the same name for each case, with the real helper's
        // path set in front so that the body can use $REAL.
        settings.helperPath =
            folder.Script("helper.sh", std::string("REAL='") + QUORVEX_IMPORT_BINARY + "'\n" + c.script);
        // The expected reasons spell out this limit as "1 s", so the two have to change together.
        settings.timeLimitSeconds = 1;
        const auto start = std::chrono::steady_clock::now();
        const ImportResult result = RunImportHelper(settings, model);
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_FALSE(result.ok);
        // Only the start is compared, since some reasons go on with details that the table leaves
        // out.
        EXPECT_EQ(result.reason.rfind(c.reason, 0), 0u) << result.reason;
        // The limit and its grace bound every run; a hang is not waited on for its 60 s.
        EXPECT_LT(seconds, 10.0);
    }
}

TEST(ImportHelper, WhatTheHelperPrintsNeverReachesTheRecordOrOurOutput)
{
    const TempFolder folder;
    const std::string model = folder.Write("quad.obj", test::QUAD_OBJ);
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        ImportSettings settings;
        // The script prints on both streams and then becomes the real helper through exec, which
        // keeps descriptor 3 open and passes the arguments on, so a valid record follows the
        // noise.
        settings.helperPath =
            folder.Script("helper.sh", std::string("echo on-stdout; echo on-stderr >&2; exec '") +
                                           QUORVEX_IMPORT_BINARY + "' \"$@\"");
        settings.verbose = verbose;
        // GoogleTest captures by redirecting the descriptors themselves, so output written by a
        // child process is caught as well.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const ImportResult result = RunImportHelper(settings, model);
        // Both captures end before the first assertion that can leave the test; otherwise a
        // failure would leave the streams redirected.
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(result.ok) << result.reason;
        EXPECT_EQ(result.record.mesh.triangles.size(), 2u);
        EXPECT_EQ(out, "");
        // One comparison checks both directions: the helper's error output must appear when
        // verbose is set and must be absent when it is not. Standard output stays empty either
        // way.
        EXPECT_EQ(err.find("on-stderr") != std::string::npos, verbose) << err;
    }
}

// Untouched settings give the "not installed" reason, while a path that leads nowhere gives the
// system's own error text. The model x.obj is never written, because both runs fail before it
// matters.
TEST(ImportHelper, SaysWhenThereIsNoHelperToStart)
{
    const TempFolder folder;
    ImportSettings settings;
    EXPECT_EQ(RunImportHelper(settings, "x.obj").reason,
              "the importer quorvex-import is not installed beside the program");
    settings.helperPath = (folder.path / "missing").string();
    const ImportResult result = RunImportHelper(settings, "x.obj");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find("cannot be started: No such file or directory"), std::string::npos)
        << result.reason;
}

// The tunables are one colon-separated variable: the setting is appended to a value that is there,
// stands alone in an empty one, and is left out where the user has already set hugetlb. Other
// variables keep their place and value.
TEST(ImportHelper, RunsWithHugePagesAddedToTheUsersAllocatorTunables)
{
    struct Case {
        const char* name;
        std::vector<std::string> given;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"none set", {"HOME=/h"}, {"HOME=/h", "GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
        {"others set",
         {"GLIBC_TUNABLES=glibc.malloc.arena_max=2", "PATH=/bin"},
         {"GLIBC_TUNABLES=glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", "PATH=/bin"}},
        {"empty", {"GLIBC_TUNABLES="}, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
        {"the user's own choice",
         {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0"},
         {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0"}},
        {"nothing", {}, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The array needs pointers to writable characters and the case is const, so the strings
        // are copied first. The copy must outlive the pointers taken from it.
        std::vector<std::string> given = c.given;
        std::vector<char*> variables;
        for (std::string& v : given)
            variables.push_back(v.data());
        // The list ends with a null pointer, as environ does; for the last case that is its only
        // element.
        variables.push_back(nullptr);
        EXPECT_EQ(HelperEnvironment(variables.data()), c.expected);
    }
}

} // namespace
} // namespace quorvex
