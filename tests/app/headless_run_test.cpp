// The program run as a user runs it, without a display: exit codes, messages and the screenshot.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

Outcome RunProgram(const std::string& arguments, const std::string& environment = "")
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

std::filesystem::path TempPath(const std::string& name)
{
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return std::filesystem::temp_directory_path() / (std::string("quorvex-") + info->name() + "-" + name);
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// Width and height from a PNG's header chunk, which starts at byte 16 (big-endian).
std::pair<std::uint32_t, std::uint32_t> PngSize(const std::filesystem::path& path)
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

} // namespace

TEST(HeadlessRun, WritesTheClientAreaAsPngAndExitsZero)
{
    const auto shot = TempPath("shot.png");
    const auto script = TempPath("events.txt");
    WriteFile(script, "key Space\nwait 2\nkey F2\n");
    const Outcome run = RunProgram("--headless --scene emblem --mode 13 --frames 5 --seed 7 --events '" +
                                   script.string() + "' --screenshot '" + shot.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(PngSize(shot), std::make_pair(900u, 630u));
    std::filesystem::remove(shot);
    std::filesystem::remove(script);
}

TEST(HeadlessRun, DumpMapsWritesBothLightMaps)
{
    const auto folder = TempPath("maps");
    std::filesystem::remove_all(folder);
    const Outcome run = RunProgram("--headless --scene tetrahedron --dump-maps '" + folder.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : {"sphere-light-map.png", "spot-light-map.png"})
        EXPECT_EQ(PngSize(folder / name), std::make_pair(512u, 512u)) << name;
    std::filesystem::remove_all(folder);
}

TEST(HeadlessRun, F8ExportsTheShownMeshAndReplacesTheEarlierFiles)
{
    const auto folder = TempPath("export");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WriteFile(folder / "events.txt", "key F8\n");
    const struct {
        const char* scene;
        const char* counts;
    } runs[] = {{"tetrahedron", "vertices: 4\nfaces: 4\n"}, {"emblem", "vertices: 76\nfaces: 108\n"}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.scene);
        const Outcome run = RunProgram(std::string("--headless --events events.txt --scene ") + r.scene,
                                       "cd '" + folder.string() + "' &&");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        for (const char* name : {"object.asc", "object.3ds"}) {
            const Outcome info = RunProgram("--info '" + (folder / name).string() + "'");
            EXPECT_EQ(info.exitCode, 0) << info.output;
            EXPECT_NE(info.output.find(r.counts), std::string::npos) << info.output;
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(HeadlessRun, ModelArgumentIsShownAndAnUnreadableOneExitsOne)
{
    const Outcome shown = RunProgram("--headless --frames 2 '" QUORVEX_SOURCE_DIR "/examples/emblem.3ds'");
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
    const Outcome missing = RunProgram("--headless /nonexistent/model.3ds");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("/nonexistent/model.3ds: Not an 3d object file or read error."),
              std::string::npos)
        << missing.output;
    const auto pipe = TempPath("pipe.3ds");
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const Outcome fifo = RunProgram("--headless '" + pipe.string() + "'", "timeout -k 1 20");
    EXPECT_EQ(fifo.exitCode, 1) << "a named pipe without a writer must be refused, not waited on";
    std::filesystem::remove(pipe);
    const Outcome folder = RunProgram("--info '" QUORVEX_SOURCE_DIR "'");
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_NE(folder.output.find("Not an 3d object file or read error."), std::string::npos);
}

TEST(HeadlessRun, UsageErrorsExitTwoBeforeAnythingRuns)
{
    const auto shot = TempPath("never.png");
    const auto script = TempPath("bad.txt");
    WriteFile(script, "key Space\n\nkey Return\n");
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"--headless --scene emblem --mode 20", "--mode"},
        {"--headless", "MODEL"},
        {"--headless --wobble", "--wobble"},
        {"--headless --scene emblem --threads 0", "--threads needs a number of threads from 1 to 256"},
        {"--headless --scene emblem --threads 300", "--threads"},
        {"--headless --scene emblem --events '" + script.string() + "' --screenshot '" + shot.string() + "'",
         script.string() + ":line 3: unknown key 'Return'"},
        {"--headless --scene emblem --events /nonexistent/events.txt",
         "cannot read '/nonexistent/events.txt'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(shot));
    std::filesystem::remove(script);
}

TEST(HeadlessRun, HelpAndVersion)
{
    const Outcome help = RunProgram("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: quorvex [options] [MODEL]"), std::string::npos);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    const Outcome version = RunProgram("--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.rfind("quorvex ", 0), 0u);
}

TEST(HeadlessRun, WithoutDisplayTheWindowedProgramSaysSoAndExitsOne)
{
    const Outcome run = RunProgram("--scene emblem --frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("cannot open display"), std::string::npos) << run.output;
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The same passes on one thread, on a few and on more threads than there are cores give the same picture.
TEST(HeadlessRun, EveryThreadCountShowsTheSameFrames)
{
    const auto script = TempPath("events.txt");
    WriteFile(script, "key F1\nwait 3\nkey F1\nkey Space\nkey F3\nkey Space\n");
    std::string first;
    for (const char* threads : {"1", "3", "64"}) {
        SCOPED_TRACE(threads);
        const auto shot = TempPath(std::string("threads-") + threads + ".png");
        const Outcome run =
            RunProgram(std::string("--headless --scene emblem --mode 0 --frames 9 --threads ") + threads +
                       " --events '" + script.string() + "' --screenshot '" + shot.string() + "'");
        EXPECT_EQ(run.exitCode, 0) << run.output;
        const std::string png = ReadBytes(shot);
        EXPECT_FALSE(png.empty());
        if (first.empty())
            first = png;
        else
            EXPECT_TRUE(png == first) << "the picture differs from the one-thread run";
        std::filesystem::remove(shot);
    }
    std::filesystem::remove(script);
}

// Milliseconds with three decimals, then what follows them.
bool SkipMilliseconds(std::string_view& text)
{
    const std::size_t point = text.find('.');
    if (point == 0 || point == std::string_view::npos || text.size() < point + 4)
        return false;
    for (std::size_t i = 0; i < point + 4; ++i)
        if (i != point && (text[i] < '0' || text[i] > '9'))
            return false;
    text.remove_prefix(point + 4);
    return true;
}

// "NAME: median M ms, p90 P ms".
bool IsTimingLine(std::string_view line, const std::string& name)
{
    const auto skip = [&](std::string_view word) {
        if (line.substr(0, word.size()) != word)
            return false;
        line.remove_prefix(word.size());
        return true;
    };
    return skip(name + ": median ") && SkipMilliseconds(line) && skip(" ms, p90 ") &&
           SkipMilliseconds(line) && skip(" ms") && line.empty();
}

// --stats prints one line per measure on standard output; by default every core the process may use
// draws.
TEST(HeadlessRun, StatsReportPassesThreadsAndTimings)
{
    const Outcome run =
        RunProgram("--headless --scene tetrahedron --mode 2 --frames 12 --stats", "taskset -c 0,1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    ASSERT_EQ(all.size(), 4u) << run.output;
    EXPECT_EQ(all[0], "passes: 12");
    EXPECT_EQ(all[1], "threads: 2");
    EXPECT_TRUE(IsTimingLine(all[2], "RenderFrame")) << all[2];
    EXPECT_TRUE(IsTimingLine(all[3], "pass")) << all[3];
    const Outcome given = RunProgram("--headless --scene emblem --threads 5 --stats");
    EXPECT_NE(given.output.find("passes: 1\nthreads: 5\n"), std::string::npos) << given.output;
}
