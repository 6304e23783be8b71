// Finding the program's companion files; their installed folders come from the build, which installs
// them there.
#include "app/companion_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "import/import_client.h"

namespace quorvex {

namespace {

// Looks for a file in two places worked out from the program's own path: the program's folder
// first, then a folder given relative to it. The helper and module finders both go through
// CompanionPath and differ in the name, the folder and the check they pass. An empty string or
// path means no answer, from RunningProgram as from CompanionPath.
bool Passes(const std::filesystem::path& path, CompanionCheck check)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    return check == CompanionCheck::Present || (S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0);
}

} // namespace

std::string CompanionPath(const std::filesystem::path& program, std::string_view name,
                          std::string_view installedFolder, CompanionCheck check)
{
    if (!program.is_absolute())
        return {};
    const std::filesystem::path folder = program.parent_path();
    const std::filesystem::path beside = folder / name;
    if (Passes(beside, check))
        return beside.lexically_normal().string();
    // lexically_normal folds ".." in the text alone: a program in /opt/q/bin with the folder
    // "../lib" gives /opt/q/lib/NAME.
    const std::filesystem::path installed = (folder / installedFolder / name).lexically_normal();
    if (check == CompanionCheck::Present || Passes(installed, check))
        return installed.string();
    return {};
}

std::filesystem::path RunningProgram()
{
    std::error_code failed;
    // The error_code overload reports failure without throwing; the empty path then returned isn't
    // absolute, so CompanionPath answers it with an empty string.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : program;
}

std::string ImportHelperPath(const std::filesystem::path& program)
{
    return CompanionPath(program, IMPORT_HELPER_NAME, QUORVEX_IMPORT_HELPER_FROM_PROGRAM,
                         CompanionCheck::Executable);
}

std::string EncoderModulePath(const std::filesystem::path& program)
{
    return CompanionPath(program, QUORVEX_ENCODER_MODULE_NAME, QUORVEX_ENCODER_MODULE_FROM_PROGRAM,
                         CompanionCheck::Present);
}

} // namespace quorvex
