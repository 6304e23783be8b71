// Writing files so that a failure never leaves a half-written one in their place, nor a temporary beside.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace quorvex {

// The outcome of a write. message is one line naming the file: what was written, or why not (then
// ending in "; an earlier file of that name is kept" when there was one).
struct ModelWriteResult {
    bool ok = false;
    std::string message;
};

// A new file being written beside its target: created in the target's folder (so the rename cannot
// cross file systems) under a name of its own, unique to this process and this write, so that two
// processes writing the same target never touch each other's bytes. The target is untouched until the
// replacement is committed. Dropping one that was neither committed nor discarded discards it.
//
// Filled either through AppendToReplacement, or, for a library that writes a path or a descriptor of its
// own, through temporary or fd; such a library must write into that file, not replace it, and close what
// it opened before the commit.
struct FileReplacement {
    std::filesystem::path target;
    // The file's name while it is written; empty while it has none (an unnamed file, given a name only
    // once it is whole, so that a process killed while writing leaves nothing behind).
    std::filesystem::path temporary;
    int fd = -1;         // open for writing until the commit or the discard
    std::string failure; // the first failure ("write failed: No space left on device"); empty while none

    FileReplacement() = default;
    FileReplacement(FileReplacement&& other) noexcept;
    FileReplacement& operator=(FileReplacement&& other) noexcept;
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();
};

enum class TemporaryName : std::uint8_t {
    WhenWhole, // unnamed while it is filled where the file system allows it, else named at once
    AtOnce,    // named at once: for a library that opens temporary itself
};

// Starts the new file for target. False (with failure set and nothing left on disk) when it cannot be
// created; the caller then discards it to get the message. The file gets the usual 0666 less the umask.
bool BeginReplacement(const std::filesystem::path& target, FileReplacement& file,
                      TemporaryName naming = TemporaryName::WhenWhole);

// Appends bytes, resuming after short writes and interruptions. After a failure it writes nothing more
// and returns false; the failure waits for the commit.
bool AppendToReplacement(FileReplacement& file, std::span<const std::uint8_t> bytes);

// Flushes the file to disk, closes it and renames it over target. On any failure, the one recorded
// before included, the new file is removed and target, if it existed, is left as it was.
ModelWriteResult CommitReplacement(FileReplacement& file);

// Commits several files as one: all of them are flushed and named first, and the targets are replaced
// only when every file is whole; on any failure every new file is removed and every target is left as
// it was (a target replaced before a later rename failed is put back). message is one line: the first
// failure, or every target written. A target that cannot be put back keeps its new file, and the message
// says so and names where its earlier file is kept (nowhere, on a file system without hard links).
ModelWriteResult CommitReplacements(std::span<FileReplacement> files);

// Removes the new file and leaves target as it was. The result names target and reason (the recorded
// failure when there is one), and says when an earlier file of that name is kept.
ModelWriteResult DiscardReplacement(FileReplacement& file, std::string_view reason = "not written");

// Writes bytes to target in one replacement: Begin, Append, Commit.
ModelWriteResult ReplaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);

// The contents of one of several files written as one.
struct FileContents {
    std::filesystem::path target;
    std::span<const std::uint8_t> bytes;
};

// Writes every file, all or nothing, through CommitReplacements.
ModelWriteResult ReplaceFiles(std::span<const FileContents> files);

} // namespace quorvex
