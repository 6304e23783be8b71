// quorvex-import: reads one model file with assimp in a process of its own, so that a file that
// crashes, hangs or exhausts the importer costs the viewer nothing but that file.
//   quorvex-import [--verbose] [--time-limit SECONDS] [--address-space BYTES] FILE
//   quorvex-import --extensions
// The answer is one record (import/import_record.h) on descriptor 3. The viewer starts it with
// standard output on /dev/null, so that whatever a reader prints cannot mix with the record.
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <new>
#include <string_view>

#include "import/assimp_import.h"

using namespace quorvex;

namespace {

// The new-handler: under the address-space limit an allocation has failed. Ends at once, with a
// code the viewer reads as out of memory, instead of unwinding through the library.
[[noreturn]] void OutOfMemory()
{
    ::_exit(IMPORT_EXIT_OUT_OF_MEMORY);
}

bool ParseCount(std::string_view text, unsigned long long& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int Usage()
{
    std::fputs("usage: quorvex-import [--verbose] [--time-limit SECONDS] [--address-space BYTES] FILE\n"
               "       quorvex-import --extensions\n"
               "The record goes to descriptor 3; the viewer starts this program itself.\n",
               stderr);
    return IMPORT_EXIT_USAGE;
}

} // namespace

int main(int argc, char** argv)
{
    bool verbose = false;
    bool extensions = false;
    unsigned long long seconds = 0;
    unsigned long long addressSpace = 0;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--verbose")
            verbose = true;
        else if (word == "--extensions")
            extensions = true;
        else if (word == "--time-limit" && i + 1 < argc) {
            if (!ParseCount(argv[++i], seconds))
                return Usage();
        } else if (word == "--address-space" && i + 1 < argc) {
            if (!ParseCount(argv[++i], addressSpace))
                return Usage();
        } else if (word == "--" && i + 2 == argc)
            path = argv[++i];
        else if (!word.starts_with("-") && path == nullptr)
            path = argv[i];
        else
            return Usage();
    }
    if ((path == nullptr) == !extensions || ::fcntl(IMPORT_RECORD_FD, F_GETFD) < 0)
        return Usage();

    // A crashing reader must not leave core files in the user's folder.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (addressSpace != 0) {
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = std::min<rlim_t>(addressSpace, limit.rlim_max);
        ::setrlimit(RLIMIT_AS, &limit);
    }
    // SIGALRM's default action ends the process; the viewer reads that signal as the time limit.
    if (seconds != 0)
        ::alarm(static_cast<unsigned>(std::min<unsigned long long>(seconds, 1u << 30)));
    std::set_new_handler(OutOfMemory);
    // A fresh process pays a page fault for every page it touches first, and the library's large
    // buffers come and go: kept in the heap rather than mapped and unmapped one by one, a page freed by
    // one step is used again by the next instead of being faulted in anew.
    ::mallopt(M_MMAP_THRESHOLD, 1 << 30);
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    ::mallopt(M_TOP_PAD, 16 << 20);

    ImportRecord record;
    if (extensions) {
        record.outcome = ImportOutcome::Extensions;
        record.text = AssimpExtensions();
    } else {
        record = ImportWithAssimp(path, verbose);
    }
    const std::vector<std::uint8_t> bytes = EncodeImportRecord(record);
    if (!WriteAll(IMPORT_RECORD_FD, bytes.data(), bytes.size()))
        return IMPORT_EXIT_USAGE;
    return 0;
}
