// The window layer on SDL2: a fixed-size window, a streaming texture (or the window surface) and its events.
#include "platform/window.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>
#include <vector>

#include "app/presentation.h"
#include "platform/key_mapping.h"
#include "platform/platform_window.h"

namespace quorvex {

namespace {

constexpr const char* HEADLESS_HINT = " (use --headless to run without one)";

// Whether SDL_VIDEODRIVER (a comma-separated list) names the driver SDL chose.
bool DriverRequested(std::string_view driver)
{
    const char* list = SDL_getenv("SDL_VIDEODRIVER");
    if (list == nullptr)
        return false;
    std::string_view rest(list);
    while (!rest.empty()) {
        const std::size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        if (name.size() == driver.size() && SDL_strncasecmp(name.data(), driver.data(), name.size()) == 0)
            return true;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return false;
}

// SDL falls back to drivers that show nothing when no display answers; a window there would run
// unseen for ever, so they count as no display unless asked for.
bool InvisibleDriver(const char* driver)
{
    if (driver == nullptr)
        return true;
    const std::string_view name(driver);
    return (name == "offscreen" || name == "dummy") && !DriverRequested(name);
}

std::string EnvironmentValue(const char* name)
{
    const char* value = SDL_getenv(name);
    return value != nullptr ? value : "";
}

// The displays SDL is let try, and their names for the message when none answers. Only those that the
// environment names: probed without one, the Wayland library prints a line of its own before ours.
struct DisplayChoice {
    std::string drivers; // for SDL's driver hint, comma-separated
    std::string names;   // "':0'" or "':0' or Wayland 'wayland-0'"
};

DisplayChoice ChooseDisplays()
{
    DisplayChoice choice;
    const std::string x11 = EnvironmentValue("DISPLAY");
    std::string wayland = EnvironmentValue("WAYLAND_DISPLAY");
    const std::string runtime = EnvironmentValue("XDG_RUNTIME_DIR");
    struct stat socket {};
    if (wayland.empty() && !runtime.empty() && ::stat((runtime + "/wayland-0").c_str(), &socket) == 0)
        wayland = "wayland-0"; // the Wayland library's default
    if (!wayland.starts_with('/') && runtime.empty())
        wayland.clear(); // a relative name is looked up in XDG_RUNTIME_DIR only
    const auto add = [&choice](const char* driver, const char* kind, const std::string& name) {
        choice.drivers.append(choice.drivers.empty() ? "" : ",").append(driver);
        choice.names.append(choice.names.empty() ? "" : " or ")
            .append(kind)
            .append("'")
            .append(name)
            .append("'");
    };
    if (!x11.empty())
        add("x11", "", x11);
    if (!wayland.empty())
        add("wayland", "Wayland ", wayland);
    return choice;
}

// The texture maps 1:1 onto the client area: SDL_PIXELFORMAT_RGB888 is XRGB8888, which is our
// 0x00RRGGBB in native byte order, so no conversion and no scaling take place.
bool CreateTexturePath(PlatformWindow& w)
{
    w.renderer = SDL_CreateRenderer(w.window, -1, 0); // no SDL_RENDERER_PRESENTVSYNC
    if (w.renderer != nullptr)
        w.texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                      w.width, w.height);
    if (w.texture == nullptr) {
        if (w.renderer != nullptr)
            SDL_DestroyRenderer(w.renderer); // a window with a renderer cannot hand out its surface
        w.renderer = nullptr;
        return false;
    }
    SDL_SetTextureBlendMode(w.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(w.texture, SDL_ScaleModeNearest); // whole multiples, no blur
    return true;
}

// Where the client area goes in the window as it is now.
ClientPlacement CurrentPlacement(const PlatformWindow& w)
{
    int width = 0, height = 0;
    SDL_GetWindowSize(w.window, &width, &height);
    return PlaceClientArea(width, height, w.width, w.height);
}

SDL_Rect PlacedRect(const PlatformWindow& w)
{
    const ClientPlacement& p = w.placement;
    return {p.left, p.top, w.width * p.scale, w.height * p.scale};
}

void ShowOnSurface(PlatformWindow& w, const std::uint32_t* pixels)
{
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (surface == nullptr)
        return;
    // Whatever the surface's format (XRGB8888 under a 24-bit X server), SDL converts or just copies.
    SDL_Surface* client = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint32_t*>(pixels), w.width, w.height, 32, w.width * 4, SDL_PIXELFORMAT_RGB888);
    if (client == nullptr)
        return;
    SDL_Rect placed = PlacedRect(w);
    if (placed.x != 0 || placed.y != 0 || placed.w != surface->w || placed.h != surface->h)
        SDL_FillRect(surface, nullptr, 0);
    if (w.placement.scale == 1)
        SDL_BlitSurface(client, nullptr, surface, &placed);
    else
        SDL_BlitScaled(client, nullptr, surface, &placed);
    SDL_FreeSurface(client);
    SDL_UpdateWindowSurface(w.window);
}

// SDL's event queue seen through peek and take, without pumping: PollWindowEvent pumps once. Pointer
// positions come in client coordinates.
struct SdlQueue {
    ClientPlacement placement;

    std::optional<InputRecord> Peek() const
    {
        SDL_Event event;
        if (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1)
            return std::nullopt;
        return ToRecord(event, placement);
    }
    void Pop()
    {
        SDL_Event event;
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
            FreeEventText(event);
    }

    static InputRecord ToRecord(const SDL_Event& event, const ClientPlacement& placement)
    {
        InputRecord r;
        switch (event.type) {
        case SDL_KEYDOWN:
            r.kind = InputKind::KeyDown;
            r.keycode = event.key.keysym.sym;
            r.modifiers = event.key.keysym.mod;
            r.repeat = event.key.repeat != 0;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            r.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp;
            r.button = event.button.button;
            r.fromTouch = event.button.which == SDL_TOUCH_MOUSEID;
            r.x = event.button.x;
            r.y = event.button.y;
            ToClientPoint(placement, r.x, r.y);
            break;
        case SDL_MOUSEMOTION:
            r.kind = InputKind::Motion;
            r.fromTouch = event.motion.which == SDL_TOUCH_MOUSEID;
            r.x = event.motion.x;
            r.y = event.motion.y;
            ToClientPoint(placement, r.x, r.y);
            break;
        case SDL_MOUSEWHEEL:
            r.kind = InputKind::Wheel;
            r.fromTouch = event.wheel.which == SDL_TOUCH_MOUSEID;
            r.notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            break;
        case SDL_QUIT:
            r.kind = InputKind::Quit;
            break;
        case SDL_DROPBEGIN:
            r.kind = InputKind::DropBegin;
            break;
        case SDL_DROPFILE:
            r.kind = InputKind::DropFile;
            r.file = event.drop.file != nullptr ? event.drop.file : "";
            break;
        case SDL_DROPCOMPLETE:
            r.kind = InputKind::DropComplete;
            break;
        default:
            break;
        }
        return r;
    }
};

// The largest whole multiple of the client area that an area holds, at least 1: SDL lets a window
// outgrow the screen, and reports the whole screen as usable when no window manager says otherwise.
int FittingScale(int areaWidth, int areaHeight, int width, int height)
{
    return PlaceClientArea(areaWidth, areaHeight, width, height).scale;
}

} // namespace

PlatformWindow* OpenWindow(const char* title, int width, int height, std::optional<int> scale,
                           std::string& error)
{
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // A plain window: it neither turns the desktop's compositor off nor keeps the screensaver away.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // SDL_VIDEODRIVER, when set, is the user's choice and wins over the hint.
    const std::string requested = EnvironmentValue("SDL_VIDEODRIVER");
    const DisplayChoice displays = ChooseDisplays();
    const std::string tried = !requested.empty() ? "(SDL_VIDEODRIVER=" + requested + ")" : displays.names;
    if (requested.empty() && displays.drivers.empty()) {
        error = std::string("cannot open a display: DISPLAY is not set") + HEADLESS_HINT;
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, displays.drivers.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = "cannot open display " + tried + HEADLESS_HINT;
        return nullptr;
    }
    if (InvisibleDriver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "cannot open display " + tried + HEADLESS_HINT;
        return nullptr;
    }
    // Events the window procedure never handles would each take a message slot of the loop. Dropped
    // files are handled; dropped text is not.
    for (const Uint32 type : {SDL_TEXTINPUT, SDL_TEXTEDITING, SDL_KEYUP, SDL_DROPTEXT, SDL_FINGERDOWN,
                              SDL_FINGERUP, SDL_FINGERMOTION})
        SDL_EventState(type, SDL_IGNORE);

    auto* w = new PlatformWindow;
    w->width = width;
    w->height = height;
    // Placed at the screen's corner, at the scale asked for or the largest the screen's usable area
    // holds; no smaller than the client area.
    SDL_Rect usable{0, 0, width, height};
    const bool knownScreen = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    int windowScale = scale.value_or(knownScreen ? FittingScale(usable.w, usable.h, width, height) : 1);
    w->window = SDL_CreateWindow(title, 0, 0, width * windowScale, height * windowScale,
                                 SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (w->window == nullptr) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        delete w;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window, width, height);
    // The usable area leaves out panels, but not the window's own frame, known only now it is shown.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (!scale && knownScreen && SDL_GetWindowBordersSize(w->window, &top, &left, &bottom, &right) == 0) {
        const int framed = FittingScale(usable.w - left - right, usable.h - top - bottom, width, height);
        if (framed < windowScale) {
            windowScale = framed;
            SDL_SetWindowSize(w->window, width * windowScale, height * windowScale);
        }
    }
    SDL_StopTextInput();
    if (!CreateTexturePath(*w) && SDL_GetWindowSurface(w->window) == nullptr) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        CloseWindow(w);
        return nullptr;
    }
    // Unpainted, the window shows its background, never undefined texture memory: the open dialog
    // comes before the first frame, and the window is shown again from this buffer under a message box.
    const std::vector<std::uint32_t> background(static_cast<std::size_t>(width) * height, WINDOW_BACKGROUND);
    ShowClientArea(*w, background.data());
    return w;
}

void ShowClientArea(PlatformWindow& window, const std::uint32_t* pixels)
{
    window.placement = CurrentPlacement(window);
    if (window.texture == nullptr) {
        window.surfaceCopy.assign(pixels, pixels + static_cast<std::size_t>(window.width) * window.height);
        ShowOnSurface(window, pixels);
        return;
    }
    SDL_UpdateTexture(window.texture, nullptr, pixels, window.width * 4);
    RepaintWindow(window);
}

void RepaintWindow(PlatformWindow& window)
{
    window.placement = CurrentPlacement(window);
    if (window.texture == nullptr) {
        if (!window.surfaceCopy.empty())
            ShowOnSurface(window, window.surfaceCopy.data()); // a new size needs a new surface
        else
            SDL_UpdateWindowSurface(window.window);
        return;
    }
    const SDL_Rect placed = PlacedRect(window);
    // The bars are not cleared otherwise.
    SDL_SetRenderDrawColor(window.renderer, 0, 0, 0, 255);
    SDL_RenderClear(window.renderer);
    SDL_RenderCopy(window.renderer, window.texture, nullptr, &placed); // the texture holds the last area
    SDL_RenderPresent(window.renderer);
}

std::optional<WindowEvent> PollWindowEvent(PlatformWindow& window)
{
    SDL_PumpEvents();
    window.placement = CurrentPlacement(window);
    SdlQueue queue{window.placement};
    return TakeWindowEvent(queue, window.width, window.height);
}

bool WaitForWindowEvent(PlatformWindow& window, std::optional<std::chrono::steady_clock::time_point> until)
{
    while (true) {
        SDL_PumpEvents();
        window.placement = CurrentPlacement(window);
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
            if (event.type == SDL_WINDOWEVENT) {
                SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
                if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                    event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    RepaintWindow(window);
                continue;
            }
            const InputRecord record = SdlQueue::ToRecord(event, window.placement);
            // Input that gives no message is dropped as the poll would drop it, and so is a pointer move:
            // the loop waits only while no drag is on, when a move changes nothing, so it must not cost
            // a frame. Anything else (a kind of event this layer does not know, or a drop, which the
            // poll takes whole) is left to the poll.
            if (record.kind == InputKind::Other || record.kind == InputKind::DropBegin ||
                record.kind == InputKind::DropFile ||
                (record.kind != InputKind::Motion && TranslateInput(record, window.width, window.height)))
                return true;
            SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
            FreeEventText(event);
        }
        int timeout = -1;
        if (until) {
            const auto left =
                std::chrono::ceil<std::chrono::milliseconds>(*until - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            timeout = static_cast<int>(std::min<std::int64_t>(left.count(), 1 << 30));
        }
        // Without an event to fill in, the wait leaves the next event queued for the look above. Without
        // a time limit, 0 is SDL's failure: wait a little, rather than spin, before looking again.
        if (SDL_WaitEventTimeout(nullptr, timeout) == 0) {
            if (!until)
                SDL_Delay(10);
            else if (std::chrono::steady_clock::now() >= *until)
                return false;
        }
    }
}

void SetWindowTitle(PlatformWindow& window, const std::string& title)
{
    SDL_SetWindowTitle(window.window, title.c_str());
}

void FreeEventText(SDL_Event& event)
{
    if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) {
        SDL_free(event.drop.file); // the queue hands its copy of the path to whoever takes the event
        event.drop.file = nullptr;
    }
}

void CloseWindow(PlatformWindow* window)
{
    if (window == nullptr)
        return;
    if (window->texture != nullptr)
        SDL_DestroyTexture(window->texture);
    if (window->renderer != nullptr)
        SDL_DestroyRenderer(window->renderer);
    if (window->window != nullptr)
        SDL_DestroyWindow(window->window);
    delete window;
    SDL_Quit();
}

void SleepMilliseconds(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace quorvex
