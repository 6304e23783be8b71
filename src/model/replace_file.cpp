// Writing a whole file beside its target and renaming it over the target when complete.
#include "model/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quorvex {
namespace {

ModelWriteResult Failure(const std::filesystem::path& target, const char* step, int error)
{
    return {false, target.string() + ": " + step + ": " + std::strerror(error)};
}

// Writes all bytes, resuming after short writes and interruptions.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes, int& error)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

ModelWriteResult ReplaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes)
{
    // A name of its own per process and attempt; O_EXCL never reuses a file that is there.
    std::filesystem::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target;
        temp += ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return Failure(target, "cannot create a file beside it", errno);
    }
    if (fd < 0)
        return Failure(target, "cannot create a file beside it", EEXIST);

    int error = 0;
    bool written = WriteAll(fd, bytes, error);
    if (written && ::fsync(fd) != 0) {
        error = errno;
        written = false;
    }
    if (::close(fd) != 0 && written) {
        error = errno;
        written = false;
    }
    if (!written) {
        ::unlink(temp.c_str());
        return Failure(target, "write failed", error);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        return Failure(target, "cannot replace it", error);
    }
    return {true, target.string() + ": " + std::to_string(bytes.size()) + " bytes written"};
}

} // namespace quorvex
