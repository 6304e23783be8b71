// Which reader a file goes to, opening another file while the viewer runs (O, a drop), the window
// title, and the imported mesh kept for the scene cycle.
#include "app/model_file.h"

#include <gtest/gtest.h>

#include "../import/import_fixtures.h"
#include "app/main_loop.h"
#include "session.h"

namespace quorvex {
namespace {

using test::RealHelper;
using test::Session;
using test::TempFolder;

TEST(ModelReader, OwnFormatsByTheirWordOrNameEverythingElseAsksTheImporter)
{
    const std::vector<std::uint8_t> mm = {0x4D, 0x4D, 6, 0, 0, 0};
    const std::vector<std::uint8_t> text = {'V', 'e', 'r', 't'};
    const struct {
        const char* path;
        const std::vector<std::uint8_t>& bytes;
        ModelReader reader;
    } cases[] = {
        {"model.obj", mm, ModelReader::Own}, // 3DS whatever the name
        {"model.asc", text, ModelReader::Own},
        {"MODEL.ASC", text, ModelReader::Own},
        {"model.3ds", text, ModelReader::Own}, // a 3DS name without its word: the ASC reader, as before
        {"model.obj", text, ModelReader::Importer},
        {"model.ply", text, ModelReader::Importer},
        {"model.txt", text, ModelReader::Importer},
        {"model", text, ModelReader::Importer},
        {"dir.asc/model", text, ModelReader::Importer},
        {".asc", text, ModelReader::Importer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ReaderFor(c.path, c.bytes), c.reader);
    }
}

TEST(ModelReader, ReadsOtherFormatsThroughTheImporterAndTheRestAsBefore)
{
    const TempFolder folder;
    const std::string asc =
        "Vertices: 3 Faces: 1\nVertex list:\nVertex 0: X:0 Y:0 Z:0\nVertex 1: X:1 Y:0 Z:0\n"
        "Vertex 2: X:0 Y:1 Z:0\nFace list:\nFace 0: A:0 B:1 C:2\n";
    const ImportSettings helper = RealHelper();
    // Without a helper every file is read as ASC text, as before there was one; one that holds no mesh
    // then fails with "not installed", the thing to mend.
    const ImportSettings noHelper;
    struct Case {
        const char* name;
        std::string contents;
        const ImportSettings& settings;
        bool ok, imported;
        const char* kind; // or the reason
    } cases[] = {
        // An OBJ whose comment holds an ASC keyword used to be read as ASC text.
        {"commented.obj", std::string("# Vertices: 4 Faces: 1\n") + test::QUAD_OBJ, helper, true, true,
         "obj (Wavefront Object)"},
        {"model.txt", asc, helper, true, false, "asc"},
        {"model.ASC", asc, noHelper, true, false, "asc"},
        {"model.txt", asc, noHelper, true, false, "asc"},
        {"model", asc, noHelper, true, false, "asc"},
        {"points.obj", test::POINTS_OBJ, helper, false, false, "the file holds only points (3), no faces"},
        {"model.obj", test::QUAD_OBJ, noHelper, false, false,
         "the importer quorvex-import is not installed beside the program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFileBuffer file;
        auto model = std::make_unique<ModelStore>();
        std::string note;
        const FileReadResult read =
            ReadModelWithMesh(folder.Write(c.name, c.contents), c.settings, file, *model, note);
        EXPECT_EQ(read.ok, c.ok) << read.reason;
        if (!c.ok) {
            EXPECT_EQ(read.reason, c.kind);
            EXPECT_FALSE(file.loaded);
            continue;
        }
        EXPECT_EQ(file.kind == FileKindImported, c.imported);
        EXPECT_EQ(ModelKindName(file), c.kind);
        EXPECT_EQ(file.bytes.size == 0, c.imported) << "an imported file keeps its mesh, not its bytes";
    }
}

TEST(OpenModelFile, ShowsAFileThatLoadsAndKeepsWhatWasShownOtherwise)
{
    const TempFolder folder;
    Session run(SceneEmblem, ModeGouraud);
    run.viewer->import = RealHelper();
    const std::string quad = folder.Write("quad.obj", test::QUAD_OBJ);
    std::filesystem::create_directories(folder.path / "folder.obj");
    for (const std::string& bad :
         {folder.Write("points.obj", test::POINTS_OBJ), folder.path.string() + "/folder.obj",
          folder.path.string() + "/missing.obj"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(OpenModelFile(*run.viewer, bad).ok);
        EXPECT_EQ(run.state().sceneKind, SceneEmblem);
        EXPECT_EQ(run.viewer->model.faceCount, 108u);
        EXPECT_FALSE(run.viewer->file.loaded);
    }
    const ModelOpenResult opened = OpenModelFile(*run.viewer, quad);
    ASSERT_TRUE(opened.ok) << opened.message;
    EXPECT_EQ(opened.message, "");
    EXPECT_EQ(run.state().sceneKind, SceneLoadedModel);
    EXPECT_EQ(run.viewer->model.vertexCount, 4u);
    EXPECT_EQ(run.viewer->model.faceCount, 2u);
    EXPECT_EQ(WindowTitleOf(*run.viewer), "Quorvex SSE2 - quad.obj");
    // Another failure now keeps the file that is shown.
    EXPECT_FALSE(OpenModelFile(*run.viewer, folder.path.string() + "/missing.obj").ok);
    EXPECT_EQ(run.viewer->file.path, quad);
    EXPECT_EQ(run.viewer->model.faceCount, 2u);
}

TEST(OpenModelFile, TheSceneCycleComesBackToTheImportedMeshWithoutImportingAgain)
{
    const TempFolder folder;
    Session run(SceneEmblem);
    run.viewer->import = RealHelper();
    ASSERT_TRUE(OpenModelFile(*run.viewer, folder.Write("quad.obj", test::QUAD_OBJ)).ok);
    run.viewer->import.helperPath.clear(); // an import now would fail
    std::filesystem::remove_all(folder.path);
    run.Script("key F2", 1);
    EXPECT_EQ(WindowTitleOf(*run.viewer), "Quorvex SSE2") << "no model file is shown in the emblem scene";
    run.Script("key F2\nkey F2\nkey F2\nkey F2", 4);
    EXPECT_EQ(run.state().sceneKind, SceneLoadedModel);
    EXPECT_EQ(run.viewer->model.vertexCount, 4u);
    EXPECT_EQ(run.viewer->model.faceCount, 2u);
}

TEST(WindowTitle, NamesTheShownFileAsText)
{
    Session run(SceneLoadedModel);
    EXPECT_EQ(WindowTitleOf(*run.viewer), "Quorvex SSE2") << "no file";
    run.viewer->file.loaded = true;
    const struct {
        const char* path;
        const char* title;
    } cases[] = {
        {"/models/ship.glb", "Quorvex SSE2 - ship.glb"},
        {"relative/Über ß.obj", "Quorvex SSE2 - Über ß.obj"},
        {"/x/bad\xFF\xC3.stl", "Quorvex SSE2 - bad\uFFFD\uFFFD.stl"},           // not UTF-8
        {"/x/two\nlines.ply", "Quorvex SSE2 - two\uFFFDlines.ply"},             // a control character
        {"/x/over\xC0\xAFlong.obj", "Quorvex SSE2 - over\uFFFD\uFFFDlong.obj"}, // an overlong '/'
    };
    for (const auto& c : cases) {
        run.viewer->file.path = c.path;
        EXPECT_EQ(WindowTitleOf(*run.viewer), c.title);
    }
}

// A window side that only counts what the loop asks of it.
struct CountingIo : HeadlessIo {
    int chosen = 0, opened = 0;
    std::vector<std::vector<std::string>> drops;
    void ChooseModel(Viewer&) { ++chosen; }
    void OpenModel(Viewer&) { ++opened; }
    void OpenDropped(Viewer&, const std::vector<std::string>& paths) { drops.push_back(paths); }
};

TEST(MainLoop, AsksForAFileAfterOAndOpensDropsAfterTheirMessage)
{
    Session run(SceneEmblem);
    EventScript script;
    ASSERT_TRUE(ParseEventScript("key O\nwait 1", script).ok);
    WindowEvent drop;
    drop.kind = WindowEventKind::FileDrop;
    drop.paths = {"/a.obj", "/b.stl"};
    script.entries.push_back({drop, 0});
    CountingIo io;
    RunMainLoop(*run.viewer, script, io, 3);
    EXPECT_EQ(io.opened, 1);
    EXPECT_EQ(io.chosen, 0);
    EXPECT_EQ(io.drops, (std::vector<std::vector<std::string>>{{"/a.obj", "/b.stl"}}));
    EXPECT_TRUE(run.viewer->dropped.empty());
}

// The open that a window's drop and O run, and the headless loop's drop too: what standard error says
// and what the window's error box would show. Each case starts from the shown scene of the one before.
TEST(MainLoop, ADropOfSeveralFilesIsRefusedWholeAndOneFileIsOpened)
{
    const TempFolder folder;
    Session run(SceneTetrahedron);
    run.viewer->import = RealHelper();
    const std::string a = folder.Write("a.obj", test::QUAD_OBJ);
    const std::string b = folder.Write("b.obj", test::QUAD_OBJ);
    const std::string cut =
        folder.Write("cut.asc", "Vertices: 3 Faces: 2\nVertex list:\nVertex 0: X:0 Y:0 Z:0\n"
                                "Vertex 1: X:1 Y:0 Z:0\nVertex 2: X:0 Y:1 Z:0\n"
                                "Face list:\nFace 0: A:0 B:1 C:2\n");
    const std::string directory = folder.path.string();
    const struct {
        std::vector<std::string> paths;
        std::string stderrText;
        std::optional<std::string> box;
        SceneKind scene;
        std::uint32_t faces;
    } cases[] = {
        {{a, b},
         "quorvex: 2 files were dropped; drop one model file at a time\n",
         "2 files were dropped; drop one model file at a time",
         SceneTetrahedron,
         4},
        {{directory},
         "quorvex: " + directory + ": Not an 3d object file or read error. (Is a directory)\n",
         MODEL_READ_ERROR,
         SceneTetrahedron,
         4},
        {{a}, "", std::nullopt, SceneLoadedModel, 2},
        {{cut},
         "quorvex: warning: " + cut + ": face list ends after 1 of 2 faces\n",
         std::nullopt,
         SceneLoadedModel,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paths.front());
        testing::internal::CaptureStderr();
        const std::optional<std::string> box = OpenDroppedFiles(*run.viewer, c.paths);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText);
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(run.state().sceneKind, c.scene);
        EXPECT_EQ(run.viewer->model.faceCount, c.faces);
    }
    // A headless run's loop opens a drop after its message with the same open.
    EventScript script;
    WindowEvent drop;
    drop.kind = WindowEventKind::FileDrop;
    drop.paths = {a};
    script.entries.push_back({drop, 0});
    HeadlessIo io;
    RunMainLoop(*run.viewer, script, io, 1);
    EXPECT_EQ(run.viewer->file.path, a);
    EXPECT_EQ(run.viewer->model.faceCount, 2u);
}

} // namespace
} // namespace quorvex
