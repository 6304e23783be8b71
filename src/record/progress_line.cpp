// Drawing the progress line in place with carriage returns.
#include "record/progress_line.h"

#include <unistd.h>

namespace quorvex {
namespace {

// Keeps one terminal line up to date by returning to its start and printing over it. StartProgress
// decides whether anything is drawn at all: a null out turns the later calls into no-ops. Updates
// are limited by the time of the last drawing, while the start and the end draw at once.
void Draw(ProgressLine& line, std::uint64_t done)
{
    const std::string text = ProgressText(line.path, done, line.planned);
    // Spaces cover what a longer text left behind: going from "0 passes" to "1 pass" needs two.
    const std::size_t blank = line.shownLength > text.size() ? line.shownLength - text.size() : 0;
    std::fprintf(line.out, "\r%s%*s", text.c_str(), static_cast<int>(blank), "");
    std::fflush(line.out);
    line.shownLength = text.size();
    line.shownAt = std::chrono::steady_clock::now();
}

} // namespace

std::string ProgressText(std::string_view path, std::uint64_t done, std::optional<std::uint64_t> planned)
{
    const std::size_t slash = path.rfind('/');
    std::string text = "recording ";
    text += slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A plan of 0 is treated like none, which also keeps the division below from dividing by zero.
    if (!planned || *planned == 0)
        return text + " " + std::to_string(done) + (done == 1 ? " pass" : " passes");
    // Clamped for the bar alone, so that the count of dots cannot go negative: 12 of 10 planned
    // shows a full bar and "12/10".
    const std::uint64_t shown = done < *planned ? done : *planned;
    // Whole cells only: the bar is full exactly when every planned pass is done.
    const int cells = static_cast<int>(shown * PROGRESS_BAR_WIDTH / *planned);
    text += " [";
    text.append(cells, '#');
    text.append(PROGRESS_BAR_WIDTH - cells, '.');
    text += "] " + std::to_string(done) + "/" + std::to_string(*planned);
    return text;
}

void StartProgress(ProgressLine& line, std::FILE* out, std::string_view path,
                   std::optional<std::uint64_t> planned)
{
    line.out = out != nullptr && ::isatty(::fileno(out)) ? out : nullptr;
    line.path = std::string(path);
    line.planned = planned;
    line.shownLength = 0;
    if (line.out != nullptr)
        Draw(line, 0);
}

void UpdateProgress(ProgressLine& line, std::uint64_t done)
{
    if (line.out == nullptr)
        return;
    // The last pass is drawn even within 100 ms of the previous drawing.
    const bool last = line.planned && done >= *line.planned;
    if (last || std::chrono::steady_clock::now() - line.shownAt >= std::chrono::milliseconds(100))
        Draw(line, done);
}

void EndProgress(ProgressLine& line, std::uint64_t done)
{
    if (line.out == nullptr)
        return;
    Draw(line, done);
    std::fputc('\n', line.out);
    std::fflush(line.out);
    // A second EndProgress or a late update then prints nothing.
    line.out = nullptr;
}

} // namespace quorvex
