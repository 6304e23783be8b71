// The window layer: one fixed-size window that shows the client area and delivers its messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/window_event.h"

namespace quorvex {

struct PlatformWindow;

// Opens a window whose client area is width x height, not resizable, and shows it; starts SDL's video
// on the X display of DISPLAY or the Wayland one of WAYLAND_DISPLAY (or the default socket in
// XDG_RUNTIME_DIR), or on what SDL_VIDEODRIVER asks for. Returns nullptr with a one-line reason in error
// when there is no display (the message names the display tried: "cannot open display ':1' (use
// --headless to run without one)"; SDL's invisible offscreen and dummy drivers count as none unless
// SDL_VIDEODRIVER asks for them) or the window cannot be made. Key-ups, text input, the wheel and
// dropped text are switched off, since the loop would spend a message slot on each; dropped files are
// delivered.
PlatformWindow* OpenWindow(const char* title, int width, int height, std::string& error);

// Shows a client area of the window's size, 0x00RRGGBB pixels row after row. Never waits for the display.
void ShowClientArea(PlatformWindow& window, const std::uint32_t* pixels);

// Takes at most one waiting message: key-downs by virtual-key code (system keys and F10 are not
// delivered, repeats are), left and right button presses and releases and pointer moves in client
// coordinates (consecutive moves merged into the newest; releases and moves outside the client area
// dropped), a drop of files as one FileDrop, and Destroy when the window is closed or the process gets
// SIGINT/SIGTERM. Events that give no message are discarded on the way and do not use up the call.
// Returns nothing when no message waits.
std::optional<WindowEvent> PollWindowEvent(PlatformWindow& window);

// Replaces the window's title (UTF-8).
void SetWindowTitle(PlatformWindow& window, const std::string& title);

// Destroys the window and shuts SDL down; nullptr is allowed.
void CloseWindow(PlatformWindow* window);

// Needs no window and no SDL.
void SleepMilliseconds(int milliseconds);

} // namespace quorvex
