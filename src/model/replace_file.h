// Writing a whole file so that a failure never leaves a half-written one in its place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace quorvex {

// The outcome of an export. message is one line naming the file: what was written, or why not.
struct ModelWriteResult {
    bool ok = false;
    std::string message;
};

// The one temporary name of target: target with ".partial" appended.
std::filesystem::path TemporaryPathOf(const std::filesystem::path& target);

// Writes bytes to a new file beside target (same directory, so the rename cannot cross file systems),
// checks every write, the flush to disk and the close, and renames it over target. The new file is
// unnamed until it is complete where the file system allows it, else it is TemporaryPathOf(target)
// from the start; either way an interrupted write leaves at most that one file, which the next write
// to target replaces. On any failure target, if it existed, is left as it was. The new file gets the
// usual 0666 less the umask.
ModelWriteResult ReplaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

} // namespace quorvex
