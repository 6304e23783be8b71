// The one-line progress bar of a headless recording on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace quorvex {

inline constexpr int PROGRESS_BAR_WIDTH = 30;

// The line without its carriage return: "recording NAME [#####.....] 128/256" when the passes planned
// are known, "recording NAME 128 passes" when not. NAME is the file name without its folders.
std::string ProgressText(std::string_view path, std::uint64_t done, std::optional<std::uint64_t> planned);

struct ProgressLine {
    std::FILE* out = nullptr; // nullptr: nothing is shown
    std::string path;
    std::optional<std::uint64_t> planned;
    std::chrono::steady_clock::time_point shownAt;
    std::size_t shownLength = 0; // of the text on the line now, to blank what a shorter one leaves
};

// Shows the line on out only when it is a terminal; on a pipe or a file the progress stays off.
void StartProgress(ProgressLine& line, std::FILE* out, std::string_view path,
                   std::optional<std::uint64_t> planned);

// Redraws the line for the passes done, at most ten times a second (and always for the last planned).
void UpdateProgress(ProgressLine& line, std::uint64_t done);

// The final state, and the line ended, so that what follows starts on a line of its own.
void EndProgress(ProgressLine& line, std::uint64_t done);

} // namespace quorvex
