// Model files handed to a running viewer: kept and shown when they hold a mesh, refused whole otherwise.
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

} // namespace
} // namespace quorvex
