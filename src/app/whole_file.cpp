// Reading a whole file: non-blocking open, regular files only, a size cap, an allocation that may fail.
#include "app/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace quorvex {

namespace {

FileReadResult Failure(std::string reason)
{
    return {false, std::move(reason)};
}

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

} // namespace

FileReadResult ReadWholeFile(const std::string& path, std::uint64_t maxBytes, FileBytes& bytes)
{
    // Non-blocking, so that a named pipe without a writer is refused below instead of hanging the open;
    // on a regular file the flag changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return Failure(std::strerror(errno));
    struct stat info {};
    FileReadResult result;
    if (::fstat(fd, &info) != 0)
        result = Failure(std::strerror(errno));
    else if (S_ISDIR(info.st_mode))
        result = Failure(std::strerror(EISDIR));
    else if (!S_ISREG(info.st_mode))
        result = Failure("not a regular file");
    else if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes)
        result = Failure("larger than " + std::to_string(maxBytes) + " bytes");
    if (!result.reason.empty()) {
        ::close(fd);
        return result;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    FileBytes block{std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[size > 0 ? size : 1]),
                    size};
    if (block.data == nullptr) {
        ::close(fd);
        return Failure("not enough memory for its " + std::to_string(size) + " bytes");
    }
    int error = 0;
    const bool read = ReadAll(fd, block.data.get(), size, error);
    ::close(fd);
    // A short read means the file changed under us: the block would be partly undefined.
    if (!read)
        return Failure(error != 0 ? std::strerror(error) : "it changed while it was read");
    bytes = std::move(block);
    return {true, {}};
}

} // namespace quorvex
