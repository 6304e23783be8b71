// The files that come with the program, the import helper and the encoder module, found from the
// program's own place only: never in the working directory, where anyone may have left a file of
// their names.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace quorvex {

enum class CompanionCheck : std::uint8_t {
    Executable, // the first place that holds an executable regular file; none when neither does
    Present,    // beside the program when anything is there, else the installed place whether it is
                // there or not: loading it then says what is missing
};

// Where the file name that comes with the program at program lies: beside it (a build tree), else in
// installedFolder from its folder (the installed layout). Empty for a program whose place is not known
// (not an absolute path), or as check says.
std::string CompanionPath(const std::filesystem::path& program, std::string_view name,
                          std::string_view installedFolder, CompanionCheck check);

// The running program's own path (/proc/self/exe); empty when that cannot be read.
std::filesystem::path RunningProgram();

// The import helper of the program at program, in the folder the build installs it in; empty when there
// is none.
std::string ImportHelperPath(const std::filesystem::path& program);

// The encoder module of the program at program, in the folder the build installs it in.
std::string EncoderModulePath(const std::filesystem::path& program);

} // namespace quorvex
