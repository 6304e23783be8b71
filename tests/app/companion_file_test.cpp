// Where the import helper is looked for: the first executable file beside the program or in its installed
// folder, never the working directory. (The encoder module's places: tests/record/encoder_loader_test.cpp.)
#include "app/companion_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "../test_files.h"

namespace quorvex {
namespace {

using test::TempFolder;

TEST(CompanionFile, TheHelperIsTheFirstExecutableBesideTheProgramOrWhereItIsInstalled)
{
    const TempFolder prefix;
    const std::filesystem::path program = prefix.path / "bin" / "quorvex";
    const std::string beside = (prefix.path / "bin" / "quorvex-import").string();
    const std::string installed = (prefix.path / "libexec" / "quorvex" / "quorvex-import").string();
    EXPECT_EQ(ImportHelperPath(program), "") << "none anywhere";
    prefix.Write("libexec/quorvex/quorvex-import", "not executable");
    EXPECT_EQ(ImportHelperPath(program), "");
    prefix.Script("libexec/quorvex/quorvex-import", "exit 0");
    EXPECT_EQ(ImportHelperPath(program), installed);
    prefix.Write("bin/quorvex-import", "not executable");
    EXPECT_EQ(ImportHelperPath(program), installed) << "a file that cannot run is passed over";
    ::chmod(beside.c_str(), 0755);
    EXPECT_EQ(ImportHelperPath(program), beside) << "a build tree's own helper first";

    // A folder of the name is no helper, and without the program's own place nothing is looked for.
    const TempFolder work;
    std::filesystem::create_directories(work.path / "bin" / "quorvex-import");
    work.Script("quorvex-import", "exit 0");
    EXPECT_EQ(ImportHelperPath(work.path / "bin" / "quorvex"), "");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(work.path);
    for (const char* relative : {"", "quorvex", "bin/quorvex"}) {
        SCOPED_TRACE(relative);
        EXPECT_EQ(ImportHelperPath(relative), "");
    }
    std::filesystem::current_path(before);
}

} // namespace
} // namespace quorvex
