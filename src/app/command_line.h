// The command line: quorvex [options] [MODEL].
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/app_state.h"
#include "import/import_client.h"
#include "record/record_name.h"

namespace quorvex {

// Thumbnails are at most SIZE x SIZE pixels.
inline constexpr int THUMBNAIL_MIN_SIZE = 16;
inline constexpr int THUMBNAIL_MAX_SIZE = 4096;
inline constexpr int THUMBNAIL_DEFAULT_SIZE = 256;

// The image formats a screenshot can be written in.
enum class ImageFormat : std::uint8_t {
    Png,
    Jpeg,
};

// The format a file name's extension names (.png, or .jpg and .jpeg, in any case), or nothing.
std::optional<ImageFormat> ImageFormatOf(std::string_view path);

// --window-scale's largest multiple.
inline constexpr int MAX_WINDOW_SCALE = 4;

// The highest --record-fps.
inline constexpr int MAX_RECORD_FPS = 240;

struct CommandLine {
    std::optional<std::string> modelPath;
    SceneKind scene = SceneLoadedModel;
    RenderMode mode = ModeEnvironment;
    bool headless = false;
    std::optional<std::uint64_t> frames; // passes of the main loop; headless runs default to 1
    std::optional<std::string> eventsPath;
    std::optional<std::string> screenshotPath;
    ImageFormat screenshotFormat = ImageFormat::Png; // from the screenshot path's extension
    std::optional<std::uint16_t> seed;
    std::optional<std::string> dumpMapsDir; // write the baked maps as PNG files after start-up
    bool info = false;                      // print what MODEL holds and exit
    std::optional<int> threads; // 1..MAX_THREADS threads draw each frame; default every usable core
    bool stats = false;         // print pass timings at exit
    std::uint32_t importSeconds = DEFAULT_IMPORT_SECONDS;           // the import helper's time limit
    std::uint64_t importMemoryBytes = DEFAULT_IMPORT_ADDRESS_SPACE; // and its address space
    bool verbose = false;                                           // the importer's log on standard error
    std::optional<std::string> recordPath;    // record every pass: a PNG sequence, a WebP or an MP4
    RecordName recordName;                    // recordPath split at its number field
    int recordFps = 50;                       // 1..240, the rate written into the file
    std::optional<int> recordQuality;         // 0..100; the format's default when not given
    bool recordLossless = false;              // WebP frames equal to the screenshots
    bool turntable = false;                   // one full turn of the mesh, then the end as after --frames
    bool fit = false;                         // start with the view fitted to the mesh
    std::optional<UpAxis> upAxis;             // of the model file; without it +y, a thumbnail's auto
    std::optional<int> fps;                   // window runs: passes per second, 1..1000
    std::optional<int> windowScale;           // the window's size in multiples of the client area, 1..4
    std::optional<std::string> thumbnailPath; // render one PNG thumbnail there, and exit
    std::optional<int> thumbnailSize;         // THUMBNAIL_MIN_SIZE..THUMBNAIL_MAX_SIZE; default 256
    bool thumbnailSquare = false;             // pad the thumbnail to SIZE x SIZE (the icons)
    bool help = false;
    bool version = false;
};

struct CommandLineResult {
    bool ok = true;
    std::string error; // one line naming the option
    CommandLine options;
};

// Options take their value as the next word or after '='. A next word that starts with "--" is an
// option, never a value: "--screenshot --headless" is an error, "--screenshot=--x.png" names a file.
// No option changes anything that the described program does unless it is given.
CommandLineResult ParseCommandLine(int argc, const char* const* argv);

// The import helper's settings: its limits and log as the options give them, the helper at helperPath.
ImportSettings ImportSettingsOf(const CommandLine& options, std::string helperPath);

// The --help text: usage, options and the keys.
const char* UsageText();

} // namespace quorvex
