// Running the program as a user does, and naming the files a test writes.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace quorvex::test {

struct Outcome {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

inline Outcome RunProgram(const std::string& arguments, const std::string& environment = "")
{
    const std::string command = environment + " '" QUORVEX_BINARY "' " + arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return outcome;
    std::array<char, 4096> chunk;
    while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe))
        outcome.output.append(chunk.data(), n);
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// Named for the test and the process: other builds on the machine run the same tests at the same time.
inline std::filesystem::path TempPath(const std::string& name)
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() /
           (std::string("quorvex-") + info->name() + "-" + std::to_string(::getpid()) + "-" + name);
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

} // namespace quorvex::test
