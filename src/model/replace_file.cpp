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

// Gives the unnamed file the fixed temporary name, replacing what an earlier, interrupted write left.
bool LinkUnnamed(int fd, const std::filesystem::path& temp, int& error)
{
    ::unlink(temp.c_str());
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    error = errno;
    return false;
}

} // namespace

std::filesystem::path TemporaryPathOf(const std::filesystem::path& target)
{
    std::filesystem::path temp = target;
    return temp += ".partial";
}

ModelWriteResult ReplaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes)
{
    const std::filesystem::path temp = TemporaryPathOf(target);
    // An unnamed file first: a write killed half way leaves nothing behind. Where the file system has
    // no unnamed files, the fixed name: a killed write leaves one file, which the next write replaces.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    const bool unnamed = fd >= 0;
    if (!unnamed)
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return Failure(target, "cannot create a file beside it", errno);

    int error = 0;
    bool written = WriteAll(fd, bytes, error);
    if (written && ::fsync(fd) != 0) {
        error = errno;
        written = false;
    }
    bool named = !unnamed;
    if (written && unnamed) {
        written = LinkUnnamed(fd, temp, error);
        named = written;
    }
    if (::close(fd) != 0 && written) {
        error = errno;
        written = false;
    }
    if (!written) {
        if (named)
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
