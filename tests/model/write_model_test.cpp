// Tests of the two exporters: exact bytes, round trips through both readers, and safe replacement.
#include "model/write_3ds.h"
#include "model/write_asc.h"

#include <array>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <random>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "model/export_model.h"
#include "model/read_3ds.h"
#include "model/read_asc.h"
#include "model_fixtures.h"

namespace quorvex::test {
namespace {

std::unique_ptr<ModelStore> ExampleMesh()
{
    auto model = NewStore();
    ResizeModel(*model, 3, 1);
    model->transformedVertices[0] = {450.0f, 300.0f, 1000.0f};
    model->transformedVertices[1] = {-1.5f, 2.25f, 0.1f};
    model->transformedVertices[2] = {123.456f, -0.0f, 1e-7f};
    model->faces[0] = {{0, 1, 2}};
    return model;
}

TEST(WriteAscModel, ExampleMeshGivesExactlyTheseLines)
{
    // Fixes every space, keyword and line end. A round trip could miss a change in these, since
    // the reader skips what it does not need.
    const std::string expected = "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\r\n"
                                 "Named Object: \"Object01\"\r\n"
                                 "Tri-mesh, Vertices:  3 Faces:  1 \r\n"
                                 "Vertex list: \r\n"
                                 "Vertex  0:  X:  450.0 Y:  300.0 Z:  1000.0\r\n"
                                 "Vertex  1:  X: -1.5 Y:  2.25 Z:  0.100000\r\n"
                                 "Vertex  2:  X:  123.456001 Y: -0.0 Z:  0.000000\r\n"
                                 "Face list: \r\n"
                                 "Face 0:    A: 0  B:  1 C: 2  AB:1 BC:1 CA:1  \r\n"
                                 "Material:\"r0g0b255a255\"\r\n";
    EXPECT_EQ(BuildAscText(*ExampleMesh()), expected);
}

TEST(WriteAscModel, ExampleReadsBackAsTheWrittenDecimals)
{
    const std::string text = BuildAscText(*ExampleMesh());
    const TailBytes bytes(text);
    auto model = NewStore();
    const ModelReadResult r = ReadAscModel(bytes.Span(), *model);
    EXPECT_EQ(r.status, ModelReadStatus::Complete) << r.message;
    ASSERT_EQ(model->vertexCount, 3);
    ASSERT_EQ(model->faceCount, 1);
    // Six fraction digits bring back the same floats except for 1e-7, which was written as
    // 0.000000 and returns as 0. The text 123.456001 gives the same float as 123.456f.
    const Float3 expected[3] = {{450, 300, 1000}, {-1.5f, 2.25f, 0.1f}, {123.456001f, -0.0f, 0.0f}};
    ExpectSameVertices(expected, model->vertices.data(), 3);
    // The temporary mesh lives until the end of this statement, so the pointer into it stays valid
    // during the comparison.
    ExpectSameFaces(ExampleMesh()->faces.data(), model->faces.data(), 1);
}

TEST(WriteAscModel, RealsAreTruncatedExpansionsWithTheSignOverThePrecedingSpace)
{
    struct Case {
        float value;
        const char* text;
    };
    // A value whose fraction ends within six digits is written without padding but with at least
    // one fraction digit: 1/64 is exactly 0.015625. Any other fraction is cut to six digits, so
    // 0.1 keeps its zeros. Infinity and NaN become 0.0, and the NaN keeps its minus sign.
    const Case cases[] = {
        {0.5f, "  0.5"},
        {2.25f, "  2.25"},
        {450.0f, "  450.0"},
        {0.0f, "  0.0"},
        {-0.0f, " -0.0"},
        {0.1f, "  0.100000"},        // 0.100000001490116...
        {0.99999994f, "  0.999999"}, // truncated, never rounded up to 1.0
        {-123.456f, " -123.456001"}, // 123.456001281738...
        {1e-7f, "  0.000000"},
        {1.0f / 64, "  0.015625"},
        {4294967295.0f, "  4294967296.0"}, // the float is 2^32: past 32 bits, written in full
        {3.0e38f, "  300000000549775575777803994281145270272.0"},
        {INFINITY, "  0.0"},
        {-NAN, " -0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A minus sign takes the place of the last character already in the string, so a space has
        // to be there: two spaces and -0.5 give " -0.5". Numbers of either sign thus start in the
        // same column.
        std::string out = "  ";
        AppendReal(out, c.value);
        EXPECT_EQ(out, c.text);
    }
}

std::unique_ptr<ModelStore> RandomMesh(std::size_t vertices, std::size_t faces, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    auto model = NewStore();
    ResizeModel(*model, static_cast<std::uint32_t>(vertices), static_cast<std::uint32_t>(faces));
    // Multiples of 1/64 have at most six fraction digits, so the text holds them exactly.
    std::uniform_int_distribution<int> coordinate(-2000 * 64, 2000 * 64);
    for (std::size_t i = 0; i < vertices; ++i)
        model->transformedVertices[i] = {coordinate(rng) / 64.0f, coordinate(rng) / 64.0f,
                                         coordinate(rng) / 64.0f};
    model->transformedVertices[0].y = -0.0f;
    std::uniform_int_distribution<std::uint32_t> index(0, static_cast<std::uint32_t>(vertices) - 1);
    for (std::size_t j = 0; j < faces; ++j)
        for (std::uint32_t& v : model->faces[j].v)
            v = index(rng);
    return model;
}

// A wrong count returns from this helper at once, so arrays of different lengths are not compared;
// the calling test goes on.
void ExpectSameMesh(const ModelStore& written, const ModelStore& read)
{
    ASSERT_EQ(read.vertexCount, written.vertexCount);
    ASSERT_EQ(read.faceCount, written.faceCount);
    ExpectSameVertices(written.transformedVertices.data(), read.vertices.data(), written.vertexCount);
    ExpectSameFaces(written.faces.data(), read.faces.data(), written.faceCount);
}

// Only the top byte needs widening: the lower three, shifted by at most 16, still fit in int.
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

// Faces that cycle along a strip of vertices, each naming the next three: 65,535 of them in a row
// share vertices with the ones after them.
std::unique_ptr<ModelStore> StripMesh(std::uint32_t vertices, std::uint32_t faces)
{
    auto model = RandomMesh(vertices, 0, 5);
    ResizeModel(*model, vertices, faces);
    for (std::uint32_t j = 0; j < faces; ++j) {
        const std::uint32_t v = j % (vertices - 2);
        model->faces[j] = {{v, v + 1, v + 2}};
    }
    return model;
}

// Each face read back names, at each corner, the position written there, bit for bit.
void ExpectSameCorners(const ModelStore& written, const ModelStore& read)
{
    ASSERT_EQ(read.faceCount, written.faceCount);
    for (std::size_t j = 0; j < written.faceCount; ++j)
        for (int k = 0; k < 3; ++k) {
            const Float3& w = written.transformedVertices[written.faces[j].v[k]];
            const Float3& r = read.vertices[read.faces[j].v[k]];
            if (Bits(w.x) != Bits(r.x) || Bits(w.y) != Bits(r.y) || Bits(w.z) != Bits(r.z)) {
                ADD_FAILURE() << "face " << j << ", corner " << k << ": written (" << w.x << ", " << w.y
                              << ", " << w.z << "), read (" << r.x << ", " << r.y << ", " << r.z << ")";
                return;
            }
        }
}

// The vertex and face counts of each object of an image as Build3dsImage lays it out.
std::vector<std::array<std::uint32_t, 2>> ObjectCounts(const std::vector<std::uint8_t>& image)
{
    std::vector<std::array<std::uint32_t, 2>> counts;
    for (std::size_t at = 12; at < image.size(); at += U32At(image, at + 2)) {
        const std::uint32_t vertices = image[at + 19] | image[at + 20] << 8;
        const std::size_t faceList = at + 21 + 12 * std::size_t{vertices};
        counts.push_back({vertices, std::uint32_t{image[faceList + 6]} | image[faceList + 7] << 8});
    }
    return counts;
}

struct SizeCase {
    const char* name;
    std::size_t vertices, faces;
};
const SizeCase SIZES[] = {{"one vertex, no face", 1, 0},
                          {"small", 40, 70},
                          {"largest 3DS object", 65535, 65535},
                          {"past one 3DS object", 70000, 140000}};

TEST(WriteModels, WhatIsWrittenReadsBackThroughBothReaders)
{
    for (const SizeCase& c : SIZES) {
        SCOPED_TRACE(c.name);
        const auto written = RandomMesh(c.vertices, c.faces, 7);
        auto read = NewStore();
        const std::string text = BuildAscText(*written);
        const TailBytes ascBytes(text);
        EXPECT_EQ(ReadAscModel(ascBytes.Span(), *read).status, ModelReadStatus::Complete);
        ExpectSameMesh(*written, *read);
        const TailBytes image(Build3dsImage(*written));
        EXPECT_EQ(Read3dsModel(image.Span(), *read).status, ModelReadStatus::Complete);
        if (c.vertices <= 65535 && c.faces <= 65535)
            ExpectSameMesh(*written, *read);
        else
            ExpectSameCorners(*written, *read); // split into objects, whose vertices are listed apart
    }
}

TEST(Write3dsModel, SplitsALargerMeshIntoObjectsThatReadBackAsTheSameFaces)
{
    struct Case {
        const char* name;
        std::unique_ptr<ModelStore> mesh;
        std::vector<std::array<std::uint32_t, 2>> objects; // vertices and faces of each, when known
    };
    Case cases[] = {
        // Each object ends at its 65,535th face; the vertices at the borders are listed twice.
        {"faces past one object", StripMesh(40000, 150000), {{40000, 65535}, {40000, 65535}, {18932, 18930}}},
        {"one face past one object", StripMesh(3, 65536), {{3, 65535}, {3, 1}}},
        // Random corners: an object ends where its next face's new vertices would not fit.
        {"vertices past one object", RandomMesh(70000, 70000, 9), {}},
        {"vertices past one object, few faces", RandomMesh(200000, 30000, 3), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> image = Build3dsImage(*c.mesh);
        const auto objects = ObjectCounts(image);
        EXPECT_GT(objects.size(), 1u);
        std::uint64_t faces = 0;
        for (const auto& [v, f] : objects) {
            EXPECT_LE(v, 65535u);
            EXPECT_LE(f, 65535u);
            faces += f;
        }
        EXPECT_EQ(faces, c.mesh->faceCount);
        if (!c.objects.empty()) {
            EXPECT_EQ(objects, c.objects);
        }
        const TailBytes bytes(image);
        auto read = NewStore();
        const ModelReadResult r = Read3dsModel(bytes.Span(), *read);
        EXPECT_EQ(r.status, ModelReadStatus::Complete) << r.message;
        ExpectSameCorners(*c.mesh, *read);
    }
}

// The reader takes the finite floats back bit for bit; NaNs and infinities it reads as 0, and counts.
TEST(Write3dsModel, KeepsEveryFloatBitForBit)
{
    auto written = RandomMesh(500, 300, 11);
    std::mt19937 rng(3);
    std::uint32_t nonFinite = 0;
    for (std::size_t i = 0; i < written->vertexCount; ++i) {
        // f[0] to f[2] reach the three coordinates in turn, which relies on Float3 storing them
        // side by side.
        float* f = &written->transformedVertices[i].x;
        for (int k = 0; k < 3; ++k) {
            f[k] = std::bit_cast<float>(static_cast<std::uint32_t>(rng())); // NaNs and denormals included
            // An exponent field of all ones marks an infinity or a NaN. Random bits give that once
            // in 256, so about 6 of the 1500 coordinates are expected to be counted.
            nonFinite += (std::bit_cast<std::uint32_t>(f[k]) & 0x7F800000u) == 0x7F800000u;
        }
    }
    // Guards the test itself: with no such value in the sample, the count compared below would
    // prove nothing.
    ASSERT_GT(nonFinite, 0u);
    const TailBytes image(Build3dsImage(*written));
    auto read = NewStore();
    const ModelReadResult r = Read3dsModel(image.Span(), *read);
    EXPECT_EQ(r.nonFiniteCoordinates, nonFinite);
    // Puts the expected zeros into the source mesh. This has to come after the image is built, or
    // the image would hold zeros instead of the values under test.
    for (std::size_t i = 0; i < written->vertexCount; ++i) {
        float* f = &written->transformedVertices[i].x;
        for (int k = 0; k < 3; ++k)
            if ((std::bit_cast<std::uint32_t>(f[k]) & 0x7F800000u) == 0x7F800000u)
                f[k] = 0.0f;
    }
    ExpectSameMesh(*written, *read);
}

TEST(Write3dsModel, ChunkLengthsFollowFromTheCounts)
{
    struct Case {
        const char* name;
        std::uint16_t vertices, faces;
        std::array<std::uint32_t, 6> lengths; // main, editor, object, mesh, vertex list, face list
    };
    const Case cases[] = {
        {"one vertex and one face", 1, 1, {61, 55, 49, 42, 20, 16}},
        {"tetrahedron", 4, 4, {121, 115, 109, 102, 56, 40}},
        {"empty mesh", 0, 0, {41, 35, 29, 22, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = NewStore();
        ResizeModel(*model, c.vertices, c.faces);
        const std::vector<std::uint8_t> image = Build3dsImage(*model);
        ASSERT_EQ(image.size(), c.lengths[0]);
        const std::size_t faceList = 33 + 12 * std::size_t{c.vertices};
        const std::size_t at[6] = {2, 8, 14, 21, 27, faceList + 2};
        const std::uint16_t ids[6] = {0x4D4D, 0x3D3D, 0x4000, 0x4100, 0x4110, 0x4120};
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(U32At(image, at[k]), c.lengths[k]) << "chunk " << k;
            EXPECT_EQ(image[at[k] - 2] | image[at[k] - 1] << 8, ids[k]) << "chunk " << k;
        }
        EXPECT_EQ(image[18], 0); // empty name
    }
}

class ExportDir : public ScratchDir {
protected:
    std::size_t Entries() const { return Names().size(); }
};

TEST_F(ExportDir, WritersReplaceAnEarlierFileWithTheirWholeOutput)
{
    const auto model = RandomMesh(40, 70, 5);
    for (const char* name : {"object.asc", "object.3ds"}) {
        std::ofstream(dir / name) << "earlier export, longer than nothing";
    }
    const ModelWriteResult asc = WriteAscModel(*model, dir / "object.asc");
    const ModelWriteResult tds = Write3dsModel(*model, dir / "object.3ds");
    EXPECT_TRUE(asc.ok) << asc.message;
    EXPECT_TRUE(tds.ok) << tds.message;
    EXPECT_EQ(FileText(dir / "object.asc"), BuildAscText(*model));
    const std::vector<std::uint8_t> image = Build3dsImage(*model);
    EXPECT_EQ(FileText(dir / "object.3ds"), std::string(image.begin(), image.end()));
    EXPECT_EQ(Entries(), 2u); // no temporary file left beside them
}

TEST_F(ExportDir, AFailedWriteLeavesTheEarlierFileWholeAndNothingBeside)
{
    const auto model = RandomMesh(400, 700, 5);
    const std::string earlier(5000, 'e');
    std::ofstream(dir / "object.asc") << earlier;

    // The file size limit makes the write fail part way, after the new file has been started.
    ModelWriteResult r;
    {
        const FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.applied);
        r = WriteAscModel(*model, dir / "object.asc");
    }

    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("object.asc"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
    EXPECT_EQ(FileText(dir / "object.asc"), earlier);
    EXPECT_EQ(Entries(), 1u);
}

// Each export is killed part way (by the file size limit's signal, whose default ends the process).
// The new file has no name while it is written, so however often that happens nothing stays beside the
// target. Skipped where the folder's file system has no unnamed files (the new file is named at once).
TEST_F(ExportDir, KilledExportsLeaveNoTemporaryFile)
{
    const int probe = ::open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe < 0)
        GTEST_SKIP() << dir << " has no unnamed files";
    ::close(probe);
    const auto model = RandomMesh(400, 700, 5);
    const std::string earlier(5000, 'e');
    std::ofstream(dir / "object.asc") << earlier;
    for (int kill = 0; kill < 3; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore{0, 0}, small{1000, 1000};
            ::setrlimit(RLIMIT_CORE, &noCore);
            std::signal(SIGXFSZ, SIG_DFL);
            ::setrlimit(RLIMIT_FSIZE, &small);
            ExportModelFiles(*model, dir / "object.asc", dir / "object.3ds");
            ::_exit(0); // not reached: the write past the limit ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "status " << status;
    }
    EXPECT_EQ(FileText(dir / "object.asc"), earlier);
    EXPECT_EQ(Entries(), 1u);
}

// The export on a file system that is really full, in a tmpfs mounted in a mount namespace of a child's
// own (skipped where the tests may not mount one). The ASC text fits and the 3DS image does not; then a
// 3DS target that cannot be renamed over (a mount point) after the ASC file has been replaced, which puts
// the earlier ASC file back. Either way both targets stay as they were and nothing is left beside them.
TEST_F(ExportDir, OnAFullFileSystemNeitherExportedFileIsReplaced)
{
    constexpr int SKIPPED = 77;
    const auto model = RandomMesh(300, 500, 9);
    const std::string text = BuildAscText(*model);
    const std::filesystem::path full = dir / "full";
    std::filesystem::create_directory(full);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=1m") != 0)
            ::_exit(SKIPPED);
        // In a function of its own: a failed assertion must end the child here, not return into the suite.
        const auto exportOnFullDisk = [&] {
            const struct {
                const char* name;
                bool earlier;
                bool busyTarget; // the 3DS target is a mount point: its rename fails after the ASC one's
            } cases[] = {{"no room for the 3DS image", true, false},
                         {"no room, no earlier files", false, false},
                         {"the 3DS target cannot be renamed over", true, true},
                         {"that, with no earlier ASC file", false, true}};
            for (const auto& c : cases) {
                SCOPED_TRACE(c.name);
                std::filesystem::remove_all(full / "filler");
                for (const char* name : {"object.asc", "object.3ds"}) {
                    std::filesystem::remove(full / name);
                    if (c.earlier || (c.busyTarget && name == std::string("object.3ds")))
                        std::ofstream(full / name) << "earlier " << name;
                }
                if (c.busyTarget) {
                    std::ofstream(dir / "over") << "mounted over";
                    ASSERT_EQ(::mount((dir / "over").c_str(), (full / "object.3ds").c_str(), nullptr, MS_BIND,
                                      nullptr),
                              0);
                } else {
                    // Exactly the pages the ASC text needs are left free.
                    struct statvfs fs {};
                    ASSERT_EQ(::statvfs(full.c_str(), &fs), 0);
                    const std::uint64_t need = (text.size() + fs.f_bsize - 1) / fs.f_bsize;
                    ASSERT_GT(fs.f_bavail, need);
                    std::ofstream(full / "filler") << std::string((fs.f_bavail - need) * fs.f_bsize, 'f');
                }
                const ModelWriteResult r = ExportModelFiles(*model, full / "object.asc", full / "object.3ds");
                EXPECT_FALSE(r.ok);
                EXPECT_NE(r.message.find(c.busyTarget
                                             ? "object.3ds: cannot replace it: Device or resource busy"
                                             : "object.3ds: write failed: No space left on device"),
                          std::string::npos)
                    << r.message;
                EXPECT_EQ(std::filesystem::exists(full / "object.asc"), c.earlier);
                if (c.earlier) {
                    EXPECT_EQ(FileText(full / "object.asc"), "earlier object.asc");
                }
                if (c.busyTarget) {
                    EXPECT_EQ(FileText(full / "object.3ds"), "mounted over");
                    ASSERT_EQ(::umount((full / "object.3ds").c_str()), 0);
                }
                std::size_t entries = 0;
                for (const auto& entry : std::filesystem::directory_iterator(full))
                    entries += entry.path().filename() != "filler";
                EXPECT_EQ(entries, (c.earlier ? 2u : 0u) + (!c.earlier && c.busyTarget ? 1u : 0u));
            }
        };
        exportOnFullDisk();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    if (WEXITSTATUS(status) == SKIPPED)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the failures above, from the child";
}

TEST_F(ExportDir, TargetsThatCannotBeReplacedAreReportedAndLeftAlone)
{
    const auto model = RandomMesh(4, 4, 5);
    std::filesystem::create_directory(dir / "object.3ds");
    // With a file inside, the directory is not empty, so it cannot be removed or replaced as an
    // empty one might be.
    std::ofstream(dir / "object.3ds" / "inside") << "x";
    const ModelWriteResult intoDirectory = Write3dsModel(*model, dir / "object.3ds");
    EXPECT_FALSE(intoDirectory.ok);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "object.3ds"));
    // Only the directory itself is counted, so the failed export has left no temporary file beside
    // it.
    EXPECT_EQ(Entries(), 1u);

    // The parent folder does not exist and the writer is expected to fail, not to create it. The
    // message must contain the path with that folder.
    const ModelWriteResult noFolder = WriteAscModel(*model, dir / "missing" / "object.asc");
    EXPECT_FALSE(noFolder.ok);
    EXPECT_NE(noFolder.message.find("missing/object.asc"), std::string::npos) << noFolder.message;
}

} // namespace
} // namespace quorvex::test
