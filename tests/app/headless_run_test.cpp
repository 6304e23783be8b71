// The program run as a user runs it, without a display: exit codes, messages and the screenshot.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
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

namespace {

// The frame part of a screenshot (client rows 30 to 629) as the pixels of a mapped mode show them.
struct MappedShot {
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, 900 a row
    std::vector<std::uint32_t> spots;  // the spot light map the run baked
};

MappedShot ShootMappedMode(int mode)
{
    const auto folder = TempPath("mode" + std::to_string(mode));
    std::filesystem::remove_all(folder);
    const auto shot = folder / "shot.png";
    const Outcome run =
        RunProgram("--headless --scene emblem --frames 3 --seed 11 --mode " + std::to_string(mode) +
                   " --dump-maps '" + folder.string() + "' --screenshot '" + shot.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    MappedShot result;
    int width = 0, height = 0;
    std::string error;
    EXPECT_TRUE(quorvex::LoadPng(shot.string(), result.pixels, width, height, error)) << error;
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(900, 630));
    result.pixels.erase(result.pixels.begin(),
                        result.pixels.begin() + std::min<std::size_t>(30 * 900, result.pixels.size()));
    EXPECT_TRUE(
        quorvex::LoadPng((folder / "spot-light-map.png").string(), result.spots, width, height, error))
        << error;
    std::filesystem::remove_all(folder);
    return result;
}

std::uint32_t ModulateRgb(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) / 256) << shift;
    return out;
}

bool RedOnly(std::uint32_t p)
{
    return (p & 0xFFFF) == 0;
}

// The mean difference of horizontally neighbouring drawn pixels on the same kind of stripe: the bump
// relief makes it large, the smooth light spots small.
double Roughness(const std::vector<std::uint32_t>& pixels)
{
    double sum = 0;
    long pairs = 0;
    for (std::size_t i = 0; i + 1 < pixels.size(); ++i) {
        const std::uint32_t a = pixels[i], b = pixels[i + 1];
        if ((i + 1) % 900 == 0 || a == 0 || b == 0 || RedOnly(a) != RedOnly(b))
            continue;
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        ++pairs;
    }
    return pairs == 0 ? 0.0 : sum / pairs;
}

} // namespace

// Modes 4, 7 and 8 on the emblem. Bump mapping shows texels of the spot light map only, rippled by the
// height map. Double texturing shows the stripes (red stripes keep only red) lit by the smooth spots.
// Bump and texture show the stripes lit by the rippled spots.
TEST(HeadlessRun, BumpAndDoubleTexturedModesShowWhatTheyPromise)
{
    const MappedShot bump = ShootMappedMode(4), doubled = ShootMappedMode(7), both = ShootMappedMode(8);
    ASSERT_FALSE(bump.pixels.empty() || doubled.pixels.empty() || both.pixels.empty());
    std::vector<std::uint32_t> lit; // a spot texel times a white or a red stripe texel
    for (std::uint32_t spot : bump.spots) {
        lit.push_back(ModulateRgb(spot, 0xFFFFFF));
        lit.push_back(ModulateRgb(spot, 0xFF0000));
    }
    std::sort(lit.begin(), lit.end());
    std::vector<std::uint32_t> spots = bump.spots;
    std::sort(spots.begin(), spots.end());
    const auto in = [](const std::vector<std::uint32_t>& set, std::uint32_t p) {
        return std::binary_search(set.begin(), set.end(), p);
    };
    struct Check {
        const char* name;
        const MappedShot& shot;
        const std::vector<std::uint32_t>& colours;
        bool striped;
    };
    const Check checks[] = {
        {"bump", bump, spots, false}, {"double", doubled, lit, true}, {"both", both, lit, true}};
    for (const Check& c : checks) {
        SCOPED_TRACE(c.name);
        long drawn = 0, red = 0, foreign = 0;
        for (std::uint32_t p : c.shot.pixels) {
            if (p == 0)
                continue;
            ++drawn;
            red += RedOnly(p);
            foreign += !in(c.colours, p);
        }
        EXPECT_GT(drawn, 50000);
        EXPECT_EQ(foreign, 0);
        if (c.striped) {
            EXPECT_GT(red, drawn / 4);
            EXPECT_LT(red, drawn * 3 / 4);
        }
    }
    EXPECT_GT(Roughness(bump.pixels), 2 * Roughness(doubled.pixels));
    EXPECT_GT(Roughness(both.pixels), 2 * Roughness(doubled.pixels));
}
