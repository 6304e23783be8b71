// The program run as a user runs it, from the tests: its exit code and output, PNG sizes.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "../test_files.h"

namespace quorvex::test {

struct Outcome {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

// The program, or a copy of it elsewhere, run through the shell with standard error joined to the output;
// environment goes first on the line: assignments, a wrapper such as taskset, or a command and ';'.
inline Outcome RunProgram(const std::string& arguments, const std::string& environment = "",
                          const std::string& program = QUORVEX_BINARY)
{
    const std::string command = environment + " '" + program + "' " + arguments + " 2>&1";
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

// Width and height from a PNG's header chunk, which starts at byte 16 (big-endian).
inline std::pair<std::uint32_t, std::uint32_t> PngSize(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const auto word = [&](int at) {
        return std::uint32_t{header[at]} << 24 | std::uint32_t{header[at + 1]} << 16 |
               std::uint32_t{header[at + 2]} << 8 | header[at + 3];
    };
    if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G')
        return {0, 0};
    return {word(16), word(20)};
}

} // namespace quorvex::test
