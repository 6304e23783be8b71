// Starting the import helper with posix_spawn and reading its record against one deadline.
#include "import/import_client.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace quorvex {

namespace {

bool IsExecutableFile(const std::filesystem::path& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

#if defined(__EMSCRIPTEN__)

// A web page starts no process: there, files of other formats are not read.
ImportResult Run(const ImportSettings&, const std::vector<std::string>&)
{
    ImportResult result;
    result.reason = "the importer does not run in a web page";
    return result;
}

#else

using Clock = std::chrono::steady_clock;

// The helper's own alarm ends it at the time limit; the viewer waits this much longer before it
// kills the helper itself, so that the usual report is the helper's own signal.
constexpr auto GRACE = std::chrono::seconds(1);
constexpr int PIPE_BYTES = 1 << 20;
constexpr std::size_t READ_CHUNK = PIPE_BYTES;

std::string SizeText(std::uint64_t bytes)
{
    if (bytes % (std::uint64_t{1} << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    return std::to_string(bytes >> 20) + " MiB";
}

struct Helper {
    pid_t pid = -1;
    int recordFd = -1; // the read end of the record's pipe
    std::string error; // why it could not be started
};

// Spawned, not forked: the viewer has threads, and posix_spawn (vfork and exec underneath) neither
// copies its address space nor runs anything of ours in the child.
Helper StartHelper(const ImportSettings& settings, const std::vector<std::string>& arguments)
{
    Helper helper;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        helper.error = std::strerror(errno);
        return helper;
    }
    // A larger pipe than the default 64 KiB: a mesh's record passes with fewer wake-ups of either side.
    // Refused beyond the system's limit for users; then the default stays.
    ::fcntl(ends[0], F_SETPIPE_SZ, PIPE_BYTES);
    // The write end becomes descriptor 3 of the child. Moved above 3 first: dup2 onto its own number
    // would leave it close-on-exec.
    const int writeFd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, IMPORT_RECORD_FD + 1);
    ::close(ends[1]);
    if (writeFd < 0) {
        helper.error = std::strerror(errno);
        ::close(ends[0]);
        return helper;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!settings.verbose)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeFd, IMPORT_RECORD_FD);
    // Whatever the viewer's libraries opened without close-on-exec stays out of the helper too.
    posix_spawn_file_actions_addclosefrom_np(&actions, IMPORT_RECORD_FD + 1);

    // The helper starts with no blocked signal and every signal at its default action: SIGALRM must
    // end it, and an ignored SIGPIPE or SIGINT of ours must not carry over.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    std::string program = settings.helperPath;
    argv.push_back(program.data());
    std::vector<std::string> words = arguments;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> variables = HelperEnvironment(environ);
    std::vector<char*> environment;
    for (std::string& variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    const int failed =
        ::posix_spawn(&helper.pid, program.c_str(), &actions, &attributes, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(writeFd);
    if (failed != 0) {
        helper.error = std::strerror(failed);
        helper.pid = -1;
        ::close(ends[0]);
        return helper;
    }
    helper.recordFd = ends[0];
    return helper;
}

int MillisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<std::int64_t>(left, 0, 1 << 30));
}

enum class Reading {
    Whole,   // the helper closed its end
    TooLate, // the deadline passed first
    Damaged, // more than the header announces, or not a header of ours
    Failed,  // the read failed
};

// The record as it arrives. Its block is allocated once, for the size its header announces, and not
// zero-filled: each read goes straight to its place, only the pages the bytes reach are touched, and a
// header that announces more than comes costs no more than what came. The header is read into header
// first.
struct RecordBytes {
    std::uint8_t header[IMPORT_HEADER_BYTES];
    std::unique_ptr<std::uint8_t[]> block; // the whole record, header included, once it is announced
    std::size_t room = 0;                  // block's size: the announced size and one byte more
    std::size_t filled = 0;
    std::span<const std::uint8_t> Span() const { return {block != nullptr ? block.get() : header, filled}; }
};

// Reads the record as it arrives, polling against the deadline: a helper writing more than a pipe
// holds would block until we read, and a blocking read would never see the deadline.
Reading ReadRecord(int fd, Clock::time_point deadline, std::uint64_t maxBytes, RecordBytes& bytes,
                   std::string& error)
{
    for (;;) {
        const int wait = MillisecondsUntil(deadline);
        if (wait == 0)
            return Reading::TooLate;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno != EINTR) {
            error = std::strerror(errno);
            return Reading::Failed;
        }
        if (ready <= 0)
            continue;
        std::uint8_t* const to = bytes.block != nullptr ? bytes.block.get() : bytes.header;
        const std::size_t room = bytes.block != nullptr ? bytes.room : IMPORT_HEADER_BYTES;
        const ssize_t n = ::read(fd, to + bytes.filled, std::min(room - bytes.filled, READ_CHUNK));
        if (n == 0)
            return Reading::Whole;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            error = std::strerror(errno);
            return Reading::Failed;
        }
        bytes.filled += static_cast<std::size_t>(n);
        if (bytes.block == nullptr && bytes.filled == IMPORT_HEADER_BYTES) {
            const std::uint64_t announced = ImportRecordSize(bytes.Span());
            if (announced == 0) {
                error = "it does not start with a record header of ours";
                return Reading::Damaged;
            }
            if (announced > maxBytes) {
                error = "its header announces " + std::to_string(announced) + " bytes, more than its " +
                        SizeText(maxBytes) + " of memory can hold";
                return Reading::Damaged;
            }
            // One byte more than announced: a record that runs on is seen by the next read.
            bytes.room = static_cast<std::size_t>(announced) + 1;
            bytes.block.reset(new (std::nothrow) std::uint8_t[bytes.room]);
            if (bytes.block == nullptr) {
                error = "the viewer has no memory for its " + std::to_string(announced) + " bytes";
                return Reading::Failed;
            }
            std::memcpy(bytes.block.get(), bytes.header, IMPORT_HEADER_BYTES);
        }
        if (bytes.block != nullptr && bytes.filled == bytes.room) {
            error = "it holds more bytes than its header announces";
            return Reading::Damaged;
        }
    }
}

// The helper's exit status, waiting until the deadline; killed (and then waited for) when it has
// not ended by then. False when it had to be killed.
bool AwaitHelper(pid_t pid, Clock::time_point deadline, int& status)
{
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return true;
        if (done < 0 && errno != EINTR) {
            status = 0; // reaped by someone else (SIGCHLD ignored): the record alone decides
            return true;
        }
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

ImportResult Run(const ImportSettings& settings, const std::vector<std::string>& arguments)
{
    ImportResult result;
    if (settings.helperPath.empty()) {
        result.reason = MissingHelperReason();
        return result;
    }
    const auto start = Clock::now();
    Helper helper = StartHelper(settings, arguments);
    if (helper.pid < 0) {
        result.reason = "the importer " + settings.helperPath + " cannot be started: " + helper.error;
        return result;
    }
    const auto limit = std::chrono::seconds(settings.timeLimitSeconds);
    const Clock::time_point deadline = start + limit + GRACE;
    RecordBytes bytes;
    std::string error;
    const Reading reading = ReadRecord(helper.recordFd, deadline, settings.addressSpaceBytes, bytes, error);
    ::close(helper.recordFd);
    int status = 0;
    // A record that is already wrong needs no more waiting: the helper is ended at once.
    const bool ended = AwaitHelper(helper.pid, reading == Reading::Whole ? deadline : Clock::now(), status);
    const std::string tooLong =
        "the importer took longer than " + std::to_string(settings.timeLimitSeconds) + " s";
    if (reading == Reading::TooLate || (!ended && reading == Reading::Whole) ||
        (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)) {
        result.reason = tooLong;
        return result;
    }
    if (ended && WIFSIGNALED(status)) {
        result.reason = "the importer stopped on signal " + std::to_string(WTERMSIG(status));
        return result;
    }
    if (ended && WIFEXITED(status) && WEXITSTATUS(status) == IMPORT_EXIT_OUT_OF_MEMORY) {
        result.reason =
            "the importer ran out of memory: its limit is " + SizeText(settings.addressSpaceBytes);
        return result;
    }
    if (ended && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        result.reason = "the importer ended with status " + std::to_string(WEXITSTATUS(status));
        return result;
    }
    if (reading == Reading::Failed) {
        result.reason = "the importer's answer cannot be read: " + error;
        return result;
    }
    if (reading == Reading::Damaged || !DecodeImportRecord(bytes.Span(), result.record, error)) {
        result.reason = "the importer's answer is damaged: " + error;
        return result;
    }
    result.ok = true;
    return result;
}

#endif

std::vector<std::string> LimitArguments(const ImportSettings& settings)
{
    std::vector<std::string> words = {"--time-limit", std::to_string(settings.timeLimitSeconds),
                                      "--address-space", std::to_string(settings.addressSpaceBytes)};
    if (settings.verbose)
        words.push_back("--verbose");
    return words;
}

} // namespace

std::string MissingHelperReason()
{
    return std::string("the importer ") + IMPORT_HELPER_NAME + " is not installed beside the program";
}

// Huge pages for the helper's heap: the importer fills tens of megabytes of fresh memory once, and at
// 4 KiB a page the faults cost more than the import itself. A setting of the user's own is kept.
std::vector<std::string> HelperEnvironment(char* const* variables)
{
    constexpr std::string_view TUNABLES = "GLIBC_TUNABLES=", HUGE_PAGES = "glibc.malloc.hugetlb=1";
    std::vector<std::string> result;
    bool tuned = false;
    for (char* const* v = variables; v != nullptr && *v != nullptr; ++v) {
        std::string variable = *v;
        if (variable.starts_with(TUNABLES)) {
            if (variable.find("glibc.malloc.hugetlb=") == std::string::npos)
                variable.append(variable.size() > TUNABLES.size() ? ":" : "").append(HUGE_PAGES);
            tuned = true;
        }
        result.push_back(std::move(variable));
    }
    if (!tuned)
        result.push_back(std::string(TUNABLES).append(HUGE_PAGES));
    return result;
}

std::string FindImportHelper()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const std::filesystem::path folder = self.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / IMPORT_HELPER_NAME, folder / ".." / "libexec" / "quorvex" / IMPORT_HELPER_NAME})
        if (IsExecutableFile(candidate))
            return candidate.lexically_normal().string();
    return {};
}

ImportResult RunImportHelper(const ImportSettings& settings, const std::string& path)
{
    std::vector<std::string> arguments = LimitArguments(settings);
    arguments.push_back("--");
    arguments.push_back(path);
    return Run(settings, arguments);
}

ImportResult ListImportExtensions(const ImportSettings& settings)
{
    std::vector<std::string> arguments = LimitArguments(settings);
    arguments.push_back("--extensions");
    return Run(settings, arguments);
}

} // namespace quorvex
