// Parsing the command line.
#include "app/command_line.h"
#include "app/key_overlay.h"
#include "app/parse_number.h"
#include "app/pass_pacing.h"
#include "model/file_extension.h"
#include "pipeline/worker_pool.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace quorvex {

namespace {

// The part of the help text before the mode and key lists, which UsageText inserts between this
// and USAGE_EXIT. Limits and defaults are typed in by hand here, so a change to MAX_THREADS,
// MAX_PACE or MAX_WINDOW_SCALE has to be repeated in these lines.
constexpr const char* USAGE_OPTIONS =
    "Usage: quorvex [options] [MODEL]\n"
    "A real-time software 3D renderer: one mesh in fourteen render modes, computed on the CPU.\n"
    "\n"
    "  MODEL                 the model file to show instead of asking with the open dialog:\n"
    "                        3DS and ASC, and through the importer (assimp, in a process of its\n"
    "                        own) OBJ, STL, PLY, glTF, FBX, Collada and the other formats it reads\n"
    "  --scene NAME          start in scene model, emblem, tetrahedron, lathe or sweep (default "
    "model)\n"
    "  --mode N              start in render mode N, 0 to 13 (default 3)\n"
    "  --headless            no window and no display: render into memory, events only from --events\n"
    "  --frames N            stop after N passes of the main loop (default: until Esc; headless: 1)\n"
    "  --events FILE         deliver window messages from a script, one per pass:\n"
    "                        key NAME (Space Tab Esc F1..F12 Add Subtract F R U H P O PageUp\n"
    "                        PageDown), ldown X Y, lup X Y, rdown X Y, rup X Y, move X Y,\n"
    "                        wheel N (notches; negative towards you), wait N; # starts a comment\n"
    "  --screenshot FILE     at exit, save the 900 x 630 client area as a PNG file (.png; .jpg and\n"
    "                        .jpeg give JPEG)\n"
    "  --seed N              seed the random generator with N (0 to 65535) so that a run repeats\n"
    "  --dump-maps DIR       after start-up, write the baked maps as 512 x 512 PNG files in DIR\n"
    "  --info                print the format, counts and bounding box of MODEL as read, and exit\n"
    "  --threads N           draw each frame on N threads, 1 to 256 (default: every core this\n"
    "                        process may use); 1 draws on the main thread alone\n"
    "  --stats               at exit, print the passes, the threads and the median and 90th\n"
    "                        percentile milliseconds of RenderFrame and of a whole pass\n"
    "  --fit                 start with the view fitted to the mesh, as F does\n"
    "  --up AXIS             the model file's up axis: +y (default: the file's y down the screen),\n"
    "                        -y, +z, -z, or auto (+z for 3DS, ASC, STL, 3MF and DXF files, -y for\n"
    "                        the other imported formats, which are y-up); U steps it\n"
    "  --fps N               window runs: N passes per second, 1 to 1000 (default: as fast as it draws,\n"
    "                        with a 2 ms pause); Page Up and Page Down double and halve the pace\n"
    "  --window-scale N      open the window N times 900 x 630, 1 to 4 (default: the largest that fits\n"
    "                        the screen); the picture is scaled by whole multiples, screenshots stay\n"
    "                        900 x 630\n"
    "  --record FILE         record every pass's client area as --screenshot saves it: a name with\n"
    "                        one number field (shots/pass-%04d.png) gives PNG files numbered from 0,\n"
    "                        .webp an animated WebP, .mp4 an H.264 video\n"
    "  --record-fps N        the rate written into the animation or video, 1 to 240 (default 50); in\n"
    "                        the window, the passes are paced at it while recording\n"
    "  --record-quality Q    0 to 100: a lossy WebP's quality (default 90); a lossless one's effort\n"
    "                        (default 0, the fastest); an MP4's, as x264's rate factor 51 (100 - Q) / 100,\n"
    "                        at least 1 (default: rate factor 18)\n"
    "  --record-lossless     a WebP with frames equal to the screenshots\n"
    "  --turntable           exactly one full turn of the mesh (256 passes), then the end; recorded,\n"
    "                        the animation loops seamlessly\n"
    "  --thumbnail FILE      render MODEL once, cropped, on a transparent background, into the PNG\n"
    "                        FILE (.png), and exit: the thumbnail a file manager shows\n"
    "  --size N              the thumbnail's longer side at most N pixels, 16 to 4096 (default 256)\n"
    "  --square              pad the thumbnail to N x N pixels, the model centred (for icons)\n"
    "  --import-time-limit S stop the importer after S seconds, 1 to 86400 (default 30)\n"
    "  --import-memory-limit MIB\n"
    "                        the importer's address space in MiB, 256 to 1048576 (default 4096)\n"
    "  --verbose             show the importer's log on standard error\n"
    "  --help                show this text\n"
    "  --version             show the version\n"
    "A value that starts with -- is taken for an option; give it as --option=VALUE instead.\n";

// The part after the key list. Its leading newline makes the blank line between the two.
constexpr const char* USAGE_EXIT =
    "\n"
    "Files of other formats are read by the importer with the node transforms applied, polygons\n"
    "cut into triangles and all meshes merged into one; points and lines are dropped, vertices are\n"
    "joined by position, and normals, texture coordinates, colours, materials and textures are not\n"
    "used: the viewer makes its own. A file may name others only in its own folder and below.\n"
    "The importer runs as quorvex-import, a process of its own (beside the program, or in\n"
    "../libexec/quorvex): a file that crashes it, hangs it or exhausts its memory is a read error.\n"
    "The open dialog lists \"All models\" first; the title names the file shown.\n"
    "\n"
    "Exit status: 0 when the viewer ends or the thumbnail is written; 1 on a display, file or memory\n"
    "error (a model that cannot be read or holds no mesh, a file that cannot be written, an F8 export\n"
    "or a P that failed in a headless or scripted run, too little memory to go on); 2 on bad options or\n"
    "scripts.\n";

// Indexed by SceneKind: the position of a name is the value it is cast to, so the order must
// follow the enum. A new scene needs its name here too, because a missing initializer would leave
// a null pointer that the --scene comparison then reads.
constexpr std::array<const char*, SCENE_COUNT> SCENE_NAMES = {"model", "emblem", "tetrahedron", "lathe",
                                                              "sweep"};

// Returns a fresh result holding only the message, so options filled in before the error are not
// handed on.
CommandLineResult Fail(std::string message)
{
    CommandLineResult result;
    result.ok = false;
    result.error = std::move(message);
    return result;
}

// Declared ahead because ParseCommandLine calls it, while its body stands in the second unnamed
// namespace block below. Both blocks are the same namespace within this file, so this is one
// function. refusedValue is set only when a word starting with -- stood where a value was
// expected.
CommandLineResult ParseOptions(int argc, const char* const* argv, std::string_view& refusedValue);

// A thumbnail is one frame on one thread, written and done: the options of a run do not apply to it.
std::optional<CommandLineResult> CheckThumbnailOptions(const CommandLine& options)
{
    // An empty return means no objection. Without --thumbnail, only the two options that shape a
    // thumbnail can be wrong.
    if (!options.thumbnailPath) {
        if (options.thumbnailSize)
            return Fail("--size applies to --thumbnail only");
        if (options.thumbnailSquare)
            return Fail("--square applies to --thumbnail only");
        return std::nullopt;
    }
    // The table order, not the command line's, decides which clash is reported: with --stats
    // --frames 2 the message names --frames. An option that makes no sense for a single picture
    // gets a row here.
    const struct {
        bool given;
        const char* name;
    } runOptions[] = {{options.frames.has_value(), "--frames"},
                      {options.eventsPath.has_value(), "--events"},
                      {options.screenshotPath.has_value(), "--screenshot"},
                      {options.dumpMapsDir.has_value(), "--dump-maps"},
                      {options.info, "--info"},
                      {options.threads.has_value(), "--threads"},
                      {options.stats, "--stats"},
                      {options.recordPath.has_value(), "--record"},
                      {options.turntable, "--turntable"}};
    for (const auto& option : runOptions)
        if (option.given)
            return Fail(std::string("--thumbnail cannot be combined with ") + option.name);
    // Scenes other than the model scene bring their own mesh and need no file. --help and
    // --version are let through so that they still work beside an incomplete command.
    if (options.scene == SceneLoadedModel && !options.modelPath && !options.help && !options.version)
        return Fail("--thumbnail needs a MODEL file (or another --scene)");
    return std::nullopt;
}

} // namespace

// Goes by the end of the name alone and does not open the file. An empty result means the name
// cannot be used for a picture; --screenshot accepts both formats, --thumbnail only PNG.
std::optional<ImageFormat> ImageFormatOf(std::string_view path)
{
    if (HasExtensionNoCase(path, "png"))
        return ImageFormat::Png;
    if (HasExtensionNoCase(path, "jpg") || HasExtensionNoCase(path, "jpeg"))
        return ImageFormat::Jpeg;
    return std::nullopt;
}

// Wraps ParseOptions to add a hint when an option stood in a value's place. For "--events --fit"
// the error reads "--events needs a script file (got the option '--fit'; ...)". Doing it here
// spares each option's own message from covering that case.
CommandLineResult ParseCommandLine(int argc, const char* const* argv)
{
    std::string_view refusedValue;
    CommandLineResult result = ParseOptions(argc, argv, refusedValue);
    if (!result.ok && !refusedValue.empty())
        result.error += " (got the option '" + std::string(refusedValue) +
                        "'; write OPTION=VALUE for a value that starts with --)";
    return result;
}

// Carries the importer's limits and log switch over from the parsed options. The helper's path
// comes from the caller, since the command line has no option for it.
ImportSettings ImportSettingsOf(const CommandLine& options, std::string helperPath)
{
    ImportSettings settings;
    settings.helperPath = std::move(helperPath);
    settings.timeLimitSeconds = options.importSeconds;
    settings.addressSpaceBytes = options.importMemoryBytes;
    settings.verbose = options.verbose;
    return settings;
}

namespace {

// Walks the words once from left to right and stops at the first bad one. A repeated option with a
// value replaces the earlier one, so "--mode 1 --mode 2" gives mode 2, while a second MODEL is an
// error. Rules between options wait until the loop is done, so the order in which options are
// given does not matter to them.
CommandLineResult ParseOptions(int argc, const char* const* argv, std::string_view& refusedValue)
{
    CommandLineResult result;
    // A reference into the result, so whatever is stored through it is what the final return hands
    // back.
    CommandLine& options = result.options;
    bool onlyOperands = false;
    const char* recordOption = nullptr; // the last option that shapes a recording
    // Starts at 1 because argv[0] is by convention the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string_view word = argv[i];
        // What counts as MODEL: everything after a bare --, an empty word, a lone -, and words
        // without a leading dash. The empty() test must come before word[0], which may not be read
        // on an empty view.
        if (onlyOperands || word.empty() || word[0] != '-' || word == "-") {
            if (options.modelPath)
                return Fail("only one MODEL may be given (got '" + *options.modelPath + "' and '" +
                            std::string(word) + "')");
            options.modelPath = std::string(word);
            continue;
        }
        // Only the first -- ends the options; a second one is taken as MODEL by the test above.
        // This is how a file whose name starts with a dash can be given: "-- -part.stl".
        if (word == "--") {
            onlyOperands = true;
            continue;
        }
        std::string_view name = word;
        std::optional<std::string_view> inlineValue;
        // Splits at the first equals sign, so the value may contain more of them:
        // "--events=a=b.txt" gives the name --events and the value a=b.txt. "--events=" gives a
        // value that is present but empty, which differs from none.
        if (const std::size_t eq = word.find('='); eq != std::string_view::npos) {
            name = word.substr(0, eq);
            inlineValue = word.substr(eq + 1);
        }
        // An owned copy for the messages, because a string_view cannot be joined to a string with
        // + here.
        const std::string option(name);
        // Fetches the current option's value, from after the equals sign or from the next word. It
        // captures i by reference and moves it past the word it takes, so the loop does not read
        // that word again as MODEL. Call it once per option: a second call would swallow another
        // word.
        const auto takesValue = [&](std::string_view& value) -> bool {
            // The inline form is taken as it stands, even when it starts with -- or is empty.
            // Options that cannot use an empty value have to test for it themselves.
            if (inlineValue) {
                value = *inlineValue;
                return true;
            }
            if (i + 1 >= argc)
                return false;
            // Only two dashes mark an option here; a single one is accepted, or "--up -z" could
            // not be written with a space.
            if (std::string_view(argv[i + 1]).starts_with("--")) {
                // Recorded for the hint that ParseCommandLine adds. i stays where it is, and every
                // caller turns the false into an error.
                refusedValue = argv[i + 1];
                return false;
            }
            value = argv[++i];
            return true;
        };
        // Sets a switch, or returns the error for the caller to pass on. "--fit=1" and even
        // "--fit=" are refused. The next word is left alone, so in "--fit cube.obj" the file is
        // still MODEL.
        const auto flag = [&](bool& target) -> std::optional<CommandLineResult> {
            if (inlineValue)
                return Fail(option + " takes no value");
            target = true;
            return std::nullopt;
        };
        std::string_view value;
        if (name == "--help" || name == "-h") {
            if (auto failed = flag(options.help))
                return *failed;
        } else if (name == "--version") {
            if (auto failed = flag(options.version))
                return *failed;
        } else if (name == "--info") {
            if (auto failed = flag(options.info))
                return *failed;
        } else if (name == "--verbose") {
            if (auto failed = flag(options.verbose))
                return *failed;
        } else if (name == "--import-time-limit") {
            // The pattern of all numeric options: the || chain fetches the text, then parses it,
            // then tests the range, and each step relies on the one before having succeeded.
            // Reordering the tests would check a number not yet read. The upper limit is one day,
            // 24 x 3600 seconds.
            std::uint32_t seconds = 0;
            if (!takesValue(value) || !ParseWholeNumber(value, seconds) || seconds < 1 || seconds > 86400)
                return Fail("--import-time-limit needs a number of seconds from 1 to 86400");
            options.importSeconds = seconds;
        } else if (name == "--import-memory-limit") {
            // Held in 64 bits for the shift below. The upper bound, 1 << 20 MiB, becomes 2^40
            // bytes, which fits easily.
            std::uint64_t mebibytes = 0;
            if (!takesValue(value) || !ParseWholeNumber(value, mebibytes) || mebibytes < 256 ||
                mebibytes > (1u << 20))
                return Fail("--import-memory-limit needs a number of MiB from 256 to 1048576");
            // MiB to bytes: 256 becomes 268,435,456.
            options.importMemoryBytes = mebibytes << 20;
        } else if (name == "--stats") {
            if (auto failed = flag(options.stats))
                return *failed;
        } else if (name == "--threads") {
            int threads = 0;
            if (!takesValue(value) || !ParseWholeNumber(value, threads) || threads < 1 ||
                threads > MAX_THREADS)
                return Fail("--threads needs a number of threads from 1 to " + std::to_string(MAX_THREADS));
            options.threads = threads;
        } else if (name == "--fit") {
            if (auto failed = flag(options.fit))
                return *failed;
        } else if (name == "--up") {
            // Stays empty both when the value is missing and when ParseUpAxis does not know it, so
            // one message serves both.
            std::optional<UpAxis> axis;
            if (takesValue(value))
                axis = ParseUpAxis(value);
            if (!axis)
                return Fail("--up needs an axis: +y, -y, +z, -z or auto");
            options.upAxis = *axis;
        } else if (name == "--fps") {
            int fps = 0;
            // The test uses the pacing constants but the message spells out 1 and 1000, so the
            // text must follow if they change.
            if (!takesValue(value) || !ParseWholeNumber(value, fps) || fps < MIN_PACE || fps > MAX_PACE)
                return Fail("--fps needs a number of passes per second from 1 to 1000");
            options.fps = fps;
        } else if (name == "--window-scale") {
            int windowScale = 0;
            if (!takesValue(value) || !ParseWholeNumber(value, windowScale) || windowScale < 1 ||
                windowScale > MAX_WINDOW_SCALE)
                return Fail("--window-scale needs a whole multiple from 1 to 4");
            options.windowScale = windowScale;
        } else if (name == "--headless") {
            if (auto failed = flag(options.headless))
                return *failed;
        } else if (name == "--scene") {
            if (!takesValue(value))
                return Fail("--scene needs a value: model, emblem, tetrahedron, lathe or sweep");
            bool found = false;
            // The match is exact, so "Lathe" is refused. The index becomes the SceneKind: "lathe"
            // is found at 3, which is SceneLathe.
            for (int s = 0; s < SCENE_COUNT; ++s)
                if (value == SCENE_NAMES[s]) {
                    options.scene = static_cast<SceneKind>(s);
                    found = true;
                }
            if (!found)
                return Fail("--scene: unknown scene '" + std::string(value) +
                            "' (model, emblem, tetrahedron, lathe or sweep)");
        } else if (name == "--mode") {
            // Unsigned, so only the upper end needs a test; with fourteen modes, 13 is the last
            // one accepted.
            unsigned mode = 0;
            if (!takesValue(value) || !ParseWholeNumber(value, mode) || mode >= RENDER_MODE_COUNT)
                return Fail("--mode needs a render mode from 0 to 13");
            options.mode = static_cast<RenderMode>(mode);
        } else if (name == "--frames") {
            std::uint64_t frames = 0;
            if (!takesValue(value) || !ParseWholeNumber(value, frames) || frames == 0)
                return Fail("--frames needs a number of passes of at least 1");
            options.frames = frames;
        } else if (name == "--events") {
            // The empty test catches "--events=", which takesValue reports as a value. The other
            // file and folder options repeat it for the same reason.
            if (!takesValue(value) || value.empty())
                return Fail("--events needs a script file");
            options.eventsPath = std::string(value);
        } else if (name == "--screenshot") {
            if (!takesValue(value) || value.empty())
                return Fail("--screenshot needs a PNG file name");
            // Settled while parsing, so a name with an unusable extension is refused before
            // anything is drawn rather than when the picture is saved at exit.
            const std::optional<ImageFormat> format = ImageFormatOf(value);
            if (!format)
                return Fail("--screenshot: cannot write '" + std::string(value) +
                            "': name a .png file (or .jpg, .jpeg)");
            options.screenshotPath = std::string(value);
            options.screenshotFormat = *format;
        } else if (name == "--dump-maps") {
            if (!takesValue(value) || value.empty())
                return Fail("--dump-maps needs a folder");
            options.dumpMapsDir = std::string(value);
        } else if (name == "--record") {
            if (!takesValue(value) || value.empty())
                return Fail("--record needs a file name: pass-%04d.png, .webp or .mp4");
            std::string reason;
            // Leaves the parsed form in recordName, whose format the checks after the loop read.
            // recordPath keeps the text as given and is set only on success, so its presence tells
            // those checks that recordName is valid.
            if (!ParseRecordName(value, options.recordName, reason))
                return Fail("--record: cannot record '" + std::string(value) + "': " + reason);
            options.recordPath = std::string(value);
        } else if (name == "--record-fps") {
            // Parsed straight into the options, unlike the other numbers. A value out of range may
            // be left there, but Fail returns a new result and drops it.
            if (!takesValue(value) || !ParseWholeNumber(value, options.recordFps) || options.recordFps < 1 ||
                options.recordFps > MAX_RECORD_FPS)
                return Fail("--record-fps needs a rate from 1 to " + std::to_string(MAX_RECORD_FPS) +
                            " frames per second");
            recordOption = "--record-fps";
        } else if (name == "--record-quality") {
            int quality = 0;
            if (!takesValue(value) || !ParseWholeNumber(value, quality) || quality < 0 || quality > 100)
                return Fail("--record-quality needs a quality from 0 to 100");
            // Whether a quality was given matters as much as its value: the PNG check below
            // refuses any explicit quality, and leaving the option out passes.
            options.recordQuality = quality;
            recordOption = "--record-quality";
        } else if (name == "--record-lossless") {
            if (auto failed = flag(options.recordLossless))
                return *failed;
            recordOption = "--record-lossless";
        } else if (name == "--turntable") {
            if (auto failed = flag(options.turntable))
                return *failed;
        } else if (name == "--thumbnail") {
            if (!takesValue(value) || value.empty())
                return Fail("--thumbnail needs a PNG file name");
            // An empty optional also differs from Png, so unknown extensions are refused together
            // with the JPEG ones. JPEG has no transparency, which the thumbnail's background
            // needs.
            if (ImageFormatOf(value) != ImageFormat::Png)
                return Fail("--thumbnail: cannot write '" + std::string(value) + "': name a .png file");
            options.thumbnailPath = std::string(value);
        } else if (name == "--size") {
            int size = 0;
            if (!takesValue(value) || !ParseWholeNumber(value, size) || size < THUMBNAIL_MIN_SIZE ||
                size > THUMBNAIL_MAX_SIZE)
                return Fail("--size needs a number of pixels from " + std::to_string(THUMBNAIL_MIN_SIZE) +
                            " to " + std::to_string(THUMBNAIL_MAX_SIZE));
            // Its presence alone makes CheckThumbnailOptions refuse a command without --thumbnail.
            options.thumbnailSize = size;
        } else if (name == "--square") {
            if (auto failed = flag(options.thumbnailSquare))
                return *failed;
        } else if (name == "--seed") {
            // No range test follows: the limit of 65535 rests on ParseWholeNumber refusing a
            // number that does not fit the 16-bit type.
            std::uint16_t seed = 0;
            if (!takesValue(value) || !ParseWholeNumber(value, seed))
                return Fail("--seed needs a number from 0 to 65535");
            options.seed = seed;
        } else {
            // Names the option without its value, so "--foo=1" is reported as '--foo'. Unknown
            // words with a single dash end here too.
            return Fail("unknown option '" + option + "' (see --help)");
        }
    }
    // Tested after the loop because --record may come later, as in "--record-fps 25 --record
    // turn.webp". If several such options were given, the last is named.
    if (recordOption != nullptr && !options.recordPath)
        return Fail(std::string(recordOption) + " needs --record FILE");
    if (options.recordPath) {
        const RecordFormat format = options.recordName.format;
        // Only MP4 clashes with lossless; PNG files and WebP both pass.
        if (options.recordLossless && format == RecordFormat::Mp4)
            return Fail("--record-lossless: an MP4 is always lossy; record a .webp or PNG files for frames "
                        "equal to the screenshots");
        if (options.recordQuality && format == RecordFormat::PngSequence)
            return Fail("--record-quality: PNG files are lossless and take no quality");
    }
    // Both options fix the length of the run. This must run before the headless default below
    // fills in frames, which is why that default comes last.
    if (options.turntable && options.frames)
        return Fail("--turntable sets the number of passes itself; leave out --frames");
    if (options.info && !options.modelPath)
        return Fail("--info needs a MODEL file");
    // Also has to precede the headless default: otherwise a headless thumbnail command would be
    // refused for a --frames that nobody gave.
    if (std::optional<CommandLineResult> failed = CheckThumbnailOptions(options))
        return *failed;
    // The open dialog that would ask for a file is not available without a window, so the model
    // scene needs its MODEL up front. Other scenes, --help and --version do without.
    if (options.headless && options.scene == SceneLoadedModel && !options.modelPath && !options.help &&
        !options.version)
        return Fail("--headless shows the model scene only with a MODEL file (or choose another --scene)");
    // A headless run gets one pass unless told otherwise, since no one is there to press Esc. With
    // --turntable, frames stays empty because that option sets the length itself.
    if (options.headless && !options.frames && !options.turntable)
        options.frames = 1;
    return result;
}

} // namespace

// Assembles the help text on the first call and returns the same pointer each time. It points into
// a static string, so it stays valid after the return and the caller must not free it.
const char* UsageText()
{
    // Built once, the mode list from the caption table, so that the help and the caption strip never
    // disagree on a name.
    static const std::string text = [] {
        std::string usage = USAGE_OPTIONS;
        usage += "\nRender modes (--mode N; Space shows the next):\n";
        for (int mode = 0; mode < RENDER_MODE_COUNT; ++mode) {
            const std::string_view name = ModeName(static_cast<RenderMode>(mode));
            // Right-aligns the numbers: three blanks before 0 to 9, two before 10 and up, so the
            // names start in one column.
            usage += mode < 10 ? "   " : "  ";
            usage += std::to_string(mode);
            usage += "  ";
            // Cuts trailing blanks from the name. For "Flat  " the last other character is at
            // index 3, so four characters are kept. A name of blanks only gives npos, and npos + 1
            // wraps to 0, which leaves an empty string.
            usage += name.substr(0, name.find_last_not_of(' ') + 1);
            usage += '\n';
        }
        usage += "\nKeys:\n";
        for (const std::string& line : KeyHelpLines())
            usage += "  " + line + "\n";
        return usage + USAGE_EXIT;
    }();
    return text.c_str();
}

} // namespace quorvex
