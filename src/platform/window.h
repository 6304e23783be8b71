// The window layer: one window that shows the client area, scaled by whole multiples, and delivers its
// messages.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "app/window_event.h"

namespace quorvex {

struct PlatformWindow;

// Opens a window whose client area is width x height and shows it, scale times as large (1 and up) or,
// without a scale, at the largest whole multiple whose window fits the screen's usable area (at least 1).
// The window may be resized and maximised, down to the client area's size; it shows the client area at
// the largest whole multiple that fits, centred, with black bars round it. Starts SDL's video
// on the X display of DISPLAY or the Wayland one of WAYLAND_DISPLAY (or the default socket in
// XDG_RUNTIME_DIR), or on what SDL_VIDEODRIVER asks for. Returns nullptr with a one-line reason in error
// when there is no display (the message names the display tried: "cannot open display ':1' (use
// --headless to run without one)"; SDL's invisible offscreen and dummy drivers count as none unless
// SDL_VIDEODRIVER asks for them) or the window cannot be made. Key-ups, text input and dropped text are
// switched off, since the loop would spend a message slot on each; dropped files are delivered.
PlatformWindow* OpenWindow(const char* title, int width, int height, std::optional<int> scale,
                           std::string& error);

// Shows a client area of the window's client size, 0x00RRGGBB pixels row after row, scaled by nearest
// neighbour to the window. Never waits for the display.
void ShowClientArea(PlatformWindow& window, const std::uint32_t* pixels);

// Takes at most one waiting message: key-downs by virtual-key code (system keys and F10 are not
// delivered, repeats are), left and right button presses and releases and pointer moves in client
// coordinates, mapped back from a scaled window (consecutive moves merged into the newest; presses,
// releases and moves outside the client area, the black bars included, dropped), wheel turns in
// notches (consecutive ones added up), a drop of files as one FileDrop, and Destroy when the window is
// closed or the process gets SIGINT/SIGTERM. Events that give no message are discarded on the way and do
// not use up the call. Returns nothing when no message waits.
std::optional<WindowEvent> PollWindowEvent(PlatformWindow& window);

// Waits, using no processor time, until a message waits or the time has passed (none: until a message
// comes). Events that give no message are discarded on the way, and so are pointer moves: the loop
// waits only while no drag is on, when a move changes nothing. When the window was uncovered or resized
// the last client area is shown again. True when a message waits.
bool WaitForWindowEvent(PlatformWindow& window, std::optional<std::chrono::steady_clock::time_point> until);

// Replaces the window's title (UTF-8).
void SetWindowTitle(PlatformWindow& window, const std::string& title);

// Destroys the window and shuts SDL down; nullptr is allowed.
void CloseWindow(PlatformWindow* window);

// Needs no window and no SDL.
void SleepMilliseconds(int milliseconds);

} // namespace quorvex
