// The command line.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quorvex;

namespace {

// Puts the program's name in front, as argv has it, so a test lists only the words a user types;
// Parse({}) hands over a count of 1.
CommandLineResult Parse(std::vector<const char*> words)
{
    words.insert(words.begin(), "quorvex");
    return ParseCommandLine(static_cast<int>(words.size()), words.data());
}

} // namespace

TEST(CommandLine, NoOptionsKeepTheDescribedStart)
{
    const CommandLineResult r = Parse({});
    ASSERT_TRUE(r.ok);
    // For the options that may be absent, EXPECT_FALSE asks whether a value was given at all, not
    // whether it is zero.
    EXPECT_FALSE(r.options.modelPath);
    EXPECT_EQ(r.options.scene, SceneLoadedModel);
    EXPECT_EQ(r.options.mode, ModeEnvironment);
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.frames); // runs until Esc
    EXPECT_FALSE(r.options.seed);
    EXPECT_FALSE(r.options.threads); // every usable core
    EXPECT_FALSE(r.options.stats);
    EXPECT_FALSE(r.options.fit);
    EXPECT_FALSE(r.options.upAxis);      // +y in the viewer, auto in a thumbnail
    EXPECT_FALSE(r.options.fps);         // the described pause
    EXPECT_FALSE(r.options.windowScale); // what fits the screen
}

TEST(CommandLine, ReadsEveryOption)
{
    // Mixes the two ways to give a value, the next word and the equals sign. Mode 13 and 256
    // threads are the top of their ranges; BadInputNamesTheOption has 14 and 257 refused.
    const CommandLineResult r = Parse({"--scene", "tetrahedron", "--mode=13", "--headless", "--frames", "7",
                                       "--events", "e.txt", "--screenshot=s.png", "--seed", "65535",
                                       "--dump-maps", "maps", "--threads", "256", "--stats", "m.3ds"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.scene, SceneTetrahedron);
    EXPECT_EQ(r.options.mode, ModeSimpleLine);
    EXPECT_TRUE(r.options.headless);
    EXPECT_EQ(r.options.frames, 7u);
    EXPECT_EQ(r.options.eventsPath, "e.txt");
    EXPECT_EQ(r.options.screenshotPath, "s.png");
    EXPECT_EQ(r.options.seed, 65535);
    EXPECT_EQ(r.options.modelPath, "m.3ds");
    EXPECT_EQ(r.options.dumpMapsDir, "maps");
    EXPECT_EQ(r.options.threads, 256);
    EXPECT_TRUE(r.options.stats);
    EXPECT_EQ(Parse({"--threads=1"}).options.threads, 1);

    // The -z is taken as the value of --up although it begins with a dash, unlike the two-dash
    // words refused after other options in BadInputNamesTheOption. 1000 and 4 are the largest
    // values --fps and --window-scale take.
    const CommandLineResult handling = Parse({"--fit", "--up", "-z", "--fps", "1000", "--window-scale=4"});
    ASSERT_TRUE(handling.ok) << handling.error;
    EXPECT_TRUE(handling.options.fit);
    EXPECT_EQ(handling.options.upAxis, UpAxis::MinusZ);
    EXPECT_EQ(handling.options.fps, 1000);
    EXPECT_EQ(handling.options.windowScale, 4);
    // Here auto is a choice of its own: it sets upAxis, which stays unset without --up. The other
    // two values are the lowest allowed.
    EXPECT_EQ(Parse({"--up=auto", "--fps", "1", "--window-scale", "1"}).options.upAxis, UpAxis::Auto);
    // The extension counts in any case, and the path is kept as typed. 240 is the highest
    // recording rate and 0 the lowest quality, which must come through as a value given.
    const CommandLineResult recorded =
        Parse({"--record", "runs/turn.WEBP", "--record-fps=240", "--record-quality", "0", "--record-lossless",
               "--turntable", "--headless", "--scene", "emblem"});
    ASSERT_TRUE(recorded.ok) << recorded.error;
    EXPECT_EQ(recorded.options.recordPath, "runs/turn.WEBP");
    EXPECT_EQ(recorded.options.recordName.format, RecordFormat::WebP);
    EXPECT_EQ(recorded.options.recordFps, 240);
    EXPECT_EQ(recorded.options.recordQuality, 0);
    EXPECT_TRUE(recorded.options.recordLossless);
    EXPECT_TRUE(recorded.options.turntable);
    // With --headless alone frames would be 1; --turntable leaves it unset.
    EXPECT_FALSE(recorded.options.frames) << "the turn's passes are counted at start";
    // Lossless is accepted for a PNG sequence, while an MP4 refuses it. Without --record-fps the
    // rate is 50, and the quality stays unset.
    const CommandLineResult defaults = Parse({"--record", "p-%03d.png", "--record-lossless"});
    ASSERT_TRUE(defaults.ok) << defaults.error; // PNG files are lossless anyway
    EXPECT_EQ(defaults.options.recordName.format, RecordFormat::PngSequence);
    EXPECT_EQ(defaults.options.recordFps, 50);
    EXPECT_FALSE(defaults.options.recordQuality);
}

// The importer's limits reach its settings, in their units, at both ends of their ranges.
TEST(CommandLine, ImportOptionsSetTheHelpersLimitsAndLog)
{
    const ImportSettings defaults = ImportSettingsOf(Parse({"m.obj"}).options, "/opt/quorvex-import");
    EXPECT_EQ(defaults.helperPath, "/opt/quorvex-import");
    EXPECT_EQ(defaults.timeLimitSeconds, 30u);
    // The option counts MiB and the setting bytes. 4 GiB is 4294967296, one more than the largest
    // 32-bit value, so the constant is widened before the shift.
    EXPECT_EQ(defaults.addressSpaceBytes, std::uint64_t{4} << 30);
    EXPECT_FALSE(defaults.verbose);
    // Each row takes both limits at one end: 256 MiB shifted by 20 is 268435456 bytes, and 1048576
    // MiB is 2 to the 20th, so its bytes are 2 to the 40th. The first row gives its values as
    // separate words, the second with the equals sign.
    const struct {
        std::vector<const char*> words;
        std::uint32_t seconds;
        std::uint64_t bytes;
        bool verbose;
    } cases[] = {
        {{"--import-time-limit", "1", "--import-memory-limit", "256", "--verbose"}, 1, 256u << 20, true},
        {{"--import-time-limit=86400", "--import-memory-limit=1048576"},
         86400,
         std::uint64_t{1} << 40,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words[1]);
        const CommandLineResult r = Parse(c.words);
        ASSERT_TRUE(r.ok) << r.error;
        const ImportSettings settings = ImportSettingsOf(r.options, "");
        EXPECT_EQ(settings.timeLimitSeconds, c.seconds);
        EXPECT_EQ(settings.addressSpaceBytes, c.bytes);
        EXPECT_EQ(settings.verbose, c.verbose);
    }
}

// Headless without --frames means a single pass, for a scene as for a model file. A count given
// with --headless stands, as the 7 in ReadsEveryOption shows.
TEST(CommandLine, HeadlessRunsOnePassUnlessToldOtherwise)
{
    EXPECT_EQ(Parse({"--headless", "--scene", "emblem"}).options.frames, 1u);
    EXPECT_EQ(Parse({"--headless", "m.asc"}).options.frames, 1u);
    EXPECT_EQ(Parse({"--frames", "3"}).options.frames, 3u);
    // A bare -- ends the options, so a model whose name begins with dashes can still be named.
    EXPECT_EQ(Parse({"--", "--model-with-dashes.asc"}).options.modelPath, "--model-with-dashes.asc");
}

TEST(CommandLine, BadInputNamesTheOption)
{
    // One command line that must be refused, and a part of the message it must give: the option's
    // name alone, or a longer piece where the wording itself is tested.
    struct Case {
        std::vector<const char*> words;
        const char* mentions;
    };
    // Many rows lie one step outside a range: 14 for --mode, 257 for --threads, 1001 for --fps, 15
    // and 4097 for --size. The time limit 4294967297 is 2 to the 32nd plus 1, which cut to 32 bits
    // would be a valid 1. Others leave something after the number, such as 4x, 2.5 and 4G, or use
    // a value allowed elsewhere: 1000 suits --fps but not --record-fps, which ends at 240.
    const Case cases[] = {
        {{"--mode", "14"}, "--mode"},
        {{"--mode", "x"}, "--mode"},
        {{"--mode"}, "--mode"},
        {{"--scene", "garden"}, "--scene"},
        {{"--frames", "0"}, "--frames"},
        {{"--seed", "70000"}, "--seed"},
        {{"--seed", "-1"}, "--seed"},
        {{"--bogus"}, "--bogus"},
        {{"--headless=yes"}, "--headless"},
        {{"a.3ds", "b.3ds"}, "MODEL"},
        {{"--events"}, "--events"},
        {{"--info"}, "--info"},
        {{"--dump-maps"}, "--dump-maps"},
        {{"--headless"}, "--headless"}, // no dialog without a window: the model scene needs MODEL
        {{"--threads", "0"}, "--threads"},
        {{"--threads", "-2"}, "--threads"},
        {{"--threads", "two"}, "--threads"},
        {{"--threads", "257"}, "--threads"},
        {{"--threads", "4x"}, "--threads"},
        {{"--threads="}, "--threads"},
        {{"--threads"}, "--threads"},
        {{"--stats=yes"}, "--stats"},
        {{"--window-scale", "0"}, "--window-scale needs a whole multiple from 1 to 4"},
        {{"--window-scale", "5"}, "--window-scale"},
        {{"--window-scale", "-1"}, "--window-scale"},
        {{"--window-scale", "big"}, "--window-scale"},
        {{"--window-scale"}, "--window-scale"},
        {{"--fps", "0"}, "--fps needs a number of passes per second from 1 to 1000"},
        {{"--fps", "1001"}, "--fps"},
        {{"--fps", "2.5"}, "--fps"},
        {{"--up", "w"}, "--up needs an axis: +y, -y, +z, -z or auto"},
        {{"--up"}, "--up"},
        {{"--fit=yes"}, "--fit"},
        {{"--import-time-limit", "0"}, "--import-time-limit needs a number of seconds from 1 to 86400"},
        {{"--import-time-limit", "86401"}, "--import-time-limit"},
        {{"--import-time-limit", "4294967297"}, "--import-time-limit"},
        {{"--import-time-limit"}, "--import-time-limit"},
        {{"--import-memory-limit", "255"}, "--import-memory-limit needs a number of MiB from 256 to 1048576"},
        {{"--import-memory-limit", "1048577"}, "--import-memory-limit"},
        {{"--import-memory-limit", "18446744073709551615"},
         "--import-memory-limit"}, // would shift past 64 bits
        {{"--import-memory-limit", "4G"}, "--import-memory-limit"},
        {{"--verbose=1"}, "--verbose takes no value"},
        // An option is never taken as the value of the one before it.
        {{"--screenshot", "--headless"}, "got the option '--headless'"},
        {{"--events", "--frames", "3"}, "got the option '--frames'"},
        {{"--mode", "--scene", "emblem"}, "--mode"},
        {{"--screenshot", "shot.bmp"}, "--screenshot: cannot write 'shot.bmp'"},
        {{"--screenshot", "shot"}, "--screenshot"},
        {{"--screenshot", "folder.png/shot"}, "--screenshot"},
        {{"--record"}, "--record needs a file name"},
        {{"--record", "--turntable"}, "got the option '--turntable'"},
        {{"--record", "run.gif"}, "--record: cannot record 'run.gif'"},
        {{"--record", "p%d%d.png"}, "--record: cannot record 'p%d%d.png'"},
        {{"--record", "p%d.webp"}, "--record: cannot record 'p%d.webp'"},
        {{"--record", "p%d.mp4"}, "--record: cannot record 'p%d.mp4'"},
        {{"--record", "a.mp4", "--record-fps", "0"}, "--record-fps"},
        {{"--record", "a.mp4", "--record-fps", "1000"}, "--record-fps"},
        {{"--record", "a.mp4", "--record-fps", "241"}, "--record-fps"},
        {{"--record", "a.webp", "--record-quality", "101"}, "--record-quality"},
        {{"--record", "a.webp", "--record-quality", "-1"}, "--record-quality"},
        {{"--record", "a.mp4", "--record-lossless"}, "--record-lossless: an MP4"},
        {{"--record", "p%d.png", "--record-quality", "50"}, "--record-quality: PNG"},
        {{"--record-fps", "30"}, "--record-fps needs --record FILE"},
        {{"--record-lossless"}, "--record-lossless needs --record FILE"},
        {{"--record-lossless=1", "--record", "a.webp"}, "--record-lossless takes no value"},
        {{"--turntable", "--frames", "3"}, "--turntable"},
        {{"--thumbnail", "t.png", "--size", "15", "m.3ds"}, "--size"},
        {{"--thumbnail", "t.png", "--size", "4097", "m.3ds"}, "--size"},
        {{"--thumbnail", "t.png", "--size", "0x40", "m.3ds"}, "--size"},
        {{"--thumbnail", "t.jpg", "m.3ds"}, "--thumbnail: cannot write 't.jpg'"},
        {{"--thumbnail", "t.png"}, "--thumbnail needs a MODEL"},
        {{"--thumbnail", "t.png", "--threads", "2", "m.3ds"}, "--threads"},
        {{"--thumbnail", "t.png", "--screenshot", "s.png", "m.3ds"}, "--screenshot"},
        {{"--thumbnail", "t.png", "--record", "r.mp4", "m.3ds"},
         "--thumbnail cannot be combined with --record"},
        {{"--thumbnail", "t.png", "--turntable", "m.3ds"}, "--thumbnail cannot be combined with --turntable"},
        {{"--size", "64", "m.3ds"}, "--size applies to --thumbnail"},
        {{"--square", "m.3ds"}, "--square applies to --thumbnail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        const CommandLineResult r = Parse(c.words);
        EXPECT_FALSE(r.ok);
        // A search and not a comparison, so the rest of a message may be reworded without touching
        // the table.
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

// The sizes 16 and 4096 are both ends of the range; 15 and 4097 are refused in the table above. A
// mode may be chosen for a thumbnail, while --threads may not be given with one.
TEST(CommandLine, ThumbnailTakesItsSizeAndAnyScene)
{
    const CommandLineResult r =
        Parse({"--thumbnail", "T.PNG", "--size=16", "--square", "--mode", "2", "m.3ds"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.thumbnailPath, "T.PNG");
    EXPECT_EQ(r.options.thumbnailSize, 16);
    EXPECT_TRUE(r.options.thumbnailSquare);
    EXPECT_EQ(r.options.mode, ModeGouraud);
    // The emblem scene needs no MODEL, so modelPath stays unset; --thumbnail t.png without a scene
    // is refused for lacking one.
    const CommandLineResult emblem = Parse({"--thumbnail", "e.png", "--size", "4096", "--scene", "emblem"});
    ASSERT_TRUE(emblem.ok) << emblem.error;
    EXPECT_FALSE(emblem.options.modelPath);
    EXPECT_EQ(emblem.options.thumbnailSize, 4096);
}

TEST(CommandLine, ValuesThatLookLikeOptionsNeedTheEqualsForm)
{
    const CommandLineResult r = Parse({"--screenshot=--headless.png", "--seed", "-1"});
    EXPECT_FALSE(r.ok); // a single dash is a value, and -1 no seed
    // Behind the equals sign a value may begin with two dashes; as a separate word it would be
    // refused, as --headless after --screenshot is in BadInputNamesTheOption.
    const CommandLineResult ok = Parse({"--screenshot=--shot.png", "--events=--events.txt"});
    ASSERT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.options.screenshotPath, "--shot.png");
    EXPECT_EQ(ok.options.eventsPath, "--events.txt");
}

TEST(CommandLine, ScreenshotFormatFollowsTheExtension)
{
    struct Case {
        const char* path;
        std::optional<ImageFormat> format;
    };
    // The last extension of the file's own name decides: a dot in a folder's name does not count,
    // a.png.gz is not PNG, and the bare word png has no dot. A name that is nothing but .png still
    // counts as PNG.
    const Case cases[] = {
        {"shot.png", ImageFormat::Png}, {"dir.v2/SHOT.PNG", ImageFormat::Png},
        {"a.jpg", ImageFormat::Jpeg},   {"a.JPEG", ImageFormat::Jpeg},
        {"a.bmp", std::nullopt},        {"png", std::nullopt},
        {"a.png.gz", std::nullopt},     {"dir.png/shot", std::nullopt},
        {".png", ImageFormat::Png},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ImageFormatOf(c.path), c.format);
    }
    EXPECT_EQ(Parse({"--screenshot", "a.Jpg"}).options.screenshotFormat, ImageFormat::Jpeg);
}

// Walks the mode list line by line, so a missing or reordered line, or one in between, fails.
// Captions are compared letter for letter, so a changed one has to be changed here too. A new mode
// needs a new entry: the array's size follows RENDER_MODE_COUNT, and an entry left out is a null
// pointer, from which no line can be built.
TEST(CommandLine, UsageListsEveryModeByNumberWithItsCaption)
{
    // The captions as the caption strip prints them, without the padding to 36 characters.
    const char* const captions[RENDER_MODE_COUNT] = {"Nodes of object",
                                                     "Flat Shading",
                                                     "Gouraud Shading",
                                                     "Spherical Environment Mapping",
                                                     "Bump Mapping",
                                                     "Texture Maping",
                                                     "Gouraud Shading and Texture Mapping",
                                                     "Double Texture Mapping",
                                                     "Bump and Texture Mapping Pararell",
                                                     "Gouraud Shaded Line",
                                                     "Flat Shading with Float zBuffer",
                                                     "Textured Line - Env. Mapping",
                                                     "Textured Line",
                                                     "Simple line without z coord. interp."};
    const std::string usage = UsageText();
    const std::size_t modes = usage.find("\nRender modes");
    ASSERT_NE(modes, std::string::npos) << usage;
    // Searching from modes + 1 skips the newline that begins the heading, which would otherwise be
    // found again.
    std::size_t at = usage.find('\n', modes + 1); // the end of the heading
    // At the start of each turn, at holds the newline that ends the line before. Three spaces
    // before 9 and two before 10 put the last digits in the same column.
    for (int mode = 0; mode < RENDER_MODE_COUNT; ++mode) {
        // Whole lines in order, right-aligned numbers, no trailing spaces.
        const std::string line =
            std::string(mode < 10 ? "\n   " : "\n  ") + std::to_string(mode) + "  " + captions[mode] + "\n";
        SCOPED_TRACE(line);
        const std::size_t found = usage.find(line, at);
        ASSERT_NE(found, std::string::npos) << usage;
        // The first newline from at is at itself, so the match must begin there; a line in between
        // would put found further on.
        EXPECT_EQ(found, usage.find('\n', at)) << "not the next line";
        // Stays on the closing newline, which also opens the next line. For mode 0 the text has 23
        // characters, so at becomes found + 22; one further and the next search would miss its
        // newline.
        at = found + line.size() - 1;
    }
}

// The list is written out by hand, so a new option is covered only once it is added here.
TEST(CommandLine, UsageNamesEveryOption)
{
    for (const char* option : {"--scene",
                               "--mode",
                               "--headless",
                               "--frames",
                               "--events",
                               "--screenshot",
                               "--seed",
                               "--dump-maps",
                               "--info",
                               "--threads",
                               "--stats",
                               "--fit",
                               "--up",
                               "--fps",
                               "--window-scale",
                               "--record",
                               "--record-fps",
                               "--record-quality",
                               "--record-lossless",
                               "--turntable",
                               "--thumbnail",
                               "--size",
                               "--square",
                               "--import-time-limit",
                               "--import-memory-limit",
                               "--verbose",
                               "--help",
                               "--version"}) {
        SCOPED_TRACE(option);
        // The newline and two spaces ask for an entry at the start of a line, and the space behind
        // keeps --record from being found in --record-fps.
        EXPECT_NE(std::string(UsageText()).find(std::string("\n  ") + option + " "), std::string::npos);
    }
}
