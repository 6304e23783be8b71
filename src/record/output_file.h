// A file written piece by piece beside its target and put in the target's place only when whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace quorvex {

// While pending the file has no name where the file system allows it (so a killed run leaves nothing),
// else a temporary name of this process beside the target; the target itself is never touched.
struct PendingFile {
    int fd = -1; // open for reading and writing; seekable
    std::filesystem::path target;
    std::filesystem::path temporary; // the name it has, or gets just before it replaces the target
    bool named = false;              // temporary exists on disk
};

// Creates the pending file beside target. False with a one-line message naming the target.
bool OpenPendingFile(const std::filesystem::path& target, PendingFile& file, std::string& error);

// Appends bytes at the end of what is written. False with a one-line message on a short write.
bool AppendToPendingFile(PendingFile& file, std::span<const std::uint8_t> bytes, std::string& error);

// Flushes the file to disk and renames it over the target. On failure the file is dropped and error
// says why, and whether an earlier file of the target's name is kept.
bool CommitPendingFile(PendingFile& file, std::string& error);

// Removes the pending file; the target stays as it was. Safe to call on a closed or committed file.
void DropPendingFile(PendingFile& file);

// Writes one whole file the same way: what a recording does for every image of a sequence.
bool WriteWholeFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                    std::string& error);

// The message's tail for a write that failed: whether an earlier file of that name is kept.
std::string KeptClause(const std::filesystem::path& target);

} // namespace quorvex
