// Writing files beside their targets under names of their own and renaming them over the targets when whole.
#include "model/replace_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace quorvex {
namespace {

// Names tried before giving up on finding a free one (each is taken only by a file that exists).
constexpr int NAME_ATTEMPTS = 100;
// The target's name is cut to this in a temporary name, so that the whole stays within NAME_MAX.
constexpr std::size_t NAME_PART_LIMIT = 200;

std::atomic<std::uint64_t> writeCounter{0};

std::filesystem::path FolderOf(const std::filesystem::path& target)
{
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// A hidden name in target's folder, unique to this process and this write: ".name.PID-N.tmp". A name that
// is taken all the same (a file left by a process of the same id long ago) is skipped by the caller.
std::filesystem::path NextTemporaryName(const std::filesystem::path& target)
{
    std::string name(1, '.');
    name.append(target.filename().string(), 0, NAME_PART_LIMIT).append(1, '.');
    name.append(std::to_string(::getpid())).append(1, '-');
    name.append(std::to_string(writeCounter.fetch_add(1))).append(".tmp");
    return FolderOf(target) / name;
}

std::string SystemFailure(const char* step, int error)
{
    return std::string(step) + ": " + std::strerror(error);
}

// True when path names something that is not a folder: an earlier file that a failure leaves in place.
bool EarlierFileExists(const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool IsFolder(const std::filesystem::path& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Gives a new name to what link(from, name) would link, trying fresh names while they are taken. Returns
// the name, or an empty path with the reason in error.
template <class Link>
std::filesystem::path LinkUnderFreshName(const std::filesystem::path& target, Link link, int& error)
{
    error = EEXIST;
    for (int attempt = 0; attempt < NAME_ATTEMPTS && error == EEXIST; ++attempt) {
        std::filesystem::path name = NextTemporaryName(target);
        if (link(name))
            return name;
        error = errno;
    }
    return {};
}

// Flushes the file to disk, gives an unnamed one its name and closes it; size is what it holds. False
// with failure set when any step fails, or when a failure was recorded before.
bool MakeWhole(FileReplacement& file, std::uint64_t& size)
{
    if (!file.failure.empty())
        return false;
    struct stat info {};
    if (::fsync(file.fd) != 0 || ::fstat(file.fd, &info) != 0) {
        file.failure = SystemFailure("write failed", errno);
        return false;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    if (file.temporary.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(file.fd);
        int error = 0;
        file.temporary = LinkUnderFreshName(
            file.target,
            [&self](const std::filesystem::path& name) {
                return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
            },
            error);
        if (file.temporary.empty()) {
            file.failure = SystemFailure("cannot name the new file", error);
            return false;
        }
    }
    const int closed = ::close(file.fd);
    file.fd = -1;
    if (closed != 0) {
        file.failure = SystemFailure("write failed", errno);
        return false;
    }
    return true;
}

// Closes and removes the new file, leaving the target alone.
void RemoveNewFile(FileReplacement& file)
{
    if (file.fd >= 0)
        ::close(file.fd);
    file.fd = -1;
    if (!file.temporary.empty())
        ::unlink(file.temporary.c_str());
    file.temporary.clear();
}

// Makes the renames durable; a folder that cannot be flushed leaves them merely done, not lost.
void FlushFolder(const std::filesystem::path& target)
{
    const int fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string Written(const FileReplacement& file, std::uint64_t size)
{
    return file.target.string() + ": " + std::to_string(size) + " bytes written";
}

// "a", "a and b", "a, b and c".
std::string NameList(const std::vector<std::string>& names)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return list;
}

// Where a target stands after a failed commit.
struct Standing {
    bool earlierKept = false;           // the target holds its earlier file, as before the commit
    bool replaced = false;              // the target holds its new file: it could not be put back
    std::filesystem::path earlierAside; // where a replaced target's earlier file is kept; empty when lost
};

// Every new file removed after files[failed] failed; the message names that failure, every target that
// could not be put back, and every earlier file that is kept.
ModelWriteResult DiscardAll(std::span<FileReplacement> files, std::size_t failed,
                            std::span<const Standing> standing)
{
    std::string message = files[failed].target.string() + ": " + files[failed].failure;
    std::string replaced;
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < files.size(); ++i) {
        RemoveNewFile(files[i]);
        if (standing[i].replaced) {
            replaced += "; " + files[i].target.string() + " is replaced all the same";
            if (!standing[i].earlierAside.empty())
                replaced += ", its earlier file is kept as " + standing[i].earlierAside.string();
        } else if (standing[i].earlierKept) {
            kept.push_back(files[i].target.string());
        }
    }
    if (replaced.empty())
        message += files.size() == 2 ? "; neither file is replaced" : "; no file is replaced";
    message += replaced;
    if (kept.size() == 1)
        message += "; the earlier " + kept[0] + " is kept";
    else if (!kept.empty())
        message += "; the earlier " + NameList(kept) + " are kept";
    return {false, message};
}

// The same before any target is touched: every earlier file there is kept.
ModelWriteResult DiscardAll(std::span<FileReplacement> files, std::size_t failed)
{
    std::vector<Standing> standing(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        standing[i].earlierKept = EarlierFileExists(files[i].target);
    return DiscardAll(files, failed, standing);
}

bool CannotLinkHere(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

} // namespace

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : target(std::move(other.target)), temporary(std::move(other.temporary)), fd(std::exchange(other.fd, -1)),
      failure(std::move(other.failure))
{
    other.temporary.clear();
}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept
{
    if (this != &other) {
        RemoveNewFile(*this);
        target = std::move(other.target);
        temporary = std::move(other.temporary);
        other.temporary.clear();
        fd = std::exchange(other.fd, -1);
        failure = std::move(other.failure);
    }
    return *this;
}

FileReplacement::~FileReplacement()
{
    RemoveNewFile(*this);
}

bool BeginReplacement(const std::filesystem::path& target, FileReplacement& file, TemporaryName naming)
{
    file = FileReplacement{};
    file.target = target;
    if (!target.has_filename()) {
        file.failure = SystemFailure("cannot create a file beside it", EISDIR);
        return false;
    }
    if (naming == TemporaryName::WhenWhole) {
        file.fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (file.fd >= 0)
            return true;
    }
    // A file system without unnamed files, or a caller that needs the name: named at once, never taking
    // a name that exists.
    int fd = -1;
    int error = 0;
    file.temporary = LinkUnderFreshName(
        target,
        [&fd](const std::filesystem::path& name) {
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            return fd >= 0;
        },
        error);
    if (file.temporary.empty()) {
        file.failure = SystemFailure("cannot create a file beside it", error);
        return false;
    }
    file.fd = fd;
    return true;
}

bool AppendToReplacement(FileReplacement& file, std::span<const std::uint8_t> bytes)
{
    if (!file.failure.empty() || file.fd < 0)
        return false;
    while (!bytes.empty()) {
        const ssize_t n = ::write(file.fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            file.failure = SystemFailure("write failed", n < 0 ? errno : EIO);
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

ModelWriteResult CommitReplacement(FileReplacement& file)
{
    std::uint64_t size = 0;
    if (!MakeWhole(file, size))
        return DiscardReplacement(file);
    if (::rename(file.temporary.c_str(), file.target.c_str()) != 0) {
        file.failure = SystemFailure("cannot replace it", errno);
        return DiscardReplacement(file);
    }
    file.temporary.clear();
    FlushFolder(file.target);
    return {true, Written(file, size)};
}

ModelWriteResult CommitReplacements(std::span<FileReplacement> files)
{
    const std::size_t count = files.size();
    std::vector<std::uint64_t> sizes(count);
    for (std::size_t i = 0; i < count; ++i)
        if (!MakeWhole(files[i], sizes[i]))
            return DiscardAll(files, i);
    // A folder in a target's place is the one refusal a rename of a whole file meets in practice: found
    // before anything is replaced.
    for (std::size_t i = 0; i < count; ++i)
        if (IsFolder(files[i].target)) {
            files[i].failure = SystemFailure("cannot replace it", EISDIR);
            return DiscardAll(files, i);
        }

    // Each earlier file but the last one's gets a second name, so that a later rename's failure can put
    // it back. Where the file system has no hard links the renames go ahead without that.
    std::vector<std::filesystem::path> keptAside(count);
    std::vector<bool> existed(count);
    const auto dropKeptAside = [&keptAside] {
        for (std::filesystem::path& name : keptAside)
            if (!name.empty())
                ::unlink(name.c_str());
    };
    for (std::size_t i = 0; i < count; ++i) {
        existed[i] = EarlierFileExists(files[i].target);
        if (!existed[i] || i + 1 == count)
            continue;
        int error = 0;
        keptAside[i] = LinkUnderFreshName(
            files[i].target,
            [&files, i](const std::filesystem::path& name) {
                return ::link(files[i].target.c_str(), name.c_str()) == 0;
            },
            error);
        if (keptAside[i].empty() && !CannotLinkHere(error)) {
            files[i].failure = SystemFailure("cannot keep the earlier file aside", error);
            dropKeptAside();
            return DiscardAll(files, i);
        }
    }

    for (std::size_t i = 0; i < count; ++i) {
        if (::rename(files[i].temporary.c_str(), files[i].target.c_str()) == 0) {
            files[i].temporary.clear();
            continue;
        }
        files[i].failure = SystemFailure("cannot replace it", errno);
        // Put back what was replaced. An earlier file that cannot be put back keeps its second name, the
        // only copy left of it; what remains aside after this is a second name of an untouched file.
        std::vector<Standing> standing(count);
        for (std::size_t j = 0; j < count; ++j) {
            if (j >= i)
                standing[j].earlierKept = existed[j];
            else if (!existed[j])
                standing[j].replaced = ::unlink(files[j].target.c_str()) != 0;
            else if (!keptAside[j].empty() && ::rename(keptAside[j].c_str(), files[j].target.c_str()) == 0)
                standing[j].earlierKept = true;
            else
                standing[j] = {false, true, keptAside[j]};
            if (j < i)
                keptAside[j].clear();
        }
        dropKeptAside();
        return DiscardAll(files, i, standing);
    }
    dropKeptAside();

    std::string message;
    for (std::size_t i = 0; i < count; ++i) {
        if (i == 0 || FolderOf(files[i].target) != FolderOf(files[i - 1].target))
            FlushFolder(files[i].target);
        message += (i == 0 ? "" : "; ") + Written(files[i], sizes[i]);
    }
    return {true, message};
}

ModelWriteResult DiscardReplacement(FileReplacement& file, std::string_view reason)
{
    RemoveNewFile(file);
    std::string message = file.target.string() + ": ";
    message += file.failure.empty() ? std::string(reason) : file.failure;
    if (EarlierFileExists(file.target))
        message += "; an earlier file of that name is kept";
    return {false, message};
}

ModelWriteResult ReplaceFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes)
{
    FileReplacement file;
    if (BeginReplacement(target, file))
        AppendToReplacement(file, bytes);
    return CommitReplacement(file);
}

ModelWriteResult ReplaceFiles(std::span<const FileContents> files)
{
    std::vector<FileReplacement> replacements(files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        if (BeginReplacement(files[i].target, replacements[i]))
            AppendToReplacement(replacements[i], files[i].bytes);
    return CommitReplacements(replacements);
}

} // namespace quorvex
