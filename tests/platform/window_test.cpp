// Opening the window: no display is refused even though SDL would fall back to an invisible driver.
#include "platform/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/platform_window.h"
#include "scoped_env.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace quorvex {
namespace {

// SDL loads and unloads the video drivers it probes (X11, Wayland, DRM, EGL); what those keep can no
// longer be named when the leak checker runs at exit, so it is not counted against us.
struct IgnoreDriverAllocations {
#if defined(__SANITIZE_ADDRESS__)
    IgnoreDriverAllocations()
    {
        __lsan_disable();
    }
    ~IgnoreDriverAllocations()
    {
        __lsan_enable();
    }
#endif
};

TEST(Window, RefusesTheInvisibleDriverUnlessAskedForIt)
{
    [[maybe_unused]] const IgnoreDriverAllocations drivers;
    const ScopedEnv display("DISPLAY", nullptr);
    const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    const ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr); // where a Wayland socket would be looked for
    std::string error;
    {
        const ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
        PlatformWindow* window = OpenWindow("Quorvex SSE2", 900, 630, std::nullopt, error);
        if (window != nullptr) {
            CloseWindow(window);
            // SDL's console driver can show a window without X or Wayland where a DRM device exists.
            if (std::filesystem::exists("/dev/dri"))
                GTEST_SKIP()
                    << "a window opened without DISPLAY; /dev/dri exists, so it may be on the console";
            FAIL() << "a window opened without any display";
        }
        EXPECT_EQ(error, "cannot open a display: DISPLAY is not set (use --headless to run without one)");
    }
    const ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    error.clear();
    PlatformWindow* window = OpenWindow("Quorvex SSE2", 900, 630, std::nullopt, error);
    ASSERT_NE(window, nullptr) << error;
    const std::vector<std::uint32_t> pixels(900 * 630, 0x00336699u);
    ShowClientArea(*window, pixels.data());
    // Nobody types at an invisible window: whatever SDL queued at start gives no message.
    EXPECT_FALSE(PollWindowEvent(*window).has_value());
    CloseWindow(window);
}

// SDL hands a dropped file's path to whoever takes the event; drops are pushed here, as no tool here
// can drag a file onto a window.
void PushDrop(Uint32 type, const char* file = nullptr)
{
    SDL_Event event{};
    event.type = type;
    event.drop.file = file != nullptr ? SDL_strdup(file) : nullptr;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(Window, DeliversADropOfFilesAsOneMessageAndTakesANewTitle)
{
    [[maybe_unused]] const IgnoreDriverAllocations drivers;
    const ScopedEnv driver("SDL_VIDEODRIVER", "offscreen");
    std::string error;
    PlatformWindow* window = OpenWindow("Quorvex SSE2", 900, 630, std::nullopt, error);
    ASSERT_NE(window, nullptr) << error;
    while (PollWindowEvent(*window)) {
    }
    PushDrop(SDL_DROPBEGIN);
    PushDrop(SDL_DROPFILE, "/models/a.obj");
    PushDrop(SDL_DROPFILE, "/models/b c.stl");
    PushDrop(SDL_DROPCOMPLETE);
    PushDrop(SDL_DROPFILE, "/models/lone.ply");
    std::optional<WindowEvent> event = PollWindowEvent(*window);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->kind, WindowEventKind::FileDrop);
    EXPECT_EQ(event->paths, (std::vector<std::string>{"/models/a.obj", "/models/b c.stl"}));
    event = PollWindowEvent(*window);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->paths, (std::vector<std::string>{"/models/lone.ply"}));
    EXPECT_FALSE(PollWindowEvent(*window).has_value());

    SetWindowTitle(*window, "Quorvex SSE2 - \u00DCber.obj");
    EXPECT_STREQ(SDL_GetWindowTitle(window->window), "Quorvex SSE2 - \u00DCber.obj");
    CloseWindow(window);
}

} // namespace
} // namespace quorvex
