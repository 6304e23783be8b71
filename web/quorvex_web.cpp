// The page's shell: what src/main.cpp and the window layer do for the desktop, done for a canvas. The
// page's script (page.js) calls these functions; the main loop's passes, the window procedure and the
// presentation are the library's own.
#include <emscripten.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/event_script.h"
#include "app/key_overlay.h"
#include "app/main_loop.h"
#include "app/model_file.h"
#include "app/viewer.h"

namespace quorvex {
namespace {

// The largest model file the page takes. A file is held twice while it is handed over (the browser's
// copy and the module's), in a module of at most 2 GiB; the largest mesh fits in a small part of it.
constexpr std::size_t MAX_PAGE_MODEL_BYTES = std::size_t{256} << 20;

// Messages queued by the page's handlers, more than a few frames' worth: moves and wheel turns are folded.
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
    // The client area as P saved it, the same way, and how many times it was saved.
    std::array<std::uint32_t, CLIENT_WIDTH * CLIENT_HEIGHT> snapshot{};
    int snapshots = 0;
    // A pass drawn whose message step waits, as planned, for the browser's later frames.
    std::optional<PassBegun> begun;
    std::chrono::steady_clock::time_point waitStart;
    bool wake = false;     // a file was handed over: a pass waiting for a message goes on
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

// 0x00RRGGBB to the canvas's bytes R, G, B, A, stored as one little-endian word.
void ToCanvasPixels(const ClientArea& client, std::array<std::uint32_t, CLIENT_WIDTH * CLIENT_HEIGHT>& rgba)
{
    for (std::size_t i = 0; i < client.pixels.size(); ++i) {
        const std::uint32_t p = client.pixels[i];
        rgba[i] = 0xFF000000u | (p & 0x0000FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    }
}

// The window side of a pass, for the canvas: the browser's animation frames pace the loop. A page
// cannot block, so quorvex_pass keeps a planned wait between the halves of a pass instead.
struct PageIo {
    Page& page;
    void Show(const ClientArea& client) { ToCanvasPixels(client, page.rgba); }
    void Wait(const PassWait&) {}
    void SaveSnapshot(const ClientArea& client)
    {
        ToCanvasPixels(client, page.snapshot);
        ++page.snapshots;
    }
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
    // So does O.
    void OpenModel(Viewer& viewer) { ChooseModel(viewer); }
    // The page hands dropped files over itself (quorvex_open_file); no drop comes as a message.
    void OpenDropped(Viewer&, const std::vector<std::string>&) {}
};

// "--mode needs ..." reads as "mode needs ...": the page's query names no option.
std::string QueryErrorText(std::string error)
{
    if (error.rfind("--", 0) == 0)
        error.erase(0, 2);
    return "the query string is not understood: " + error;
}

// Whether the wait a pass planned before its message step is still on: a pace's next pass not due
// yet, or a still picture with no message queued (and no change of the shown picture due).
bool Waiting(const Page& page, const PassWait& wait)
{
    const auto now = std::chrono::steady_clock::now();
    switch (wait.kind) {
    case PassWaitKind::Pause:
        return false;
    case PassWaitKind::Until:
        return wait.until && now < *wait.until;
    case PassWaitKind::ForEvent:
        return page.events.empty() && !page.wake && (!wait.until || now < *wait.until);
    }
    return false;
}

// The message step of the pass begun, once its wait is over; false when it took the quit message.
bool FinishPass(Page& page)
{
    const PassBegun begun = *page.begun;
    page.begun.reset();
    page.wake = false;
    PageIo io{page};
    const auto idle = begun.wait.kind == PassWaitKind::ForEvent
                          ? std::chrono::steady_clock::now() - page.waitStart
                          : std::chrono::steady_clock::duration{};
    const bool goOn = EndPass(*page.viewer, page.script, io, begun, idle);
    ++page.passes;
    page.quit = !goOn;
    return goOn;
}

// 0: passes to go; 1: the passes asked for are done; 2: the quit message was taken.
int PassState(const Page& page)
{
    return page.quit ? 2 : page.frames && page.passes >= *page.frames ? 1 : 0;
}

// The key overlay's lines as the page takes the keys: the browser keeps F5, F11 and F12 for itself,
// so their lines name the page's stand-ins too.
std::vector<std::string> PageKeyHelpLines()
{
    std::vector<KeyHelp> table(KeyHelpTable().begin(), KeyHelpTable().end());
    for (KeyHelp& entry : table)
        for (const KeyHelp& standIn :
             {KeyHelp{"F5", "F5 / 5"}, KeyHelp{"F11", "F11 / -"}, KeyHelp{"F12", "F12 / ="}})
            if (std::string_view(entry.keys) == standIn.keys)
                entry.keys = standIn.what;
    return KeyHelpLines(table);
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

// Work for one of the browser's animation frames: the message step of a pass whose wait is over, then
// a new pass drawn, and its message step too unless it waits. 0: go on; 1: the passes asked for are
// done; 2: the quit message was taken; 3: a pass's wait goes on, nothing new drawn.
EMSCRIPTEN_KEEPALIVE int quorvex_pass()
{
    Page& page = ThePage();
    if (page.viewer == nullptr)
        return 2;
    if (PassState(page) != 0)
        return PassState(page);
    if (page.begun) {
        if (Waiting(page, page.begun->wait))
            return 3;
        if (!FinishPass(page) || PassState(page) != 0)
            return PassState(page);
    }
    PageIo io{page};
    page.begun = BeginPass(*page.viewer, page.script, io, page.frames.has_value());
    page.waitStart = std::chrono::steady_clock::now();
    if (!Waiting(page, page.begun->wait))
        FinishPass(page);
    return PassState(page);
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

// The client area P saved last, the same way, and how many pictures P saved so far.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* quorvex_snapshot_pixels()
{
    return ThePage().snapshot.data();
}

EMSCRIPTEN_KEEPALIVE int quorvex_snapshots()
{
    return ThePage().snapshots;
}

// Whether the page waits for a message with nothing queued: its picture stands still.
EMSCRIPTEN_KEEPALIVE bool quorvex_idle()
{
    const Page& page = ThePage();
    return page.begun && page.begun->wait.kind == PassWaitKind::ForEvent && page.events.empty();
}

// A window message from the page's handlers (kind as WindowEventKind), taken one per pass. As the
// desktop's queue does, a pointer move right after another queued one takes its place, and a wheel turn
// right after another adds its notches to it: the page's frames come slower than the mouse's.
EMSCRIPTEN_KEEPALIVE void quorvex_event(int kind, int virtualKey, int x, int y, int notches)
{
    Page& page = ThePage();
    const WindowEvent event{static_cast<WindowEventKind>(kind), static_cast<std::uint8_t>(virtualKey),
                            static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), notches};
    // A still picture has no drag on, and with nothing queued no press can start one before the move
    // is taken: the move would change nothing, and only draw the same picture again.
    if (event.kind == WindowEventKind::PointerMove && page.events.empty() && page.begun &&
        page.begun->wait.kind == PassWaitKind::ForEvent)
        return;
    if (!page.events.empty() && page.events.back().kind == event.kind) {
        WindowEvent& queued = page.events.back();
        if (event.kind == WindowEventKind::PointerMove) {
            queued = event;
            return;
        }
        if (event.kind == WindowEventKind::Wheel) {
            queued.notches = AddNotches(queued.notches, event.notches);
            return;
        }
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
    page.wake = true; // whatever comes of it, the loop goes on at once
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
    page.wake = true;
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
    Page& page = ThePage();
    page.pendingFile = FileBytes{};
    page.wake = true;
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

// The 36 characters of a render mode's name, trailing spaces included; empty out of range.
EMSCRIPTEN_KEEPALIVE const char* quorvex_mode_name(int mode)
{
    static std::array<std::string, RENDER_MODE_COUNT> names;
    if (mode < 0 || mode >= RENDER_MODE_COUNT)
        return "";
    names[mode] = ModeName(static_cast<RenderMode>(mode));
    return names[mode].c_str();
}

// The lines of the key overlay (H), and the start hint's text.
EMSCRIPTEN_KEEPALIVE int quorvex_key_help_count()
{
    return static_cast<int>(KeyHelpTable().size());
}

EMSCRIPTEN_KEEPALIVE const char* quorvex_key_help_line(int index)
{
    static std::vector<std::string> lines = PageKeyHelpLines();
    return index >= 0 && index < static_cast<int>(lines.size()) ? lines[index].c_str() : "";
}

EMSCRIPTEN_KEEPALIVE const char* quorvex_key_hint()
{
    return KEY_HINT;
}

// Room for one of the overlay's pictures drawn by the page in its font: line index of the key overlay
// (white on black; green the text's cover), or the start hint for index -1 (black on white); null when
// out of range. The hint then shows for its seconds, as at a window's start.
EMSCRIPTEN_KEEPALIVE std::uint32_t* quorvex_overlay_buffer(int index, int width, int height)
{
    Page& page = ThePage();
    if (page.viewer == nullptr || index < -1 || index >= quorvex_key_help_count() || width <= 0 ||
        height <= 0 || width > CLIENT_WIDTH || height > CLIENT_HEIGHT)
        return nullptr;
    OverlayText& text = page.viewer->overlayText;
    text.lines.resize(KeyHelpTable().size());
    CaptionImage& image = index < 0 ? text.hint : text.lines[static_cast<std::size_t>(index)];
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0u);
    if (index < 0)
        page.viewer->hintUntil = std::chrono::steady_clock::now() + std::chrono::seconds(HINT_SECONDS);
    return image.pixels.data();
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
