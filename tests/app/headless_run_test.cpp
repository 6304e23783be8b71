// The program run as a user runs it, without a display: exit codes, messages and the screenshot.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/png_file.h"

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

// The stripes as texture.png, and the noise height map as a grey PNG that the seed repeats.
TEST(HeadlessRun, DumpMapsWritesTheTextureAndTheGreyHeightMap)
{
    const auto folder = TempPath("maps");
    std::filesystem::remove_all(folder);
    std::vector<std::uint32_t> heights[3];
    const char* seeds[3] = {"5", "5", "6"};
    for (int run = 0; run < 3; ++run) {
        const auto dump = folder / std::to_string(run);
        const Outcome outcome = RunProgram(std::string("--headless --scene emblem --seed ") + seeds[run] +
                                           " --dump-maps '" + dump.string() + "'");
        ASSERT_EQ(outcome.exitCode, 0) << outcome.output;
        std::vector<std::uint32_t> texture;
        int width = 0, height = 0;
        std::string error;
        ASSERT_TRUE(quorvex::LoadPng((dump / "texture.png").string(), texture, width, height, error))
            << error;
        ASSERT_EQ(std::make_pair(width, height), std::make_pair(512, 512));
        for (int i = 0; i < 512 * 512; ++i)
            ASSERT_EQ(texture[i], i % 32 < 16 ? 0xFFFFFFu : 0xFF0000u) << i;
        ASSERT_TRUE(quorvex::LoadPng((dump / "height-map.png").string(), heights[run], width, height, error))
            << error;
        ASSERT_EQ(std::make_pair(width, height), std::make_pair(512, 512));
        for (std::uint32_t grey : heights[run])
            ASSERT_EQ(grey, (grey & 0xFF) * 0x010101u);
    }
    EXPECT_EQ(heights[0], heights[1]);
    EXPECT_NE(heights[0], heights[2]);
    EXPECT_NE(std::count(heights[0].begin(), heights[0].end(), heights[0][0]), 512 * 512) << "not noise";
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
