// Reading the model file whole.
#include "app/model_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorvex {

bool ReadModelFile(const std::string& path, ModelFileBuffer& file)
{
    // Non-blocking, so that a named pipe without a writer is refused below instead of hanging the open;
    // on a regular file the flag changes nothing.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        info.st_size > 0xFFFFFFFFLL) {
        ::close(fd);
        return false;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // A short read means the file changed under us: the block would be partly undefined.
    if (got != bytes.size())
        return false;
    file.kind = ModelFileKindOf(bytes);
    file.bytes = std::move(bytes);
    file.path = path;
    file.loaded = true;
    return true;
}

} // namespace quorvex
