// Pending files: unnamed (or of a temporary name) until complete, then renamed over their target.
#include "record/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/replace_file.h"

namespace quorvex {
namespace {

// Builds a file beside its target and swaps it in with a rename, so that a reader of the target's
// name finds the old content or the whole new one. A pending file is opened, appended to, then
// committed or dropped; the struct has no destructor, so one of the last two has to be called. The
// named flag tells the cleanup whether there is a name to unlink.
std::string Failure(const std::filesystem::path& target, const char* step, int error)
{
    return target.string() + ": " + step + ": " + std::strerror(error) + "; " + KeptClause(target);
}

// For a target a.mp4 and process 4711 this gives a.mp4.4711.partial in the same folder, hence on
// the same file system, as rename requires.
std::filesystem::path TemporaryNameOf(const std::filesystem::path& target)
{
    std::filesystem::path temporary = target;
    temporary += ".";
    temporary += std::to_string(::getpid());
    return temporary += ".partial";
}

} // namespace

std::string KeptClause(const std::filesystem::path& target)
{
    struct stat status;
    return ::stat(target.c_str(), &status) == 0 ? "an earlier file of that name is kept"
                                                : "no file of that name is written";
}

bool OpenPendingFile(const std::filesystem::path& target, PendingFile& file, std::string& error)
{
    PendingFile opened;
    opened.target = target;
    opened.temporary = TemporaryNameOf(target);
    // A bare name such as a.webp has an empty parent path, which open would refuse.
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    opened.fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (opened.fd < 0) {
        // No unnamed files on this file system: a name of this process's own from the start.
        opened.fd =
            ::open(opened.temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        opened.named = opened.fd >= 0;
    }
    if (opened.fd < 0) {
        error = Failure(target, "cannot create a file beside it", errno);
        return false;
    }
    // Handed over only on success; after a failure the caller's file is unchanged.
    file = std::move(opened);
    return true;
}

bool AppendToPendingFile(PendingFile& file, std::span<const std::uint8_t> bytes, std::string& error)
{
    // This descriptor's offset need not be at the end, for instance when the file was filled
    // through another open of it.
    if (::lseek(file.fd, 0, SEEK_END) < 0) {
        error = Failure(file.target, "write failed", errno);
        return false;
    }
    while (!bytes.empty()) {
        const ssize_t n = ::write(file.fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as EIO instead of being retried
            // for ever.
            error = Failure(file.target, "write failed", n < 0 ? errno : EIO);
            return false;
        }
        // A write may take only a part: of 10 bytes with 4 taken, the last 6 go round again.
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

bool CommitPendingFile(PendingFile& file, std::string& error)
{
    const char* step = nullptr;
    int code = 0;
    // The data reaches the disk before the rename, so the target's name does not come to stand for
    // unwritten content.
    if (::fsync(file.fd) != 0) {
        step = "write failed";
        code = errno;
    } else if (!file.named) {
        ::unlink(file.temporary.c_str());
        const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
        // linkat does not replace an existing name, hence the unlink before it and the separate
        // rename after. Without AT_SYMLINK_FOLLOW it would try to link the /proc entry itself, not
        // the open file.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, file.temporary.c_str(), AT_SYMLINK_FOLLOW) == 0)
            file.named = true;
        else {
            step = "cannot name the written file";
            code = errno;
        }
    }
    // Closed whatever happened before, but the first failure is the one reported.
    if (::close(file.fd) != 0 && step == nullptr) {
        step = "write failed";
        code = errno;
    }
    file.fd = -1;
    if (step == nullptr && ::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
        step = "cannot replace it";
        code = errno;
    }
    if (step == nullptr) {
        // The rename used up the temporary name, so a later DropPendingFile has nothing to remove.
        file.named = false;
        return true;
    }
    DropPendingFile(file);
    error = Failure(file.target, step, code);
    return false;
}

void DropPendingFile(PendingFile& file)
{
    if (file.fd >= 0)
        ::close(file.fd);
    file.fd = -1;
    if (file.named)
        ::unlink(file.temporary.c_str());
    file.named = false;
}

bool WriteWholeFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                    std::string& error)
{
    const ModelWriteResult written = ReplaceFile(target, bytes);
    if (!written.ok)
        error = written.message + "; " + KeptClause(target);
    return written.ok;
}

} // namespace quorvex
