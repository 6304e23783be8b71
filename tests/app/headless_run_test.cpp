// The program run as a user runs it, without a display: exit codes, messages and the screenshot.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/png_file.h"
#include "program_run.h"

namespace {

using quorvex::test::FileText;
using quorvex::test::Outcome;
using quorvex::test::PngSize;
using quorvex::test::RunProgram;
using quorvex::test::TempPath;
using quorvex::test::WriteFile;

} // namespace

TEST(HeadlessRun, WritesTheClientAreaAsPngAndExitsZero)
{
    const auto shot = TempPath("shot.png");
    const auto script = TempPath("events.txt");
    // The script takes four passes, one for each key and two for the wait, so five frames play it
    // to its end.
    WriteFile(script, "key Space\nwait 2\nkey F2\n");
    const Outcome run = RunProgram("--headless --scene emblem --mode 13 --frames 5 --seed 7 --events '" +
                                   script.string() + "' --screenshot '" + shot.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The 630 rows are 30 of caption strip and 600 of frame.
    EXPECT_EQ(PngSize(shot), std::make_pair(900u, 630u));
    std::filesystem::remove(shot);
    std::filesystem::remove(script);
}

TEST(HeadlessRun, DumpMapsWritesBothLightMaps)
{
    const auto folder = TempPath("maps");
    // The folder is removed and not made again, so the program has to create it.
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
    // Runs 0 and 1 share seed 5 and must agree; run 2 has seed 6 and must differ.
    std::vector<std::uint32_t> heights[3];
    const char* seeds[3] = {"5", "5", "6"};
    for (int run = 0; run < 3; ++run) {
        // Neither this folder nor its parent exists yet, so the program must create both levels.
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
        // 512 is a multiple of 32, so each row starts a new stripe pair and the index alone gives
        // the column: texels 0 to 15 are white, 16 to 31 red, and texel 512 is white again.
        for (int i = 0; i < 512 * 512; ++i)
            ASSERT_EQ(texture[i], i % 32 < 16 ? 0xFFFFFFu : 0xFF0000u) << i;
        ASSERT_TRUE(quorvex::LoadPng((dump / "height-map.png").string(), heights[run], width, height, error))
            << error;
        ASSERT_EQ(std::make_pair(width, height), std::make_pair(512, 512));
        // Multiplying the low byte by 0x010101 copies it into all three channels, 0x7F becoming
        // 0x7F7F7F; only a grey equals that.
        for (std::uint32_t grey : heights[run])
            ASSERT_EQ(grey, (grey & 0xFF) * 0x010101u);
    }
    EXPECT_EQ(heights[0], heights[1]);
    EXPECT_NE(heights[0], heights[2]);
    // A map of one single value would also repeat with its seed, so the first value must not fill
    // all the texels.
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
        const char* counts; // as --info prints them
        const char* said;   // on stdout by F8
    } runs[] = {{"tetrahedron", "vertices: 4\nfaces: 4\n",
                 "exported object.asc and object.3ds (4 vertices, 4 faces)"},
                {"emblem", "vertices: 76\nfaces: 108\n",
                 "exported object.asc and object.3ds (76 vertices, 108 faces)"}};
    // Both runs export into the same folder. The emblem's 76 vertices can only be read back if the
    // tetrahedron's files were replaced.
    for (const auto& r : runs) {
        SCOPED_TRACE(r.scene);
        // The "cd" makes the temporary folder the working directory; the relative events.txt is
        // found there, and the export lands there.
        const Outcome run = RunProgram(std::string("--headless --events events.txt --scene ") + r.scene,
                                       "cd '" + folder.string() + "' &&");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find(r.said), std::string::npos) << run.output;
        for (const char* name : {"object.asc", "object.3ds"}) {
            // Reads each exported file back through the program's own loader, so the counts check
            // the written file and not just the message.
            const Outcome info = RunProgram("--info '" + (folder / name).string() + "'");
            EXPECT_EQ(info.exitCode, 0) << info.output;
            EXPECT_NE(info.output.find(r.counts), std::string::npos) << info.output;
        }
    }
    std::filesystem::remove_all(folder);
}

// On a full disk (here: past the file size limit, which the ASC text passes and the 3DS image does not)
// the export writes neither file: both earlier files stay, nothing is left beside them, and a scripted
// run ends with 1.
TEST(HeadlessRun, AFailedExportKeepsBothEarlierFilesAndExitsOne)
{
    const auto folder = TempPath("export");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WriteFile(folder / "events.txt", "key F8\n");
    for (const char* name : {"object.asc", "object.3ds"})
        WriteFile(folder / name, std::string("earlier ") + name);
    const Outcome run = RunProgram("--headless --events events.txt --scene emblem",
                                   "cd '" + folder.string() + "' && trap '' XFSZ && ulimit -f 4 &&");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("quorvex: F8: object.asc: write failed: File too large; neither file is "
                              "replaced; the earlier object.asc and object.3ds are kept"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("exported"), std::string::npos) << run.output;
    for (const char* name : {"object.asc", "object.3ds"}) {
        EXPECT_EQ(FileText(folder / name), std::string("earlier ") + name);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3);
    std::filesystem::remove_all(folder);
}

// Started in another scene without a MODEL, the scene cycle reaches the empty model scene; without a
// window there is no dialog to ask with, so the run says what is missing and goes on.
TEST(HeadlessRun, EnteringTheModelSceneWithoutAModelSaysNoneIsLoaded)
{
    const auto script = TempPath("events.txt");
    WriteFile(script, "key F2\nkey Space\n");
    const Outcome run = RunProgram("--headless --scene sweep --frames 4 --events '" + script.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("quorvex: no model is loaded"), std::string::npos) << run.output;
    // The same keys with a model given: the message must be gone, which ties it to the missing
    // model and not to the change of scene.
    const Outcome withModel = RunProgram("--headless --scene sweep --frames 4 --events '" + script.string() +
                                         "' '" QUORVEX_SOURCE_DIR "/examples/emblem.3ds'");
    EXPECT_EQ(withModel.exitCode, 0) << withModel.output;
    EXPECT_EQ(withModel.output.find("no model"), std::string::npos) << withModel.output;
    std::filesystem::remove(script);
}

// A lathe run's client area after a script: F11 stops the turning so that two runs can be compared.
std::vector<std::uint32_t> LatheScreenshot(const std::string& events)
{
    const auto shot = TempPath("lathe.png");
    const auto script = TempPath("lathe-events.txt");
    // F11 takes the first pass, before the caller's events. Both scripts compared below then fill
    // five of the ten passes, so the two runs differ in the drag alone.
    WriteFile(script, "key F11\n" + events);
    const Outcome run = RunProgram("--headless --scene lathe --mode 1 --seed 3 --frames 10 --events '" +
                                   script.string() + "' --screenshot '" + shot.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    std::string error;
    EXPECT_TRUE(quorvex::LoadPng(shot.string(), pixels, width, height, error)) << error;
    EXPECT_EQ(width * height, 900 * 630);
    std::filesystem::remove(shot);
    std::filesystem::remove(script);
    // The checks above do not stop the test. After a failed load this fills the picture with
    // zeros, so that callers can index all 900 by 630 pixels.
    pixels.resize(900 * 630);
    return pixels;
}

// How many pixels of the client rectangle hold the colour.
int CountIn(const std::vector<std::uint32_t>& client, int left, int top, int right, int bottom,
            std::uint32_t colour)
{
    // Both ends are included: columns 510..514 and rows 243..247 make 25 pixels. The rectangle
    // must lie inside the client area, as nothing is clipped.
    int n = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            n += client[y * 900 + x] == colour;
    return n;
}

TEST(HeadlessRun, DraggedAxisNodeIsShownWhereItWasDroppedAndTheBodiesChange)
{
    constexpr std::uint32_t CYAN = 0x0000FFFFu;
    // Axis node 253 starts at panel (15, 15), its marker at client columns 510..514, rows 243..247;
    // dropped at client (700, 400) it is at (200, 170), its marker at columns 695..699, rows 398..402.
    const auto still = LatheScreenshot("wait 4\n");
    // Client minus (497, 230) gives the panel position. The press at (512, 245) hits the node at
    // (15, 15); the release at (700, 400) would be (203, 170), but the node's column ends at 200.
    const auto dragged = LatheScreenshot("ldown 512 245\nmove 600 300\nmove 700 400\nlup 700 400\n");
    EXPECT_EQ(CountIn(still, 510, 243, 514, 247, CYAN), 25);
    EXPECT_EQ(CountIn(still, 695, 398, 699, 402, CYAN), 0);
    EXPECT_EQ(CountIn(dragged, 510, 243, 514, 247, CYAN), 0);
    EXPECT_GE(CountIn(dragged, 695, 398, 699, 402, CYAN), 10) << "the axis line may cross its upper rows";
    int frameChanges = 0;
    // Counts only columns 0 to 499 below the caption strip. Both marker places lie to the right of
    // that, so the moved marker cannot make up the changes.
    for (int y = 30; y < 630; ++y)
        for (int x = 0; x < 500; ++x)
            frameChanges += still[y * 900 + x] != dragged[y * 900 + x];
    EXPECT_GT(frameChanges, 1000) << "the squeezed frame shows other bodies";
}

TEST(HeadlessRun, ModelerSurvivesPointerPositionsFromAnywhereAndFarZoom)
{
    // Two right-button drags after zooming far out once overflowed the body position; pointer
    // positions far off the window, and drags across scene changes, must not stop the program.
    std::string farOut;
    // Each key press takes a pass. With the six steps of the two drags that makes 106, within the
    // 120 frames of the run.
    for (int i = 0; i < 100; ++i)
        farOut += "key F4\n";
    // The second script uses the largest and smallest coordinates a script can hold and changes
    // the scene while a button is still down.
    const std::string scripts[] = {
        farOut + "rdown 100 100\nmove 400 500\nrup 400 500\nrdown 100 100\nmove 400 500\nrup 400 500\n",
        "ldown 512 245\nmove 32767 32767\nmove -32768 -32768\nkey F2\nmove 32767 300\nrdown -5 -5\n"
        "move 30000 -30000\nkey F2\nkey F2\nkey F2\nkey F2\nmove 900 630\nrup 899 629\nlup 0 0\n",
    };
    for (const std::string& events : scripts) {
        const auto script = TempPath("events.txt");
        WriteFile(script, events);
        const Outcome run = RunProgram("--headless --scene lathe --mode 1 --seed 5 --frames 120 --events '" +
                                       script.string() + "'");
        // Exit code 0 is the whole check; what these runs draw does not matter.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::filesystem::remove(script);
    }
}

// Modes 9, 11 and 12 on the emblem: one depth-tested line per face. The Gouraud lines shade between
// sphere-map colours; the textured lines show nothing but texels of the spot light map (mode 11) or of
// the stripe texture (mode 12).
TEST(HeadlessRun, DepthTestedLineModesShowTheirMapsColours)
{
    const auto folder = TempPath("lines");
    std::filesystem::remove_all(folder);
    // Entry m of both arrays belongs to modes[m]: maps[m] holds the colours that frames[m] may be
    // drawn from.
    std::vector<std::uint32_t> maps[3];
    std::vector<std::uint32_t> frames[3];
    const int modes[3] = {9, 11, 12};
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(modes[m]);
        const auto shot = folder / ("mode" + std::to_string(modes[m]) + ".png");
        // The screenshot goes into the folder that --dump-maps has to create, and one run gives
        // both the picture and the map it was drawn with.
        const Outcome run =
            RunProgram("--headless --scene emblem --frames 3 --seed 11 --mode " + std::to_string(modes[m]) +
                       " --dump-maps '" + folder.string() + "' --screenshot '" + shot.string() + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        int width = 0, height = 0;
        std::string error;
        ASSERT_TRUE(quorvex::LoadPng(shot.string(), frames[m], width, height, error)) << error;
        ASSERT_EQ(std::make_pair(width, height), std::make_pair(900, 630));
        // Without this the caption's own colours would count as drawn pixels and fail the colour
        // checks.
        frames[m].erase(frames[m].begin(), frames[m].begin() + 30 * 900); // the caption strip
        const char* map = m == 0 ? "sphere-light-map.png" : m == 1 ? "spot-light-map.png" : "texture.png";
        ASSERT_TRUE(quorvex::LoadPng((folder / map).string(), maps[m], width, height, error)) << error;
        // Only membership and range are asked of the map from here on, so its order may go;
        // binary_search needs it sorted.
        std::sort(maps[m].begin(), maps[m].end());
    }
    std::filesystem::remove_all(folder);

    // Takes 0 for background, so a line pixel that came out fully black is left out as well.
    const auto drawn = [](const std::vector<std::uint32_t>& frame) {
        std::vector<std::uint32_t> colours;
        std::copy_if(frame.begin(), frame.end(), std::back_inserter(colours),
                     [](std::uint32_t p) { return p != 0; });
        return colours;
    };
    // Gouraud: every channel within the range the sphere map's texels span, and shaded, not flat.
    const std::vector<std::uint32_t> gouraud = drawn(frames[0]);
    EXPECT_GT(gouraud.size(), 2000u);
    // Blue, green and red in turn. Shading between two map colours can give a colour the map
    // lacks, so membership would be too strict; but no channel can leave the span between the
    // map's lowest and highest value.
    for (int shift : {0, 8, 16}) {
        std::uint32_t lo = 255, hi = 0;
        for (std::uint32_t t : maps[0]) {
            lo = std::min(lo, t >> shift & 0xFF);
            hi = std::max(hi, t >> shift & 0xFF);
        }
        for (std::uint32_t p : gouraud)
            ASSERT_TRUE((p >> shift & 0xFF) >= lo && (p >> shift & 0xFF) <= hi) << std::hex << p;
    }
    std::vector<std::uint32_t> distinct = gouraud;
    std::sort(distinct.begin(), distinct.end());
    // unique moves one of each run of equal values to the front, and the distance to its result is
    // the number of different colours. A single flat colour would pass the range check but not
    // this one.
    EXPECT_GT(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 50);

    // These lines copy texels unchanged, so here each pixel must be found in the map exactly.
    for (int m : {1, 2}) {
        SCOPED_TRACE(modes[m]);
        const std::vector<std::uint32_t> texels = drawn(frames[m]);
        EXPECT_GT(texels.size(), 2000u);
        for (std::uint32_t p : texels)
            ASSERT_TRUE(std::binary_search(maps[m].begin(), maps[m].end(), p)) << std::hex << p;
    }
    // Both stripe colours must occur; a picture of one colour alone would have passed the
    // membership check.
    const std::vector<std::uint32_t> stripes = drawn(frames[2]);
    EXPECT_NE(std::count(stripes.begin(), stripes.end(), 0xFFFFFFu), 0);
    EXPECT_NE(std::count(stripes.begin(), stripes.end(), 0xFF0000u), 0);
}

// The mapped triangle modes through the program: the start mode (3, no --mode given) shows only spot-map
// texels with the bright spots among them; mode 5 shows the red and white stripes; mode 6 shades them,
// the red stripes keeping only red; mode 10 is mode 1's flat shading.
TEST(HeadlessRun, MappedTriangleModesShowWhatTheyPromise)
{
    const auto folder = TempPath("mapped");
    std::filesystem::remove_all(folder);
    const struct {
        const char* option;
        const char* name;
    } runs[] = {{"", "start"},
                {"--mode 5", "texture"},
                {"--mode 6", "gouraud-texture"},
                {"--mode 10", "float-depth"},
                {"--mode 1", "flat"}};
    // Frame 0 is the start mode, 1 mode 5, 2 mode 6, 3 mode 10 and 4 mode 1; the checks below rely
    // on this order.
    std::vector<std::uint32_t> frames[5];
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(runs[r].name);
        const auto shot = folder / (std::string(runs[r].name) + ".png");
        // Scene, frame count and seed are the same in all five runs, so the pictures can be
        // compared pixel by pixel.
        const Outcome run =
            RunProgram(std::string("--headless --scene emblem --frames 3 --seed 11 ") + runs[r].option +
                       " --dump-maps '" + folder.string() + "' --screenshot '" + shot.string() + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        int width = 0, height = 0;
        std::string error;
        ASSERT_TRUE(quorvex::LoadPng(shot.string(), frames[r], width, height, error)) << error;
        ASSERT_EQ(std::make_pair(width, height), std::make_pair(900, 630));
        frames[r].erase(frames[r].begin(), frames[r].begin() + 30 * 900); // the caption strip
    }
    std::vector<std::uint32_t> spot, sphere;
    int width = 0, height = 0;
    std::string error;
    // Each run wrote its maps into the same folder, so these are the last run's; the shared seed
    // lets them stand for all five.
    ASSERT_TRUE(quorvex::LoadPng((folder / "spot-light-map.png").string(), spot, width, height, error))
        << error;
    ASSERT_TRUE(quorvex::LoadPng((folder / "sphere-light-map.png").string(), sphere, width, height, error))
        << error;
    std::filesystem::remove_all(folder);
    std::sort(spot.begin(), spot.end());
    std::sort(sphere.begin(), sphere.end());
    const auto drawn = [](const std::vector<std::uint32_t>& frame) {
        std::vector<std::uint32_t> colours;
        std::copy_if(frame.begin(), frame.end(), std::back_inserter(colours),
                     [](std::uint32_t p) { return p != 0; });
        return colours;
    };
    const auto channel = [](std::uint32_t p, int shift) { return p >> shift & 0xFF; };

    const std::vector<std::uint32_t> environment = drawn(frames[0]);
    EXPECT_GT(environment.size(), 20000u);
    for (std::uint32_t p : environment)
        ASSERT_TRUE(std::binary_search(spot.begin(), spot.end(), p)) << std::hex << p;
    // Membership alone would also pass a picture of dark texels. More than 500 pixels must have
    // both blue and green above 200.
    EXPECT_GT(std::count_if(environment.begin(), environment.end(),
                            [&](std::uint32_t p) { return channel(p, 0) > 200 && channel(p, 8) > 200; }),
              500)
        << "no light spot";

    const std::vector<std::uint32_t> stripes = drawn(frames[1]);
    EXPECT_GT(stripes.size(), 20000u);
    for (std::uint32_t p : stripes)
        ASSERT_TRUE(p == 0xFFFFFFu || p == 0xFF0000u) << std::hex << p;
    EXPECT_GT(std::count(stripes.begin(), stripes.end(), 0xFF0000u), 5000);
    EXPECT_GT(std::count(stripes.begin(), stripes.end(), 0xFFFFFFu), 5000);

    const std::vector<std::uint32_t> shaded = drawn(frames[2]);
    // A red texel, 0xFF0000, has no blue or green that shading could bring out, so its pixels keep
    // both at 0.
    const auto redOnly = std::count_if(shaded.begin(), shaded.end(), [&](std::uint32_t p) {
        return channel(p, 0) == 0 && channel(p, 8) == 0;
    });
    EXPECT_GT(redOnly, 5000);
    // The size is cast because the count is signed; the difference then stays signed too and
    // cannot wrap around.
    EXPECT_GT(static_cast<std::ptrdiff_t>(shaded.size()) - redOnly, 5000);
    std::vector<std::uint32_t> distinct = shaded;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_GT(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 50) << "not shaded";

    // Flat shading takes its colours from the sphere light map unchanged, so membership can be
    // exact here too.
    for (std::uint32_t p : drawn(frames[3]))
        ASSERT_TRUE(std::binary_search(sphere.begin(), sphere.end(), p)) << std::hex << p;
    std::size_t same = 0;
    for (std::size_t i = 0; i < frames[3].size(); ++i)
        same += frames[3][i] == frames[4][i];
    // Of the 900 * 600 = 540000 pixels more than 539460 must agree, which leaves room for at most
    // 539 where the two modes differ. Background counts as agreement, hence the check that enough
    // is drawn.
    EXPECT_GT(same, frames[3].size() * 999 / 1000);
    EXPECT_GT(drawn(frames[3]).size(), 20000u);
}

TEST(HeadlessRun, ModelArgumentIsShownAndAnUnreadableOneExitsOne)
{
    const Outcome shown = RunProgram("--headless --frames 2 '" QUORVEX_SOURCE_DIR "/examples/emblem.3ds'");
    EXPECT_EQ(shown.exitCode, 0) << shown.output;
    // The words in the last brackets are the system's reason, here for a path that does not exist.
    const Outcome missing = RunProgram("--headless /nonexistent/model.3ds");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find(
                  "/nonexistent/model.3ds: Not an 3d object file or read error. (No such file or directory)"),
              std::string::npos)
        << missing.output;
    const auto pipe = TempPath("pipe.3ds");
    std::filesystem::remove(pipe);
    // Opening a named pipe for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A program that hangs is ended after 20 seconds, and killed a second later if it ignores
    // that. timeout then does not exit with 1, so a hang cannot pass for a refusal.
    const Outcome fifo = RunProgram("--headless '" + pipe.string() + "'", "timeout -k 1 20");
    EXPECT_EQ(fifo.exitCode, 1) << "a named pipe without a writer must be refused, not waited on";
    std::filesystem::remove(pipe);
    const Outcome folder = RunProgram("--info '" QUORVEX_SOURCE_DIR "'");
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_NE(folder.output.find("Not an 3d object file or read error. (Is a directory)"), std::string::npos)
        << folder.output;
}

// A file that reads but holds no mesh is no model to show: the command line says so and ends with 1, and
// --info prints no summary of it. Vertices without a face are no mesh either: they draw nothing.
TEST(HeadlessRun, AModelArgumentWithoutAMeshExitsOneAndSaysWhy)
{
    const auto text = TempPath("notes.asc");
    const auto empty = TempPath("empty.3ds");
    const auto picture = TempPath("picture.png");
    const auto damaged = TempPath("damaged.asc");
    WriteFile(text, "shopping list\n");
    WriteFile(empty, "");
    WriteFile(picture, "\x89PNG\r\n\x1a\n");
    // The second vertex lacks its Z: the scan for it runs to the end, and the faces are never reached.
    WriteFile(damaged, "Tri-mesh, Vertices: 3 Faces: 1\nVertex list:\nVertex 0: X:0 Y:0 Z:0\n"
                       "Vertex 1: X:1 Y:0\nVertex 2: X:0 Y:1\nFace list:\nFace 0: A:0 B:1 C:2\n");
    const struct {
        std::filesystem::path file;
        const char* reason;
    } cases[] = {
        {text, "(not a model file: no 3DS main chunk, and no \"Vertices\" of an ASC file)"},
        {empty, "(empty file, not a model)"},
        {picture, "(not a model file"},
        {damaged, "(vertex list ends after 1 of 3 vertices; the face list was not reached; 1 vertex and no "
                  "face: the file holds no mesh)"},
    };
    for (const auto& c : cases) {
        for (const char* mode : {"--info", "--headless"}) {
            SCOPED_TRACE(c.file.string() + " " + mode);
            const Outcome run = RunProgram(std::string(mode) + " '" + c.file.string() + "'");
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.output.find(c.file.string() + ": Not an 3d object file or read error. " + c.reason),
                      std::string::npos)
                << run.output;
            EXPECT_EQ(run.output.find("vertices:"), std::string::npos) << run.output;
        }
        std::filesystem::remove(c.file);
    }
}

// The block for the file's bytes cannot be had: the read-error message, not an abort.
TEST(HeadlessRun, AModelTooBigForTheMemoryAtHandIsAReadError)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit this test sets";
#else
    const auto huge = TempPath("huge.3ds");
    std::filesystem::remove(huge);
    {
        std::ofstream(huge) << "MM";
    }
    std::filesystem::resize_file(huge, 4'000'000'000u); // sparse: takes no disk space
    for (const char* mode : {"--info", "--headless"}) {
        SCOPED_TRACE(mode);
        const Outcome run = RunProgram(std::string(mode) + " '" + huge.string() + "'", "ulimit -v 3000000;");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("Not an 3d object file or read error. (not enough memory"),
                  std::string::npos)
            << run.output;
    }
    std::filesystem::remove(huge);
#endif
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The smallest address-space limit (KiB, to 128 KiB) under which the program ends with 0 when run with
// these arguments. With --version that is about what it has mapped when main starts: the libraries it
// links set it, so the limits below are taken relative to it.
long SmallestAddressSpace(const std::string& arguments)
{
    long fails = 0, passes = 1 << 22; // 4 GiB
    while (passes - fails > 128) {
        const long limit = (fails + passes) / 2;
        const bool ok = RunProgram(arguments, "ulimit -v " + std::to_string(limit) + ";").exitCode == 0;
        (ok ? passes : fails) = limit;
    }
    return passes;
}

Outcome RunWithin(long kib, const std::string& arguments)
{
    return RunProgram(arguments, "ulimit -v " + std::to_string(kib) + ";");
}
#endif

// Too little memory for the viewer's own records: one line and exit 1, never an abort.
TEST(HeadlessRun, TooLittleMemoryToStartSaysSoAndExitsOne)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit this test sets";
#else
    const long atMain = SmallestAddressSpace("--version");
    for (const long more : {1024L, 8 * 1024L}) {
        SCOPED_TRACE(std::to_string(more) + " KiB above what main starts with");
        const Outcome run = RunWithin(atMain + more, "--headless --scene emblem --threads 1");
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("quorvex: not enough memory to start\n"), std::string::npos) << run.output;
    }
#endif
}

// A named model whose store cannot be sized: the line names the load, not the start.
TEST(HeadlessRun, TooLittleMemoryForTheNamedModelsMeshSaysSo)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit this test sets";
#else
    // 20 MB after the counts could hold 2 million vertex records: the store is sized for them (about
    // 100 MB) before a record is read, and the file itself is read whole first.
    const auto big = TempPath("big.asc");
    {
        std::ofstream out(big);
        out << "Named object: \"big\"\nTri-mesh, Vertices: 16000000 Faces: 1\nVertex list:\n"
            << std::string(20'000'000, ' ');
    }
    const long atMain = SmallestAddressSpace("--version");
    const Outcome run = RunWithin(atMain + 40 * 1024L, "--headless --threads 1 '" + big.string() + "'");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("quorvex: not enough memory to load the model\n"), std::string::npos)
        << run.output;
    std::filesystem::remove(big);
#endif
}

// Room for the viewer but not for every thread's stack: the pool keeps the threads that started, says how
// many, and draws the same frames, down to the main thread alone.
TEST(HeadlessRun, ThreadsThatCannotStartLeaveThePoolWithThoseThatDid)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer reserves more address space than the limit this test sets";
#else
    rlimit stack{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &stack), 0);
    if (stack.rlim_cur == RLIM_INFINITY)
        GTEST_SKIP() << "thread stacks have no set size here";
    const long stackKib = static_cast<long>(stack.rlim_cur / 1024);
    const auto shot = TempPath("threads.png"), reference = TempPath("reference.png");
    const std::string run = "--headless --scene emblem --mode 5 --frames 3 --seed 4 --screenshot ";
    const Outcome one = RunProgram(run + "'" + reference.string() + "' --threads 1");
    ASSERT_EQ(one.exitCode, 0) << one.output;
    const long alone = SmallestAddressSpace(run + "'" + shot.string() + "' --threads 1");
    const struct {
        long more;           // KiB above what one thread needs
        const char* started; // the start of the warning
        const char* on;      // and its end
    } cases[] = {{512, "warning: 1 of 8 drawing threads started", "drawn on the main thread alone\n"},
                 {stackKib * 5 / 2 + 1024, "of 8 drawing threads started", "frames are drawn on "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.more) + " KiB above one thread's needs");
        std::filesystem::remove(shot);
        const Outcome limited = RunWithin(alone + c.more, run + "'" + shot.string() + "' --threads 8");
        EXPECT_EQ(limited.exitCode, 0) << limited.output;
        const std::size_t at = limited.output.find(c.started);
        ASSERT_NE(at, std::string::npos) << limited.output;
        EXPECT_NE(limited.output.find(c.on, at), std::string::npos) << limited.output;
        EXPECT_EQ(limited.output.find("warning: 8 of 8"), std::string::npos) << limited.output;
        EXPECT_EQ(FileText(shot), FileText(reference)) << "the frames differ from the one-thread run";
    }
    std::filesystem::remove(shot);
    std::filesystem::remove(reference);
#endif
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
         "cannot read '/nonexistent/events.txt': No such file or directory"},
        // Read without bound, /dev/zero would fill the memory; a folder would be an empty script.
        {"--headless --scene emblem --events /dev/zero", "cannot read '/dev/zero': not a regular file"},
        {"--headless --scene emblem --events '" QUORVEX_SOURCE_DIR "'", "Is a directory"},
        {"--scene emblem --screenshot --headless", "got the option '--headless'"},
        {"--headless --scene emblem --screenshot '" + shot.string() + ".bmp'", "cannot write"},
        {"--scene emblem --window-scale 5", "--window-scale needs a whole multiple from 1 to 4"},
        {"--scene emblem --fps 1001", "--fps needs a number of passes per second from 1 to 1000"},
        {"--scene emblem --up w", "--up needs an axis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = RunProgram(c.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    EXPECT_FALSE(std::filesystem::exists(shot));
    EXPECT_FALSE(std::filesystem::exists("--headless"));
    std::filesystem::remove(script);

    // A named pipe without a writer is refused at once, not waited on for ever.
    const auto pipe = TempPath("events.fifo");
    std::filesystem::remove(pipe);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const Outcome fifo =
        RunProgram("--headless --scene emblem --events '" + pipe.string() + "'", "timeout -k 1 20");
    EXPECT_EQ(fifo.exitCode, 2) << fifo.output;
    EXPECT_NE(fifo.output.find("not a regular file"), std::string::npos) << fifo.output;
    std::filesystem::remove(pipe);
}

// The screenshot and the maps on a full disk (here: past the file size limit): the good earlier file
// stays, the failure is said, and the exit code is 1.
TEST(HeadlessRun, ImagesThatCannotBeWrittenWholeKeepTheEarlierFile)
{
    const auto folder = TempPath("full");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "maps");
    const std::string earlier = "an earlier picture, whole";
    for (const char* name : {"shot.png", "maps/sphere-light-map.png"})
        WriteFile(folder / name, earlier);
    const std::string full = "cd '" + folder.string() + "' && trap '' XFSZ && ulimit -f 4 &&";
    const struct {
        const char* arguments;
        const char* file;
    } runs[] = {{"--headless --scene emblem --mode 2 --screenshot shot.png", "shot.png"},
                {"--headless --scene emblem --dump-maps maps", "maps/sphere-light-map.png"}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.arguments);
        const Outcome run = RunProgram(r.arguments, full);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(std::string(r.file) + ": write failed: File too large; an earlier file"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(FileText(folder / r.file), earlier);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2); // shot.png and maps/
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "maps"), {}), 1);
    std::filesystem::remove_all(folder);
}

// P saves the client area of the pass it comes after under the next free name in the working folder,
// passing over taken names, a dangling link among them; the run goes on to its end.
TEST(HeadlessRun, PSavesThePictureUnderTheNextFreeName)
{
    const auto folder = TempPath("snapshots");
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    WriteFile(folder / "quorvex-0001.png", "taken");
    std::filesystem::create_symlink("nowhere", folder / "quorvex-0002.png");
    WriteFile(folder / "events.txt", "key F11\nkey P\nkey P\n");
    // F11 is taken after the first pass; every later pass draws the same picture, which the screenshot
    // at the end takes too.
    const Outcome run = RunProgram("--headless --scene emblem --mode 2 --frames 4 --events events.txt "
                                   "--screenshot shot.png",
                                   "cd '" + folder.string() + "' &&");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(
        run.output.find("quorvex: saved the picture to " + (folder / "quorvex-0003.png").string() + "\n"),
        std::string::npos)
        << run.output;
    std::vector<std::uint32_t> shot, saved;
    int width = 0, height = 0;
    std::string error;
    ASSERT_TRUE(quorvex::LoadPng((folder / "shot.png").string(), shot, width, height, error)) << error;
    for (const char* name : {"quorvex-0003.png", "quorvex-0004.png"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(quorvex::LoadPng((folder / name).string(), saved, width, height, error)) << error;
        EXPECT_EQ(width, 900);
        EXPECT_EQ(height, 630);
        EXPECT_EQ(saved, shot);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(folder / "quorvex-0002.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere"));
    EXPECT_EQ(FileText(folder / "quorvex-0001.png"), "taken");

    // A folder nothing can be written to, not even by root: one line says so and the run goes on to its
    // end, which a scripted run gives as 1, as for a failed export.
    const Outcome refused =
        RunProgram("--headless --scene emblem --frames 3 --events '" + (folder / "events.txt").string() +
                       "' --screenshot '" + (folder / "after.png").string() + "'",
                   "cd /proc &&");
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 2) << refused.output;
    EXPECT_NE(refused.output.find("quorvex: P: "), std::string::npos) << refused.output;
    EXPECT_TRUE(std::filesystem::exists(folder / "after.png"));
    std::filesystem::remove_all(folder);
}

TEST(HeadlessRun, ScreenshotWritesTheFormatItsExtensionNames)
{
    // The extension is in upper case, so this also covers the folding of case, through to the
    // bytes written.
    const auto shot = TempPath("shot.JPG");
    const Outcome run = RunProgram("--headless --scene emblem --screenshot '" + shot.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(shot, std::ios::binary);
    // Starts as zeros, so a missing file fails the comparisons below.
    unsigned char start[3] = {};
    in.read(reinterpret_cast<char*>(start), 3);
    EXPECT_EQ(start[0], 0xFF); // a JPEG's start-of-image marker, then a segment marker
    EXPECT_EQ(start[1], 0xD8);
    EXPECT_EQ(start[2], 0xFF);
    std::filesystem::remove(shot);
}

TEST(HeadlessRun, HelpAndVersion)
{
    const Outcome help = RunProgram("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("Usage: quorvex [options] [MODEL]"), std::string::npos);
    EXPECT_NE(help.output.find("--headless"), std::string::npos);
    EXPECT_NE(help.output.find("\n   8  Bump and Texture Mapping Pararell\n"), std::string::npos);
    const Outcome version = RunProgram("--version");
    EXPECT_EQ(version.exitCode, 0);
    // A prefix check, so that the test does not depend on the version number.
    EXPECT_EQ(version.output.rfind("quorvex ", 0), 0u);
}

TEST(HeadlessRun, WithoutDisplayTheWindowedProgramSaysSoAndExitsOne)
{
    // One line of the program's own, with no library's line before it.
    const Outcome run = RunProgram("--scene emblem --frames 1",
                                   "env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER");
    EXPECT_EQ(run.exitCode, 1);
    // Compares the whole output, as a search would not notice an extra line from a library.
    EXPECT_EQ(run.output,
              "quorvex: cannot open a display: DISPLAY is not set (use --headless to run without one)\n");

    // A display that is set but does not answer is named, rather than asked to be set.
    int number = 4242;
    // A local X server keeps a socket of this name for its display number. Counting up to a number
    // without one finds a display that nothing answers.
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
        ++number;
    const std::string display = ":" + std::to_string(number);
    const Outcome dead =
        RunProgram("--scene emblem --frames 1",
                   "env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER DISPLAY=" + display);
    EXPECT_EQ(dead.exitCode, 1);
    EXPECT_EQ(dead.output,
              "quorvex: cannot open display '" + display + "' (use --headless to run without one)\n");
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
        const std::string png = FileText(shot);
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
    // In "12.345 ms" the point is at 2, so six characters are taken and " ms" is left. A text
    // without a point, with nothing before it or with fewer than three characters after it is
    // refused, and the view then stays as it was.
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
    // Takes a fixed word off the front of the line, or leaves the line alone and returns false.
    const auto skip = [&](std::string_view word) {
        if (line.substr(0, word.size()) != word)
            return false;
        line.remove_prefix(word.size());
        return true;
    };
    // The parts must run in this order, as each one works on what the one before it left; "&&"
    // stops at the first that fails. The line must be used up at the end, so nothing may follow
    // the last "ms".
    return skip(name + ": median ") && SkipMilliseconds(line) && skip(" ms, p90 ") &&
           SkipMilliseconds(line) && skip(" ms") && line.empty();
}

// --stats prints one line per measure on standard output; by default every core the process may use
// draws.
TEST(HeadlessRun, StatsReportPassesThreadsAndTimings)
{
    // taskset leaves the process cores 0 and 1, so the default thread count must come out as 2
    // however many the machine has. The machine must have both.
    const Outcome run =
        RunProgram("--headless --scene tetrahedron --mode 2 --frames 12 --stats", "taskset -c 0,1");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::istringstream lines(run.output);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line))
        all.push_back(line);
    // Must stop the test, as the lines are indexed below. The exact count also shows that nothing
    // else was printed.
    ASSERT_EQ(all.size(), 4u) << run.output;
    EXPECT_EQ(all[0], "passes: 12");
    EXPECT_EQ(all[1], "threads: 2");
    EXPECT_TRUE(IsTimingLine(all[2], "RenderFrame")) << all[2];
    EXPECT_TRUE(IsTimingLine(all[3], "pass")) << all[3];
    // Without --frames a headless run makes one pass, and an explicit thread count is reported as
    // given.
    const Outcome given = RunProgram("--headless --scene emblem --threads 5 --stats");
    EXPECT_NE(given.output.find("passes: 1\nthreads: 5\n"), std::string::npos) << given.output;
}

namespace {

// The frame part of a screenshot (client rows 30 to 629) as the pixels of a mapped mode show them.
struct MappedShot {
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB, 900 a row
    std::vector<std::uint32_t> spots;  // the spot light map the run baked
};

// Runs one mode and returns its frame together with the spot light map of the same run. Seed,
// scene and frame count are fixed, so shots of different modes show the same moment. A function
// that returns a value cannot use the ASSERT macros; if a load fails, the result comes back with
// empty pixels and the caller has to check.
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
    // The minimum keeps the erase inside the vector when the load failed and there are fewer than
    // 27000 pixels.
    result.pixels.erase(result.pixels.begin(),
                        result.pixels.begin() + std::min<std::size_t>(30 * 900, result.pixels.size()));
    EXPECT_TRUE(
        quorvex::LoadPng((folder / "spot-light-map.png").string(), result.spots, width, height, error))
        << error;
    std::filesystem::remove_all(folder);
    return result;
}

// Multiplies channel by channel and divides by 256, rounding down. White therefore does not leave
// a colour as it was: 255 * 255 / 256 is 254. The results are looked up exactly, so this rounding
// has to agree with the drawn pixels.
std::uint32_t ModulateRgb(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= (((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) / 256) << shift;
    return out;
}

// Also true for black, so callers sort out 0 before they ask.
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
    // Written as i + 1 < size because size - 1 would wrap around for an empty picture.
    for (std::size_t i = 0; i + 1 < pixels.size(); ++i) {
        const std::uint32_t a = pixels[i], b = pixels[i + 1];
        // Leaves out the last column, whose next pixel belongs to the following row, and the step
        // from a red to a white stripe, which would outweigh the relief.
        if ((i + 1) % 900 == 0 || a == 0 || b == 0 || RedOnly(a) != RedOnly(b))
            continue;
        // A pair adds its three channel differences: 0x102030 beside 0x122030 adds 2.
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
        ++pairs;
    }
    // Without any pair the result is 0 instead of a division by zero.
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
        // White texels go through the same multiplication, since even they lower a channel, from
        // 255 to 254.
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
        // References, so the checks copy no pictures; the shots and colour lists above must
        // outlive them.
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
            // Black is background and no evidence for either stripe or map.
            if (p == 0)
                continue;
            ++drawn;
            red += RedOnly(p);
            foreign += !in(c.colours, p);
        }
        EXPECT_GT(drawn, 50000);
        EXPECT_EQ(foreign, 0);
        if (c.striped) {
            // The stripes are equally wide, so about half of the drawn pixels should be red. The
            // bounds are loose: of 60000 drawn pixels, more than 15000 and fewer than 45000.
            EXPECT_GT(red, drawn / 4);
            EXPECT_LT(red, drawn * 3 / 4);
        }
    }
    // Double texturing is the yardstick, as it shows the same scene under smooth spots. Both bump
    // modes must be more than twice as rough; the colour checks alone would not notice a missing
    // relief.
    EXPECT_GT(Roughness(bump.pixels), 2 * Roughness(doubled.pixels));
    EXPECT_GT(Roughness(both.pixels), 2 * Roughness(doubled.pixels));
}
