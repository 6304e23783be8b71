// Reading a whole file: what is read, and the reason for each kind of path that is refused.
#include "app/whole_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace quorvex {
namespace {

TEST(ReadWholeFile, ReadsRegularFilesUpToTheCapAndRefusesTheRestWithTheReason)
{
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quorvex_whole_file_" + std::to_string(::getpid()));
    // Leftovers under a reused process id must go first, since mkfifo fails on a path that exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the five bytes are on file
    // before any read.
    std::ofstream(dir / "five.txt") << "12345";
    std::ofstream(dir / "empty.txt");
    // A blocking open of a pipe for reading waits for a writer, so this case also needs the call
    // to return.
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

    struct Case {
        const char* name;
        std::filesystem::path path;
        std::uint64_t cap;
        const char* reason; // nullptr: read
        std::size_t size;
    };
    // The cap is inclusive: five bytes pass with cap 5 and are refused with cap 4.
    const Case cases[] = {
        {"a file", dir / "five.txt", 5, nullptr, 5},
        {"an empty file", dir / "empty.txt", 5, nullptr, 0},
        {"past the cap", dir / "five.txt", 4, "larger than 4 bytes", 0},
        {"missing", dir / "absent.txt", 5, "No such file or directory", 0},
        {"a folder", dir, 5, "Is a directory", 0},
        {"a named pipe without a writer", dir / "pipe", 5, "not a regular file", 0},
        {"a device", "/dev/zero", 5, "not a regular file", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting with one known byte shows whether a refusal touched the caller's buffer.
        FileBytes bytes{std::make_unique<std::uint8_t[]>(1), 1};
        bytes.data[0] = 'x';
        const FileReadResult r = ReadWholeFile(c.path.string(), c.cap, bytes);
        if (c.reason == nullptr) {
            EXPECT_TRUE(r.ok) << r.reason;
            // Stops on a wrong size, so memcmp cannot run past a shorter buffer.
            ASSERT_EQ(bytes.size, c.size);
            EXPECT_EQ(std::memcmp(bytes.data.get(), "12345", c.size), 0);
        } else {
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.reason, c.reason);
            ASSERT_EQ(bytes.size, 1u); // left as it was
            EXPECT_EQ(bytes.data[0], 'x');
        }
    }
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace quorvex
