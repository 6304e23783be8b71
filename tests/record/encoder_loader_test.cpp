// Where the encoder module is looked for: only in the program's own folders, never in the working
// directory, where anyone may have left a library of that name.
#include "record/encoder_loader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../test_files.h"

using namespace quorvex;
using test::TempFolder;
using test::WriteFile;

TEST(EncoderLoader, ModuleLiesBesideTheProgramOrInItsLibraryFolder)
{
    const TempFolder build;
    const std::filesystem::path program = build.path / "bin" / "quorvex";
    std::filesystem::create_directories(program.parent_path());
    // Installed: nothing beside the program.
    EXPECT_EQ(EncoderModulePath(program), (build.path / "lib/quorvex/quorvex-encoders.so").string());
    // A build tree: the module beside it wins.
    WriteFile(program.parent_path() / "quorvex-encoders.so", "module");
    EXPECT_EQ(EncoderModulePath(program), (program.parent_path() / "quorvex-encoders.so").string());
}

TEST(EncoderLoader, UnknownProgramFolderLoadsNothingFromTheWorkingDirectory)
{
    // Without the program's own path (no /proc), "." was taken for its folder: a module planted in the
    // working directory would have run. Now there is no path, and the load says why.
    const TempFolder work;
    WriteFile(work.path / "quorvex-encoders.so", "not a library");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(work.path);
    for (const char* program : {"", "quorvex", "bin/quorvex"}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(EncoderModulePath(program), "");
    }
    std::string error;
    EXPECT_EQ(LoadEncoderModule(EncoderModulePath(""), error), nullptr);
    EXPECT_NE(error.find("the program's own folder is unknown"), std::string::npos) << error;
    std::filesystem::current_path(before);
}
