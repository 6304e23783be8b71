// The program reading files of other formats as a user runs it: --info names the format, a headless run
// shows the mesh, a file without faces is refused, and the helper is found where it is installed.
#include <gtest/gtest.h>

#include <filesystem>

#include "../app/program_run.h"
#include "import_fixtures.h"

namespace quorvex {
namespace {

using test::Outcome;
using test::RunProgram;
using test::TempFolder;

TEST(ImportProgram, ShowsAndDescribesAnImportedFileAndRefusesOneWithoutFaces)
{
    const TempFolder folder;
    const std::string quad = folder.Write("quad.obj", test::QUAD_OBJ);
    const Outcome info = RunProgram("--info '" + quad + "'");
    EXPECT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("kind: obj (Wavefront Object)\nvertices: 4\nfaces: 2\n"), std::string::npos)
        << info.output;
    const std::string shot = (folder.path / "shot.png").string();
    const Outcome shown =
        RunProgram("--headless --mode 2 --frames 2 --screenshot '" + shot + "' '" + quad + "'");
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_EQ(test::PngSize(shot), std::make_pair(900u, 630u));

    const std::string points = folder.Write("points.obj", test::POINTS_OBJ);
    for (const char* mode : {"--info", "--headless"}) {
        SCOPED_TRACE(mode);
        const Outcome refused = RunProgram(std::string(mode) + " '" + points + "'");
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.output.find(points + ": Not an 3d object file or read error. (the file holds only "
                                               "points (3), no faces)"),
                  std::string::npos)
            << refused.output;
    }
}

// Run from a copy of the program in another folder: the helper beside it, else in the installed
// layout's ../libexec/quorvex, else a read error that says it is missing; without it, ASC text under
// any name is read as before.
TEST(ImportProgram, FindsTheHelperBesideItselfOrWhereItIsInstalled)
{
    const TempFolder folder;
    const std::string quad = folder.Write("quad.obj", test::QUAD_OBJ);
    const std::string asc =
        folder.Write("triangle", "Vertices: 3 Faces: 1\nVertex list:\nVertex 0: X:0 Y:0 Z:0\n"
                                 "Vertex 1: X:1 Y:0 Z:0\nVertex 2: X:0 Y:1 Z:0\n"
                                 "Face list:\nFace 0: A:0 B:1 C:2\n");
    const auto bin = folder.path / "bin";
    const auto libexec = folder.path / "libexec" / "quorvex";
    std::filesystem::create_directories(bin);
    std::filesystem::create_directories(libexec);
    std::filesystem::copy_file(QUORVEX_BINARY, bin / "quorvex");
    const std::string program = (bin / "quorvex").string();
    const auto run = [&](const std::string& model) {
        return RunProgram("--info '" + model + "'", "", program);
    };
    const Outcome none = run(quad);
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_NE(none.output.find("(the importer quorvex-import is not installed beside the program)"),
              std::string::npos)
        << none.output;
    const Outcome text = run(asc);
    EXPECT_EQ(text.exitCode, 0) << text.output;
    EXPECT_NE(text.output.find("kind: asc\nvertices: 3\nfaces: 1\n"), std::string::npos) << text.output;
    std::filesystem::copy_file(QUORVEX_IMPORT_BINARY, libexec / "quorvex-import");
    const Outcome installed = run(quad);
    EXPECT_EQ(installed.exitCode, 0) << installed.output;
    EXPECT_NE(installed.output.find("faces: 2\n"), std::string::npos) << installed.output;
}

} // namespace
} // namespace quorvex
