// --thumbnail run as a file manager runs it: the picture of every shared model, and every bad input
// refused with its exit code and nothing left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png_file.h"
#include "program_run.h"

using namespace quorvex::test;

namespace {

struct Thumbnail {
    std::vector<std::uint32_t> pixels; // 0xAARRGGBB
    int width = 0;
    int height = 0;
    std::string error;
};

Thumbnail Load(const std::filesystem::path& path)
{
    Thumbnail t;
    quorvex::LoadPngWithAlpha(path.string(), t.pixels, t.width, t.height, t.error);
    return t;
}

// How far the opaque pixels stay from each edge, the least of the four, and how many there are.
struct Fit {
    int nearestEdge = 1 << 30;
    int farthestEdge = 0;
    std::size_t opaque = 0;
};

Fit FitOf(const Thumbnail& t)
{
    int x0 = t.width, y0 = t.height, x1 = -1, y1 = -1;
    Fit fit;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (t.pixels[static_cast<std::size_t>(y) * t.width + x] >> 24 != 0) {
                ++fit.opaque;
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (fit.opaque == 0)
        return fit;
    const int gaps[4] = {x0, y0, t.width - 1 - x1, t.height - 1 - y1};
    fit.nearestEdge = *std::min_element(gaps, gaps + 4);
    fit.farthestEdge = *std::max_element(gaps, gaps + 4);
    return fit;
}

std::string Quoted(const std::filesystem::path& path)
{
    std::string quoted = "'";
    return quoted.append(path.string()).append("'");
}

} // namespace

#ifdef QUORVEX_MODELS_DIR
// Every model gives a picture at most 256 pixels on its longer side, exactly 256 since the fitted
// frame holds more, cropped close on every side, on a transparent background.
TEST(ThumbnailRun, EverySharedModelGivesAFittedPictureOnATransparentBackground)
{
    const auto folder = TempPath("thumbnails");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    int models = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUORVEX_MODELS_DIR)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "MANIFEST.md" || name == "wrong.3ds")
            continue;
        SCOPED_TRACE(name);
        ++models;
        const auto out = folder / (name + ".png");
        const Outcome run = RunProgram("--thumbnail " + Quoted(out) + " " + Quoted(entry.path()));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Thumbnail t = Load(out);
        ASSERT_TRUE(t.error.empty()) << t.error;
        EXPECT_EQ(std::max(t.width, t.height), 256) << t.width << " x " << t.height;
        const Fit fit = FitOf(t);
        EXPECT_GT(fit.opaque, static_cast<std::size_t>(t.width * t.height / 20));
        EXPECT_EQ(t.pixels[0] >> 24, 0u) << "the corner is background";
        // The crop's margin, the same on all four sides, is 4 % of the longer side: about 10 pixels.
        EXPECT_GE(fit.nearestEdge, 8);
        EXPECT_LE(fit.farthestEdge, 12);
    }
    EXPECT_GT(models, 20);
    std::filesystem::remove_all(folder);
}
#endif

TEST(ThumbnailRun, SizeBoundsTheLongerSideAndSquarePadsIt)
{
    const auto folder = TempPath("sizes");
    std::filesystem::create_directories(folder);
    const std::string model = Quoted(std::filesystem::path(QUORVEX_SOURCE_DIR) / "examples/emblem.3ds");
    const struct {
        const char* options;
        int longer;
        bool square;
    } cases[] = {
        {"--size 16", 16, false},
        {"--size=100", 100, false},
        {"--size 4096", 0, false}, // never enlarged: the crop's own size, under the frame's
        {"--size 48 --square", 48, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const auto out = folder / "t.png";
        const Outcome run =
            RunProgram(std::string("--thumbnail ") + Quoted(out) + " " + c.options + " " + model);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, "");
        const Thumbnail t = Load(out);
        ASSERT_TRUE(t.error.empty()) << t.error;
        if (c.longer != 0) {
            EXPECT_EQ(std::max(t.width, t.height), c.longer);
        } else {
            EXPECT_GT(std::max(t.width, t.height), 256);
            EXPECT_LE(t.width, 900 * 110 / 100);
            EXPECT_LE(t.height, 600 * 110 / 100);
        }
        if (c.square) {
            EXPECT_EQ(t.width, t.height);
        }
        EXPECT_GT(FitOf(t).opaque, 0u);
    }
    std::filesystem::remove_all(folder);
}

// A spike along the file's z: stood up by the automatic up axis of ASC files (tall), lying as read with
// --up +y (wide).
TEST(ThumbnailRun, StandsTheFileOnTheUpAxisItsToolsUseUnlessOneIsGiven)
{
    const auto folder = TempPath("up");
    std::filesystem::create_directories(folder);
    const auto spike = folder / "spike.asc";
    WriteFile(spike, "Named object: \"spike\"\n"
                     "Tri-mesh, Vertices: 4 Faces: 4\n"
                     "Vertex list:\n"
                     "Vertex 0: X: 0 Y: 0 Z: 0\n"
                     "Vertex 1: X: 0.3 Y: 0 Z: 0\n"
                     "Vertex 2: X: 0 Y: 0.3 Z: 0\n"
                     "Vertex 3: X: 0.1 Y: 0.1 Z: 3\n"
                     "Face list:\n"
                     "Face 0: A:0 B:2 C:1\n"
                     "Face 1: A:0 B:1 C:3\n"
                     "Face 2: A:1 B:2 C:3\n"
                     "Face 3: A:2 B:0 C:3\n");
    const auto out = folder / "t.png";
    for (const char* up : {"", "--up +y"}) {
        SCOPED_TRACE(up);
        const Outcome run = RunProgram("--thumbnail " + Quoted(out) + " " + up + " " + Quoted(spike));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const Thumbnail t = Load(out);
        ASSERT_TRUE(t.error.empty()) << t.error;
        if (*up == '\0') {
            EXPECT_GT(t.height, 3 * t.width / 2);
        } else {
            EXPECT_GT(t.width, 3 * t.height / 2);
        }
    }
    std::filesystem::remove_all(folder);
}

// A one-line error, the exit code, and the output folder exactly as it was: no thumbnail, no temporary
// file; an earlier file of the output's name stays as it was.
TEST(ThumbnailRun, BadInputExitsWithOneLineAndLeavesNothingBehind)
{
    const auto folder = TempPath("bad");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "models");
    const auto models = folder / "models";
    WriteFile(models / "truncated.3ds", std::string("MM\x30\x00\x00\x00\x02\x00", 8));
    WriteFile(models / "words.asc", "no model here, only words\n");
    const std::string emblem = Quoted(std::filesystem::path(QUORVEX_SOURCE_DIR) / "examples/emblem.asc");
    const auto out = folder / "out";
    std::filesystem::create_directories(out);
    const std::string png = Quoted(out / "t.png");
    const struct {
        std::string arguments;
        int exitCode;
        const char* says;
    } cases[] = {
        {"--thumbnail " + png + " --size 0 " + emblem, 2, "--size"},
        {"--thumbnail " + png + " --size 15 " + emblem, 2, "--size"},
        {"--thumbnail " + png + " --size 4097 " + emblem, 2, "--size"},
        {"--thumbnail " + png + " --size big " + emblem, 2, "--size"},
        {"--thumbnail " + png + " --size 64 128 " + emblem, 2, "only one MODEL"},
        {"--thumbnail " + png, 2, "needs a MODEL"},
        {"--thumbnail " + Quoted(out / "t.jpg") + " " + emblem, 2, "name a .png file"},
        {"--thumbnail " + Quoted(out / "t") + " " + emblem, 2, "name a .png file"},
        {"--thumbnail " + png + " --frames 2 " + emblem, 2, "--frames"},
        {"--size 64 " + emblem, 2, "--thumbnail"},
        {"--thumbnail " + Quoted(out / "missing/t.png") + " " + emblem, 1, "missing/t.png"},
        {"--thumbnail " + png + " " + Quoted(models / "absent.3ds"), 1, "absent.3ds"},
        {"--thumbnail " + png + " " + Quoted(models / "truncated.3ds"), 1, "truncated.3ds"},
        {"--thumbnail " + png + " " + Quoted(models / "words.asc"), 1, "words.asc"},
        {"--thumbnail " + png + " " + Quoted(models), 1, "models"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
        EXPECT_TRUE(std::filesystem::is_empty(out)) << "something was left in the output folder";
    }
    // An earlier thumbnail of that name is not touched by a failed run.
    WriteFile(out / "t.png", "an earlier thumbnail");
    EXPECT_EQ(RunProgram("--thumbnail " + png + " " + Quoted(models / "truncated.3ds")).exitCode, 1);
    EXPECT_EQ(FileText(out / "t.png"), "an earlier thumbnail");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out), {}), 1);
    std::filesystem::remove_all(folder);
}
