// Program entry: options, the window or a headless run, the model file, the main loop, the screenshot.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/event_script.h"
#include "app/main_loop.h"
#include "app/model_file.h"
#include "app/viewer.h"
#include "model/mesh_bounds.h"
#include "platform/captions.h"
#include "platform/file_dialog.h"
#include "platform/png_file.h"
#include "platform/window.h"

using namespace quorvex;

namespace {

// Runs the program from the command line to its exit status. main settles the cases that need no
// viewer first (help, version, model info), then reads the script, creates the viewer, loads the
// model and opens a window unless the run is headless. StartUp must follow the model load and
// precede both the map dump and the main loop, which work on the viewer it prepares. The same
// RunMainLoop serves both kinds of run, through an io object that shows the picture and supplies
// events. A screenshot is taken from the viewer's client pixels once the loop has ended.
constexpr int EXIT_ERROR = 1;
// Also used for an events script that cannot be read or parsed, as the help text says of bad
// scripts.
constexpr int EXIT_USAGE = 2;

// The window side of the io object given to RunMainLoop; HeadlessIo takes its place without a
// window. It only borrows the window, which main closes after the loop.
struct WindowIo {
    PlatformWindow& window;
    void Show(const ClientArea& client) { ShowClientArea(window, client.pixels.data()); }
    void Pause() { SleepMilliseconds(2); }
    std::optional<WindowEvent> Poll() { return PollWindowEvent(window); }
};

// Reads the bytes unchanged. An empty file succeeds with empty text: inserting nothing sets the
// fail bit on content, not on in, and only in is tested at the end.
bool ReadTextFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return !in.bad();
}

// Shortest text that reads back to the same float, whatever the locale.
std::string FloatText(float v)
{
    // Ample room: the shortest form of a float, such as "-1.1754944e-38", is well under 32
    // characters.
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

std::string PointText(const Float3& p)
{
    std::string text = "(";
    text.append(FloatText(p.x)).append(", ").append(FloatText(p.y)).append(", ").append(FloatText(p.z));
    return text.append(")");
}

// The baked maps, for a user to look at: the PNG's red, green and blue are the texel's channels, and
// each height is a grey of that value.
bool DumpMaps(const Viewer& viewer, const std::string& folder)
{
    // The error is dropped on purpose: if the folder could not be made, writing the first file
    // into it fails and gives the message.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // Multiplying by 0x010101 copies a height into all three colour bytes: 0x80 becomes 0x808080.
    std::vector<std::uint32_t> heightGreys(viewer.maps.heightMap.heights.size());
    for (std::size_t i = 0; i < heightGreys.size(); ++i)
        heightGreys[i] = viewer.maps.heightMap.heights[i] * 0x010101u;
    // The loop below passes LIGHT_MAP_SIZE for the texture as well, which is right only while the
    // two sizes are equal.
    static_assert(LIGHT_MAP_SIZE == TEXTURE_SIZE);
    // The pointers borrow from the viewer and from heightGreys, so both must outlive the loop.
    const struct {
        const char* name;
        const std::uint32_t* pixels;
    } maps[] = {{"sphere-light-map.png", viewer.maps.sphereLightMap.texels.data()},
                {"spot-light-map.png", viewer.maps.spotLightMap.texels.data()},
                {"texture.png", viewer.maps.texture.texels.data()},
                {"height-map.png", heightGreys.data()}};
    for (const auto& m : maps) {
        const std::string path = (std::filesystem::path(folder) / m.name).string();
        std::string error;
        // Stops at the first failure; files already written stay in the folder.
        if (!SavePng(path, m.pixels, LIGHT_MAP_SIZE, LIGHT_MAP_SIZE, error)) {
            std::fprintf(stderr, "quorvex: --dump-maps: %s\n", error.c_str());
            return false;
        }
    }
    return true;
}

// Reads the file without a viewer or a window. The facts go to stdout and the reader's note to
// stderr, so the output can be piped; a note does not change the status, which stays 0.
int PrintModelInfo(const std::string& path)
{
    ModelFileBuffer file;
    if (!ReadModelFile(path, file)) {
        std::fprintf(stderr, "quorvex: %s: %s\n", path.c_str(), MODEL_READ_ERROR);
        return EXIT_ERROR;
    }
    // On the heap because a ModelStore is large.
    auto model = std::make_unique<ModelStore>();
    const ModelReadResult read = ReadModel(file.kind, file.bytes, *model);
    const MeshBounds bounds = ComputeMeshBounds(*model);
    // The casts match the %u conversions, and their braces would refuse to compile if a count's
    // type could lose values in unsigned.
    std::printf("file: %s\nkind: %s\nvertices: %u\nfaces: %u\nbounds: %s .. %s\n", path.c_str(),
                file.kind == FileKind3ds ? "3ds" : "asc", unsigned{model->vertexCount},
                unsigned{model->faceCount}, PointText(bounds.min).c_str(), PointText(bounds.max).c_str());
    if (!read.message.empty())
        std::fprintf(stderr, "quorvex: warning: %s: %s\n", path.c_str(), read.message.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLineResult parsed = ParseCommandLine(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "quorvex: %s\n", parsed.error.c_str());
        return EXIT_USAGE;
    }
    // Help wins over version, and version over info, when several are given.
    const CommandLine& options = parsed.options;
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quorvex %s\n", QUORVEX_VERSION);
        return 0;
    }
    // The dereference relies on ParseCommandLine, which refuses --info without a MODEL.
    if (options.info)
        return PrintModelInfo(*options.modelPath);

    // Parsed before the viewer and the window exist, so a bad script ends the run before anything
    // appears. Without --events it stays empty and delivers no messages.
    EventScript script;
    if (options.eventsPath) {
        std::string text;
        if (!ReadTextFile(*options.eventsPath, text)) {
            std::fprintf(stderr, "quorvex: --events: cannot read '%s'\n", options.eventsPath->c_str());
            return EXIT_USAGE;
        }
        const ScriptParseResult result = ParseEventScript(text, script);
        if (!result.ok) {
            // The parser's text starts with "line N", so this prints as "FILE:line N: ...".
            std::fprintf(stderr, "quorvex: %s:%s\n", options.eventsPath->c_str(), result.error.c_str());
            return EXIT_USAGE;
        }
    }

    // Created before any model is read, because the file is loaded straight into viewer->file.
    std::unique_ptr<Viewer> viewer = CreateViewer();
    // A file named on the command line takes the dialog's place; a script must see its failure.
    if (options.modelPath && !ReadModelFile(*options.modelPath, viewer->file)) {
        std::fprintf(stderr, "quorvex: %s: %s\n", options.modelPath->c_str(), MODEL_READ_ERROR);
        return EXIT_ERROR;
    }

    std::string warning;
    // Not fatal: the run goes on without the caption.
    if (!RenderCaptions(viewer->captions, warning))
        std::fprintf(stderr, "quorvex: warning: %s; the caption is left out\n", warning.c_str());

    // Null means a headless run from here on; the later steps test this pointer, not the option.
    PlatformWindow* window = nullptr;
    if (!options.headless) {
        std::string error;
        window = OpenWindow("Quorvex SSE2", CLIENT_WIDTH, CLIENT_HEIGHT, error);
        if (window == nullptr) {
            std::fprintf(stderr, "quorvex: %s\n", error.c_str());
            return EXIT_ERROR;
        }
    }

    // The open dialog asks only when the model scene is shown first and no file was named. Cancel
    // and a failed read end the program with 0, as the interactive viewer always does.
    if (window != nullptr && !viewer->file.loaded && options.scene == SceneLoadedModel) {
        // A display that cannot be reached gives status 1, unlike a cancelled dialog, so the two
        // are tested separately. Each early return from here closes the window first.
        const FileChoice choice = ChooseModelFile();
        if (choice.status == FileChoiceStatus::NoDisplay) {
            std::fprintf(stderr, "quorvex: the open dialog cannot reach the display; name a MODEL file\n");
            CloseWindow(window);
            return EXIT_ERROR;
        }
        if (choice.status != FileChoiceStatus::Chosen) {
            CloseWindow(window);
            return 0;
        }
        if (!ReadModelFile(choice.path, viewer->file)) {
            std::fprintf(stderr, "quorvex: %s: %s\n", choice.path.c_str(), MODEL_READ_ERROR);
            ShowErrorMessage(MODEL_READ_ERROR, window);
            CloseWindow(window);
            return 0;
        }
    }

    StartSettings settings;
    settings.scene = options.scene;
    settings.mode = options.mode;
    settings.seed = options.seed;
    // A note about the model data is only a warning; the viewer still starts.
    const std::string readNote = StartUp(*viewer, settings);
    if (!readNote.empty())
        std::fprintf(stderr, "quorvex: warning: %s: %s\n", viewer->file.path.c_str(), readNote.c_str());
    // Needs the maps that StartUp has baked, and runs before the loop so that the files show the
    // starting state.
    if (options.dumpMapsDir && !DumpMaps(*viewer, *options.dumpMapsDir)) {
        CloseWindow(window);
        return EXIT_ERROR;
    }

    // Two branches because the io types differ. options.frames may be empty, which leaves the run
    // without a pass limit; the parser has already filled it in for headless runs.
    if (window != nullptr) {
        WindowIo io{*window};
        RunMainLoop(*viewer, script, io, options.frames);
    } else {
        HeadlessIo io;
        RunMainLoop(*viewer, script, io, options.frames);
    }

    // A failed screenshot is recorded rather than returned, so that the window is still closed
    // below.
    int status = 0;
    if (options.screenshotPath) {
        std::string error;
        if (!SavePng(*options.screenshotPath, viewer->client.pixels.data(), CLIENT_WIDTH, CLIENT_HEIGHT,
                     error)) {
            std::fprintf(stderr, "quorvex: --screenshot: %s\n", error.c_str());
            status = EXIT_ERROR;
        }
    }
    CloseWindow(window);
    return status;
}
