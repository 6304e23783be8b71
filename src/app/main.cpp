// Program entry: options, the window or a headless run, the main loop, the screenshot.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/event_script.h"
#include "app/main_loop.h"
#include "app/viewer.h"
#include "platform/captions.h"
#include "platform/png_file.h"
#include "platform/window.h"

using namespace quorvex;

namespace {

constexpr int EXIT_ERROR = 1;
constexpr int EXIT_USAGE = 2;

struct WindowIo {
    PlatformWindow& window;
    void Show(const ClientArea& client) { ShowClientArea(window, client.pixels.data()); }
    void Pause() { SleepMilliseconds(2); }
    std::optional<WindowEvent> Poll() { return PollWindowEvent(window); }
};

bool ReadTextFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return !in.bad();
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLineResult parsed = ParseCommandLine(argc, argv);
    if (!parsed.ok) {
        std::fprintf(stderr, "quorvex: %s\n", parsed.error.c_str());
        return EXIT_USAGE;
    }
    const CommandLine& options = parsed.options;
    if (options.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quorvex %s\n", QUORVEX_VERSION);
        return 0;
    }

    EventScript script;
    if (options.eventsPath) {
        std::string text;
        if (!ReadTextFile(*options.eventsPath, text)) {
            std::fprintf(stderr, "quorvex: --events: cannot read '%s'\n", options.eventsPath->c_str());
            return EXIT_USAGE;
        }
        const ScriptParseResult result = ParseEventScript(text, script);
        if (!result.ok) {
            std::fprintf(stderr, "quorvex: %s:%s\n", options.eventsPath->c_str(), result.error.c_str());
            return EXIT_USAGE;
        }
    }

    std::unique_ptr<Viewer> viewer = CreateViewer();
    std::string warning;
    if (!RenderCaptions(viewer->captions, warning))
        std::fprintf(stderr, "quorvex: warning: %s; the caption is left out\n", warning.c_str());

    PlatformWindow* window = nullptr;
    if (!options.headless) {
        std::string error;
        window = OpenWindow("Quorvex SSE2", CLIENT_WIDTH, CLIENT_HEIGHT, error);
        if (window == nullptr) {
            std::fprintf(stderr, "quorvex: %s\n", error.c_str());
            return EXIT_ERROR;
        }
    }

    StartSettings settings;
    settings.scene = options.scene;
    settings.mode = options.mode;
    settings.seed = options.seed;
    StartUp(*viewer, settings);

    if (window != nullptr) {
        WindowIo io{*window};
        RunMainLoop(*viewer, script, io, options.frames);
    } else {
        HeadlessIo io;
        RunMainLoop(*viewer, script, io, options.frames);
    }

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
