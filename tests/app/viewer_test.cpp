// Model files handed to a running viewer: kept and shown when they hold a mesh, refused whole otherwise;
// the mesh read to decide is the one shown.
#include "app/viewer.h"
#include "session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "../test_files.h"

namespace quorvex {
namespace {

std::vector<std::uint8_t> ExampleBytes(const char* name)
{
    return test::FileBytes(std::string(QUORVEX_SOURCE_DIR) + "/examples/" + name);
}

FileBytes BytesOf(const std::vector<std::uint8_t>& content)
{
    FileBytes bytes{std::make_unique<std::uint8_t[]>(std::max<std::size_t>(content.size(), 1)),
                    content.size()};
    std::copy(content.begin(), content.end(), bytes.data.get());
    return bytes;
}

std::vector<std::uint8_t> TextBytes(const char* text)
{
    return {text, text + std::strlen(text)};
}

TEST(OpenModelBytes, AMeshIsKeptAndShownInTheModelScene)
{
    const std::vector<std::uint8_t> whole = ExampleBytes("emblem.3ds");
    ASSERT_FALSE(whole.empty());
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + 1500); // its face list broken off
    const struct {
        const char* name;
        std::vector<std::uint8_t> content;
        std::uint32_t faces;
        bool noted; // the reader says what the damage lost
    } cases[] = {{"whole.3ds", whole, 108, false}, {"cut.3ds", cut, 68, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::Session session(SceneLathe, ModeFlat);
        const ModelOpenResult opened = OpenModelBytes(*session.viewer, c.name, BytesOf(c.content));
        EXPECT_TRUE(opened.ok);
        EXPECT_EQ(opened.message.empty(), !c.noted) << opened.message;
        const Viewer& viewer = *session.viewer;
        EXPECT_EQ(viewer.state.sceneKind, SceneLoadedModel);
        EXPECT_EQ(viewer.state.renderMode, ModeFlat);
        EXPECT_TRUE(viewer.file.loaded);
        EXPECT_EQ(viewer.file.path, c.name);
        EXPECT_EQ(viewer.file.kind, FileKind3ds);
        ASSERT_EQ(viewer.file.bytes.size, c.content.size());
        EXPECT_TRUE(std::equal(c.content.begin(), c.content.end(), viewer.file.bytes.data.get()));
        EXPECT_EQ(viewer.model.vertexCount, 76u);
        EXPECT_EQ(viewer.model.faceCount, c.faces);
    }
}

TEST(OpenModelBytes, AFileWithoutAMeshChangesNothing)
{
    const struct {
        const char* name;
        std::vector<std::uint8_t> content;
        const char* reason;
    } cases[] = {
        {"notes.txt", TextBytes("a shopping list"), "not a model file"},
        {"empty.asc", {}, "empty file"},
        {"points.asc",
         TextBytes("Named object: \"p\"\nTri-mesh, Vertices: 1 Faces: 0\nVertex list:\n"
                   "Vertex 0: X: 1 Y: 2 Z: 3\n"),
         "no face"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::Session session(SceneEmblem, ModeGouraud);
        // A model opened before stays the kept file.
        ASSERT_TRUE(OpenModelBytes(*session.viewer, "kept.asc", BytesOf(ExampleBytes("emblem.asc"))).ok);
        session.state().sceneKind = SceneEmblem;
        LoadSceneMesh(*session.viewer);
        const Viewer& viewer = *session.viewer;
        const std::vector<Float3> vertices(viewer.model.vertices.begin(),
                                           viewer.model.vertices.begin() + viewer.model.vertexCount);
        const std::size_t keptSize = viewer.file.bytes.size;

        const ModelOpenResult opened = OpenModelBytes(*session.viewer, c.name, BytesOf(c.content));
        EXPECT_FALSE(opened.ok);
        EXPECT_NE(opened.message.find(c.reason), std::string::npos) << opened.message;
        EXPECT_EQ(viewer.state.sceneKind, SceneEmblem);
        EXPECT_EQ(viewer.file.path, "kept.asc");
        EXPECT_EQ(viewer.file.bytes.size, keptSize);
        ASSERT_EQ(viewer.model.vertexCount, vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i)
            ASSERT_EQ(std::memcmp(&viewer.model.vertices[i], &vertices[i], sizeof(Float3)), 0)
                << "vertex " << i;
    }
}

// Every array of the store up to the counts, as bytes: equal only when the meshes are bit for bit.
std::vector<std::uint8_t> MeshBytes(const ModelStore& model)
{
    std::vector<std::uint8_t> bytes;
    const auto append = [&bytes](const auto& array, std::uint32_t count) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(array.data());
        bytes.insert(bytes.end(), first, first + count * sizeof(array[0]));
    };
    append(model.vertices, model.vertexCount);
    append(model.vertexNormals, model.vertexCount);
    append(model.texCoords, model.vertexCount);
    append(model.faces, model.faceCount);
    append(model.faceNormals, model.faceCount);
    return bytes;
}

// A file opened, or named at start, is parsed once: the mesh read aside is shown as it is. It must be
// the mesh a parse of the kept file gives (as every return to the model scene parses it), stood on the
// same axis and with the same normals and texture coordinates, and the note the same.
TEST(OpenModelBytes, TheMeshReadOnceIsTheOneTheKeptFileParsesTo)
{
    const std::vector<std::uint8_t> whole = ExampleBytes("emblem.3ds");
    ASSERT_FALSE(whole.empty());
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + 1500);
    const std::vector<std::uint8_t> asc = ExampleBytes("emblem.asc");
    const struct {
        const char* name;
        const std::vector<std::uint8_t>& content;
        UpAxis upAxis;
        std::uint8_t projection;
        bool atStart; // named at start rather than opened while the viewer runs
    } cases[] = {
        {"cut.3ds", cut, UpAxis::PlusZ, 2, false},
        {"emblem.asc", asc, UpAxis::MinusY, 1, false},
        {"cut.3ds", cut, UpAxis::MinusZ, 3, true},
        {"emblem.asc", asc, UpAxis::Auto, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.atStart ? " at start" : " opened"));
        std::unique_ptr<Viewer> viewer = CreateViewer();
        std::string note;
        if (c.atStart) {
            ModelFileBuffer file;
            KeepModelFile(c.name, BytesOf(c.content), file);
            ASSERT_TRUE(ReadModelMesh(file, viewer->model, note).ok);
            viewer->file = std::move(file);
            viewer->state.texCoordProjection = c.projection;
            StartSettings settings;
            settings.seed = 1;
            settings.upAxis = c.upAxis;
            settings.meshReadNote = note;
            note = StartUp(*viewer, settings);
        } else {
            StartSettings settings;
            settings.scene = SceneEmblem;
            settings.seed = 1;
            settings.upAxis = c.upAxis;
            StartUp(*viewer, settings);
            viewer->state.texCoordProjection = c.projection;
            const ModelOpenResult opened = OpenModelBytes(*viewer, c.name, BytesOf(c.content));
            ASSERT_TRUE(opened.ok) << opened.message;
            note = opened.message;
        }
        EXPECT_EQ(viewer->state.sceneKind, SceneLoadedModel);
        const std::vector<std::uint8_t> shown = MeshBytes(viewer->model);
        EXPECT_EQ(LoadSceneMesh(*viewer), note);
        EXPECT_TRUE(MeshBytes(viewer->model) == shown) << "the parse of the kept file gives another mesh";
    }
}

} // namespace
} // namespace quorvex
