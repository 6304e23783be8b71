// Real files nobody here wrote (Debian's assimp-testmodels): the merged meshes against the files' own
// counts, scenes that draw, invalid files and damaged copies that crash or hang the importer.
// Registered only when the package's folder is there.
#ifdef QUORVEX_ASSIMP_MODELS_DIR

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "../app/session.h"
#include "app/model_file.h"
#include "import_fixtures.h"

namespace quorvex {
namespace {

using test::FileText;
using test::RealHelper;
using test::TempFolder;

std::string Model(const std::string& relative)
{
    return std::string(QUORVEX_ASSIMP_MODELS_DIR) + "/" + relative;
}

// The file's own triangle count: each face line of n corners gives n - 2 triangles.
std::uint64_t ObjTriangles(const std::string& text)
{
    std::istringstream lines(text);
    std::uint64_t triangles = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != "f")
            continue;
        std::uint64_t corners = 0;
        while (words >> word)
            ++corners;
        triangles += corners > 2 ? corners - 2 : 0;
    }
    return triangles;
}

// An ASCII STL's facets, or a binary one's count at byte 80.
std::uint64_t StlTriangles(const std::string& bytes)
{
    if (bytes.rfind("solid", 0) == 0 && bytes.find("facet") != std::string::npos) {
        std::uint64_t facets = 0;
        for (std::size_t at = bytes.find("endfacet"); at != std::string::npos;
             at = bytes.find("endfacet", at + 1))
            ++facets;
        return facets;
    }
    std::uint32_t count = 0;
    std::memcpy(&count, bytes.data() + 80, 4);
    return count;
}

// From the header and the face records: ASCII, or binary little-endian with float vertex properties
// and faces of a uchar count and 32-bit indices.
std::uint64_t PlyTriangles(const std::string& bytes)
{
    const std::size_t headerEnd = bytes.find("end_header\n") + 11;
    std::istringstream header(bytes.substr(0, headerEnd));
    std::uint64_t vertices = 0, faces = 0, vertexBytes = 0;
    bool binary = false, inVertex = false;
    for (std::string line; std::getline(header, line);) {
        std::istringstream words(line);
        std::string word, name;
        words >> word;
        if (word == "format")
            binary = line.find("binary_little_endian") != std::string::npos;
        if (word == "element") {
            std::uint64_t count = 0;
            words >> name >> count;
            inVertex = name == "vertex";
            (inVertex ? vertices : faces) = count;
        }
        if (word == "property" && inVertex)
            vertexBytes += 4;
    }
    std::uint64_t triangles = 0;
    if (binary) {
        std::size_t at = headerEnd + vertices * vertexBytes;
        for (std::uint64_t f = 0; f < faces; ++f) {
            const auto corners = static_cast<unsigned char>(bytes[at]);
            triangles += corners > 2 ? corners - 2 : 0;
            at += 1 + 4 * std::size_t{corners};
        }
        return triangles;
    }
    std::istringstream body(bytes.substr(headerEnd));
    std::string line;
    for (std::uint64_t v = 0; v < vertices; ++v)
        std::getline(body, line);
    for (std::uint64_t f = 0; f < faces && std::getline(body, line);) {
        std::uint64_t corners = 0;
        if (std::istringstream(line) >> corners) {
            triangles += corners > 2 ? corners - 2 : 0;
            ++f;
        }
    }
    return triangles;
}

TEST(TestModels, MergedFaceCountsMatchTheFilesOwn)
{
    const struct {
        const char* file;
        std::uint64_t (*count)(const std::string&);
    } cases[] = {
        {"OBJ/spider.obj", ObjTriangles},
        {"OBJ/WusonOBJ.obj", ObjTriangles},
        {"OBJ/box.obj", ObjTriangles},
        {"OBJ/concave_polygon.obj", ObjTriangles},
        {"OBJ/regr01.obj", ObjTriangles},
        {"STL/Spider_ascii.stl", StlTriangles},
        {"STL/Spider_binary.stl", StlTriangles},
        {"STL/Wuson.stl", StlTriangles},
        {"STL/sphereWithHole.stl", StlTriangles},
        {"PLY/cube.ply", PlyTriangles},
        {"PLY/cube_binary.ply", PlyTriangles},
        {"PLY/Wuson.ply", PlyTriangles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ModelFileBuffer file;
        const FileReadResult read = ReadModelFile(Model(c.file), RealHelper(), file);
        ASSERT_TRUE(read.ok) << read.reason;
        ASSERT_EQ(file.kind, FileKindImported);
        const std::uint64_t expected = c.count(FileText(Model(c.file)));
        EXPECT_GT(expected, 0u);
        EXPECT_EQ(file.mesh.triangles.size(), expected);
        // An STL gives every face its own corners and normal; joined by position, a closed surface
        // has about half as many vertices as faces.
        if (std::string(c.file).starts_with("STL/")) {
            EXPECT_LT(file.mesh.positions.size(), file.mesh.triangles.size());
        }
    }
}

// Pixels of the frame the viewer's first pass draws that are not the background.
std::size_t DrawnPixels(const std::string& path)
{
    test::Session run(SceneEmblem, ModeGouraud);
    run.viewer->import = RealHelper();
    const ModelOpenResult opened = OpenModelFile(*run.viewer, path);
    EXPECT_TRUE(opened.ok) << opened.message;
    run.Script("", 1);
    std::size_t drawn = 0;
    for (const std::uint32_t pixel : run.viewer->buffers.pixels)
        drawn += (pixel & 0xFFFFFFu) != 0;
    return drawn;
}

TEST(TestModels, SceneFormatsDrawAndReadTheSameTwice)
{
    for (const char* file :
         {"glTF2/BoxTextured-glTF/BoxTextured.gltf", "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb",
          "FBX/spider.fbx", "FBX/cubes_with_mirroring_and_pivot.fbx", "Collada/duck.dae",
          "Collada/teapots.DAE"}) {
        SCOPED_TRACE(file);
        ModelFileBuffer first, second;
        ASSERT_TRUE(ReadModelFile(Model(file), RealHelper(), first).ok);
        ASSERT_TRUE(ReadModelFile(Model(file), RealHelper(), second).ok);
        ASSERT_EQ(first.mesh.positions.size(), second.mesh.positions.size());
        EXPECT_EQ(std::memcmp(first.mesh.positions.data(), second.mesh.positions.data(),
                              first.mesh.positions.size() * sizeof(Float3)),
                  0);
        EXPECT_EQ(first.mesh.triangles, second.mesh.triangles);
        EXPECT_GT(DrawnPixels(Model(file)), 2000u);
    }
}

// The file must come back as a read error within the limit and its grace, whatever the importer does
// with it; reason, when given, is how the error's reason starts.
void ExpectReadErrorInTime(const std::string& path, const ImportSettings& settings, const char* reason)
{
    ModelFileBuffer file;
    auto model = std::make_unique<ModelStore>();
    std::string note;
    const auto start = std::chrono::steady_clock::now();
    const FileReadResult read = ReadModelWithMesh(path, settings, file, *model, note);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.reason.empty());
    if (reason != nullptr) {
        EXPECT_EQ(read.reason.rfind(reason, 0), 0u) << read.reason;
    }
    EXPECT_LT(seconds, settings.timeLimitSeconds + 3.0);
}

TEST(TestModels, InvalidFilesAreReadErrorsButForWhatTheyStillHold)
{
    ImportSettings settings = RealHelper();
    settings.timeLimitSeconds = 5;
    for (const auto& entry : std::filesystem::directory_iterator(Model("invalid"))) {
        SCOPED_TRACE(entry.path().string());
        if (entry.path().filename() != "malformed2.obj") {
            ExpectReadErrorInTime(entry.path().string(), settings, nullptr);
            continue;
        }
        // Its faults are an empty face line and a missing material: its five quads are kept.
        ModelFileBuffer file;
        ASSERT_TRUE(ReadModelFile(entry.path().string(), settings, file).ok);
        EXPECT_EQ(file.mesh.triangles.size(), 10u);
    }
}

TEST(TestModels, AGltfWhoseBufferIsMissingIsAReadErrorThatNamesIt)
{
    ExpectReadErrorInTime(Model("glTF2/MissingBin/BoxTextured.gltf"), RealHelper(),
                          "the importer: GLTF: could not open referenced file \"BoxTextured0.bin\"");
}

TEST(TestModels, DamagedCopiesThatCrashOrHangTheImporterAreReadErrors)
{
    const TempFolder folder;
    ImportSettings settings = RealHelper();
    settings.timeLimitSeconds = 1;
    const struct {
        const char* source;
        std::size_t keep; // bytes of the source the copy keeps
        const char* reason;
    } cases[] = {
        {"PLY/cube.ply", 100, "the importer took longer than 1 s"},        // its header cut short: a loop
        {"PLY/cube_binary.ply", 300, "the importer stopped on signal 11"}, // faces cut short
        {"PLY/Wuson.ply", 100000, "the importer stopped on signal 6"}, // an assertion in the triangulation
        {"invalid/OutOfMemory.off", std::string::npos, "the importer ran out of memory: its limit is 4 GiB"},
        // Cut inside its 60th facet: the library refuses the whole file rather than keep the 59.
        {"STL/Spider_binary.stl", 84 + 50 * 59 + 20, "the importer: Failed to determine STL storage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string copy = folder.Write(std::filesystem::path(c.source).filename().string(),
                                              FileText(Model(c.source)).substr(0, c.keep));
        ExpectReadErrorInTime(copy, settings, c.reason);
    }
}

} // namespace
} // namespace quorvex

#endif
