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

// Writes bytes to a new file beside target (same directory, so the rename cannot cross file systems),
// flushes it to disk and renames it over target. On any failure the temporary file is removed and
// target, if it existed, is left as it was. The new file gets the usual 0666 less the umask.
ModelWriteResult ReplaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

} // namespace quorvex
