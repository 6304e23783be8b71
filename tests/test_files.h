// Files the tests write and read: a folder of their own, whole-file reads and writes, sorted listings.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace quorvex::test {

// A path in the temporary folder named for the test and the process, then name: other builds on the
// machine run the same tests at the same time.
inline std::filesystem::path TempPath(const std::string& name)
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info == nullptr ? "none" : std::string(info->test_suite_name()) + "-" + info->name();
    std::replace(test.begin(), test.end(), '/', '_'); // parameterised tests are "Prefix/Suite", "Name/0"
    return std::filesystem::temp_directory_path() /
           ("quorvex-" + test + "-" + std::to_string(::getpid()) + "-" + name);
}

// The whole file as it is stored; empty when it cannot be read.
inline std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::uint8_t> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every name in the folder, sorted, hidden ones included, so that no temporary escapes notice.
inline std::vector<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A fresh folder, named for the test and the process, removed with everything in it at the end, also
// when an assertion ends the test early. A folder that cannot be made throws, which fails the test.
struct TempFolder {
    std::filesystem::path path;

    TempFolder()
    {
        std::string pattern = TempPath("XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "cannot make the folder " + pattern);
        path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes the file (folders on the way made) and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path file = path / name;
        std::filesystem::create_directories(file.parent_path());
        WriteFile(file, bytes);
        return file.string();
    }
    // A shell script, executable, standing in for a program.
    std::string Script(const std::string& name, const std::string& body) const
    {
        const std::string file = Write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod(file.c_str(), 0755);
        return file;
    }
};

} // namespace quorvex::test
