// Reading a whole file into one block, as the model file and event scripts are read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quorvex {

// A block of bytes owned for as long as the record lives.
struct FileBytes {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t size = 0;
    std::span<const std::uint8_t> Span() const { return {data.get(), size}; }
};

struct FileReadResult {
    bool ok = false;
    std::string reason; // when not ok: the system's reason ("No such file or directory") or ours
};

// Reads the whole file at path. The open does not block, so a named pipe without a writer is refused
// instead of waited on; only regular files of at most maxBytes are read, so /dev/zero and the like are
// refused too. The block is allocated without throwing: a file too big for the memory at hand fails
// like one that cannot be read. On failure bytes is left as it was.
FileReadResult ReadWholeFile(const std::string& path, std::uint64_t maxBytes, FileBytes& bytes);

// The same checks, but only the file's first count bytes (all of a shorter file) are read.
FileReadResult ReadFileStart(const std::string& path, std::uint64_t maxBytes, std::size_t count,
                             FileBytes& bytes);

} // namespace quorvex
