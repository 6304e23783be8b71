// Reading a whole file: non-blocking open, regular files only, a size cap, an allocation that may fail.
#include "app/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace quorvex {

namespace {

// Reads until the block is full, resuming after interruptions; false on an error or an early end.
bool ReadAll(int fd, std::uint8_t* data, std::size_t size, int& error)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, data + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            return false;
        }
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// Why the open file is not read: not a regular file, or too large; empty when it is to be read.
std::string Refusal(int fd, std::uint64_t maxBytes, std::size_t& size)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode))
        return "not a regular file";
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes)
        return "larger than " + std::to_string(maxBytes) + " bytes";
    size = static_cast<std::size_t>(info.st_size);
    return {};
}

// Reads the open file into bytes, whole or its first limit bytes; the reason when it cannot, with bytes
// left as they were.
std::string ReadOpenFile(int fd, std::uint64_t maxBytes, std::size_t limit, FileBytes& bytes)
{
    std::size_t size = 0;
    if (std::string refusal = Refusal(fd, maxBytes, size); !refusal.empty())
        return refusal;
    size = std::min(size, limit);
    FileBytes block{std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size > 0 ? size : 1]),
                    size};
    if (block.data == nullptr)
        return "not enough memory for its " + std::to_string(size) + " bytes";
    int error = 0;
    // A short read means the file changed under us: the block would be partly undefined.
    if (!ReadAll(fd, block.data.get(), size, error))
        return error != 0 ? std::strerror(error) : "it changed while it was read";
    bytes = std::move(block);
    return {};
}

} // namespace

FileReadResult ReadFileStart(const std::string& path, std::uint64_t maxBytes, std::size_t count,
                             FileBytes& bytes)
{
    // Non-blocking, so that a named pipe without a writer is refused instead of hanging the open; on a
    // regular file the flag changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {false, std::strerror(errno)};
    std::string reason = ReadOpenFile(fd, maxBytes, count, bytes);
    ::close(fd);
    return {reason.empty(), std::move(reason)};
}

FileReadResult ReadWholeFile(const std::string& path, std::uint64_t maxBytes, FileBytes& bytes)
{
    return ReadFileStart(path, maxBytes, static_cast<std::size_t>(-1), bytes);
}

} // namespace quorvex
