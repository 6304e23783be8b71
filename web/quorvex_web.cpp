// The page's shell: what src/main.cpp and the window layer do for the desktop, done for a canvas. The
// page's script (page.js) calls these functions; the main loop's passes, the window procedure and the
// presentation are the library's own.
#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/event_script.h"
#include "app/main_loop.h"
#include "app/model_file.h"
#include "app/viewer.h"

namespace quorvex {
namespace {

// The largest model file the page takes. A file is held twice while it is handed over (the browser's
// copy and the module's), in a module of at most 2 GiB; the largest mesh fits in a small part of it.
constexpr std::size_t MAX_PAGE_MODEL_BYTES = std::size_t{256} << 20;

// Messages queued by the page's handlers; more than a few frames' worth of pointer moves are folded.
constexpr std::size_t MAX_QUEUED_EVENTS = 256;

struct Page {
    std::unique_ptr<Viewer> viewer;
    EventScript script;
    std::optional<std::uint64_t> frames;
    std::uint64_t passes = 0;
    bool quit = false;
    std::deque<WindowEvent> events;
    // The client area as the canvas takes it: bytes red, green, blue, alpha.
    std::array<std::uint32_t, CLIENT_WIDTH * CLIENT_HEIGHT> rgba{};
    FileBytes pendingFile; // a model file being handed over by the page, and its name
    std::string pendingName;
    std::string message; // the last thing to tell the user, for the page to show
    bool messageIsError = false;
};

Page& ThePage()
{
    static Page page;
    return page;
}

void Tell(std::string text, bool isError)
{
    Page& page = ThePage();
    page.message = std::move(text);
    page.messageIsError = isError;
}

// The window side of a pass, for the canvas: the browser's animation frames pace the loop.
struct PageIo {
    Page& page;
    void Show(const ClientArea& client)
    {
        // 0x00RRGGBB to the canvas's bytes R, G, B, A, stored as one little-endian word.
        for (std::size_t i = 0; i < client.pixels.size(); ++i) {
            const std::uint32_t p = client.pixels[i];
            page.rgba[i] = 0xFF000000u | (p & 0x0000FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
        }
    }
    void Pause() {}
    std::optional<WindowEvent> Poll()
    {
        if (page.events.empty())
            return std::nullopt;
        const WindowEvent event = page.events.front();
        page.events.pop_front();
        return event;
    }
    // The empty model scene asks for a file: the page opens its file picker, if the browser lets it.
    void ChooseModel(Viewer&)
    {
        EM_ASM({ Module.chooseModel(); });
    }
};

std::string UnreadableText(const std::string& name, const std::string& reason)
{
    return name + ": " + MODEL_READ_ERROR + " (" + reason + ")";
}

// "--mode needs ..." reads as "mode needs ...": the page's query names no option.
std::string QueryErrorText(std::string error)
{
    if (error.rfind("--", 0) == 0)
        error.erase(0, 2);
    return "the query string is not understood: " + error;
}

} // namespace
} // namespace quorvex

using namespace quorvex;

extern "C" {

// Starts the viewer as the headless program starts with the same options. args holds count
// NUL-terminated options ("--scene=emblem", ...), events the event script's text. A model file handed
// over before (quorvex_file_buffer) is the MODEL, as a file named on the command line. False with the message
// set when the page cannot start.
EMSCRIPTEN_KEEPALIVE bool quorvex_start(const char* args, int count, const char* events)
{
    Page& page = ThePage();
    std::vector<const char*> argv{"quorvex"};
    for (int i = 0; i < count; ++i) {
        argv.push_back(args);
        args += std::strlen(args) + 1;
    }
    const CommandLineResult parsed = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    if (!parsed.ok) {
        Tell(QueryErrorText(parsed.error), true);
        return false;
    }
    if (const ScriptParseResult script = ParseEventScript(events, page.script); !script.ok) {
        Tell(QueryErrorText("events: " + script.error), true);
        return false;
    }
    const CommandLine& options = parsed.options;
    page.viewer = CreateViewer();
    Viewer& viewer = *page.viewer;
    std::string note;
    if (page.pendingFile.data != nullptr) {
        // A named model must give a mesh, as on the command line.
        const std::string name = page.pendingName;
        const ModelOpenResult opened = OpenModelBytes(viewer, name, std::move(page.pendingFile));
        if (!opened.ok) {
            Tell(UnreadableText(name, opened.message), true);
            page.viewer.reset();
            return false;
        }
    }
    StartSettings settings;
    settings.scene = options.scene;
    settings.mode = options.mode;
    settings.seed = options.seed;
    settings.threads = 1; // a page has one thread to draw on
    note = StartUp(viewer, settings);
    if (!note.empty())
        Tell(viewer.file.path + ": " + note, false);
    page.frames = options.frames;
    return true;
}

// One pass of the main loop. 0: go on; 1: the passes asked for are drawn; 2: the quit message was taken.
EMSCRIPTEN_KEEPALIVE int quorvex_pass()
{
    Page& page = ThePage();
    if (page.viewer == nullptr || page.quit)
        return 2;
    if (page.frames && page.passes >= *page.frames)
        return 1;
    PageIo io{page};
    const bool goOn = RunPass(*page.viewer, page.script, io);
    ++page.passes;
    if (!goOn) {
        page.quit = true;
        return 2;
    }
    return page.frames && page.passes >= *page.frames ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double quorvex_passes()
{
    return static_cast<double>(ThePage().passes);
}

// The client area after the last pass, 900 x 630 pixels of bytes R, G, B, A.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* quorvex_pixels()
{
    return ThePage().rgba.data();
}

// A window message from the page's handlers (kind as WindowEventKind), taken one per pass. A pointer
// move right after another queued one takes its place: the page's frames come slower than the mouse's.
EMSCRIPTEN_KEEPALIVE void quorvex_event(int kind, int virtualKey, int x, int y)
{
    Page& page = ThePage();
    const WindowEvent event{static_cast<WindowEventKind>(kind), static_cast<std::uint8_t>(virtualKey),
                            static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
    if (event.kind == WindowEventKind::PointerMove && !page.events.empty() &&
        page.events.back().kind == WindowEventKind::PointerMove) {
        page.events.back() = event;
        return;
    }
    if (page.events.size() < MAX_QUEUED_EVENTS)
        page.events.push_back(event);
}

// Room for a model file of size bytes, for the page to copy it into; null with the message set when the
// page cannot take it.
EMSCRIPTEN_KEEPALIVE std::uint8_t* quorvex_file_buffer(const char* name, double size)
{
    Page& page = ThePage();
    page.pendingFile = FileBytes{};
    page.pendingName = name;
    if (!(size >= 0) || size > static_cast<double>(MAX_PAGE_MODEL_BYTES)) {
        Tell(
            UnreadableText(name, "larger than the page's " + std::to_string(MAX_PAGE_MODEL_BYTES) + " bytes"),
            true);
        return nullptr;
    }
    const auto bytes = static_cast<std::size_t>(size);
    page.pendingFile.data.reset(new (std::nothrow) std::uint8_t[bytes > 0 ? bytes : 1]);
    if (page.pendingFile.data == nullptr) {
        Tell(UnreadableText(name, "not enough memory for its " + std::to_string(bytes) + " bytes"), true);
        return nullptr;
    }
    page.pendingFile.size = bytes;
    return page.pendingFile.data.get();
}

// Opens the file handed over (dropped or chosen while the viewer runs): shown in the model scene when
// it holds a mesh, refused with the message otherwise. False when refused.
EMSCRIPTEN_KEEPALIVE bool quorvex_open_file()
{
    Page& page = ThePage();
    if (page.viewer == nullptr || page.pendingFile.data == nullptr)
        return false;
    const std::string& name = page.pendingName;
    const ModelOpenResult opened = OpenModelBytes(*page.viewer, name, std::move(page.pendingFile));
    page.pendingFile = FileBytes{};
    if (!opened.ok)
        Tell(UnreadableText(name, opened.message), true);
    else if (!opened.message.empty())
        Tell(name + ": " + opened.message, false);
    else
        Tell(name + ": " + std::to_string(page.viewer->model.vertexCount) + " vertices, " +
                 std::to_string(page.viewer->model.faceCount) + " faces",
             false);
    return opened.ok;
}

// Says why a file handed over by the page could not be read at all (a folder, a read error).
EMSCRIPTEN_KEEPALIVE void quorvex_file_unreadable(const char* name, const char* reason)
{
    ThePage().pendingFile = FileBytes{};
    Tell(UnreadableText(name, reason), true);
}

EMSCRIPTEN_KEEPALIVE const char* quorvex_message()
{
    return ThePage().message.c_str();
}

EMSCRIPTEN_KEEPALIVE bool quorvex_message_is_error()
{
    return ThePage().messageIsError;
}

EMSCRIPTEN_KEEPALIVE void quorvex_clear_message()
{
    ThePage().message.clear();
}

// The 36 characters of a render mode's name, trailing spaces included; empty out of range.
EMSCRIPTEN_KEEPALIVE const char* quorvex_mode_name(int mode)
{
    static std::array<std::string, RENDER_MODE_COUNT> names;
    if (mode < 0 || mode >= RENDER_MODE_COUNT)
        return "";
    names[mode] = ModeName(static_cast<RenderMode>(mode));
    return names[mode].c_str();
}

// Room for the caption of one render mode, width x height pixels 0x00RRGGBB, drawn by the page in its
// font; null for a mode out of range. Call before quorvex_start's first pass.
EMSCRIPTEN_KEEPALIVE std::uint32_t* quorvex_caption_buffer(int mode, int width, int height)
{
    Page& page = ThePage();
    if (page.viewer == nullptr || mode < 0 || mode >= RENDER_MODE_COUNT || width <= 0 || height <= 0 ||
        width > CLIENT_WIDTH || height > CAPTION_STRIP_HEIGHT - CAPTION_Y)
        return nullptr;
    CaptionImage& image = page.viewer->captions.images[mode];
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0u);
    return image.pixels.data();
}

} // extern "C"
