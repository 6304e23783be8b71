// Window messages as the window procedure receives them, whatever window system delivered them.
#pragma once

#include <cstdint>

namespace quorvex {

// Windows virtual-key codes of the keys that have commands.
inline constexpr std::uint8_t VK_TAB = 0x09;
inline constexpr std::uint8_t VK_ESCAPE = 0x1B;
inline constexpr std::uint8_t VK_SPACE = 0x20;
inline constexpr std::uint8_t VK_ADD = 0x6B;
inline constexpr std::uint8_t VK_SUBTRACT = 0x6D;
inline constexpr std::uint8_t VK_F1 = 0x70; // F1..F12 are 0x70..0x7B
inline constexpr std::uint8_t VK_F12 = 0x7B;

enum class WindowEventKind : std::uint8_t {
    KeyDown,     // virtualKey set; a held key repeats as further KeyDowns
    LeftDown,    // x, y in client coordinates
    LeftUp,
    RightDown,
    RightUp,
    PointerMove,
    Destroy,     // the window is being closed
};

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::KeyDown;
    std::uint8_t virtualKey = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
};

} // namespace quorvex
