// The progress line: its text, and that it is drawn on a terminal only.
#include "record/progress_line.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

using namespace quorvex;

TEST(ProgressLine, BarFillsInWholeCellsAndIsFullOnlyAtTheEnd)
{
    const struct {
        std::uint64_t done;
        std::optional<std::uint64_t> planned;
        const char* text;
    } cases[] = {
        {0, 256, "recording t.mp4 [..............................] 0/256"},
        {128, 256, "recording t.mp4 [###############...............] 128/256"},
        {255, 256, "recording t.mp4 [#############################.] 255/256"},
        {256, 256, "recording t.mp4 [##############################] 256/256"},
        {3, 2, "recording t.mp4 [##############################] 3/2"}, // a run can take more than planned
        {1, std::nullopt, "recording t.mp4 1 pass"},
        {40, std::nullopt, "recording t.mp4 40 passes"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressText("/tmp/runs/t.mp4", c.done, c.planned), c.text);
}

TEST(ProgressLine, DrawsOnATerminalAndNothingElsewhere)
{
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ProgressLine off;
    StartProgress(off, file, "a.webp", 2);
    UpdateProgress(off, 2);
    EndProgress(off, 2);
    EXPECT_EQ(std::ftell(file), 0) << "a file is no terminal";
    std::fclose(file);

    int terminal = -1, program = -1;
    ASSERT_EQ(::openpty(&terminal, &program, nullptr, nullptr, nullptr), 0);
    std::FILE* out = ::fdopen(program, "w");
    ASSERT_NE(out, nullptr);
    ProgressLine on;
    StartProgress(on, out, "runs/a-longer-name.webp", std::nullopt);
    UpdateProgress(on, 1); // within a tenth of a second of the last: not drawn
    on.path = "a.webp";    // a shorter text blanks what the longer one left
    EndProgress(on, 2);
    std::fclose(out);
    std::string shown;
    char chunk[512];
    for (ssize_t n; (n = ::read(terminal, chunk, sizeof chunk)) > 0;)
        shown.append(chunk, static_cast<std::size_t>(n));
    ::close(terminal);
    EXPECT_EQ(shown, "\rrecording a-longer-name.webp 0 passes\rrecording a.webp 2 passes" +
                         std::string(12, ' ') + "\r\n");
}
