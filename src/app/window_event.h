// Window messages as the window procedure receives them, whatever window system delivered them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvex {

// Windows virtual-key codes of the keys that have commands.
inline constexpr std::uint8_t VK_TAB = 0x09;
inline constexpr std::uint8_t VK_ESCAPE = 0x1B;
inline constexpr std::uint8_t VK_SPACE = 0x20;
inline constexpr std::uint8_t VK_PRIOR = 0x21; // Page Up
inline constexpr std::uint8_t VK_NEXT = 0x22;  // Page Down
// Letter keys have their capital's code.
inline constexpr std::uint8_t VK_KEY_F = 0x46;
inline constexpr std::uint8_t VK_KEY_H = 0x48;
inline constexpr std::uint8_t VK_KEY_O = 0x4F; // opens another model file
inline constexpr std::uint8_t VK_KEY_P = 0x50;
inline constexpr std::uint8_t VK_KEY_R = 0x52;
inline constexpr std::uint8_t VK_KEY_U = 0x55;
inline constexpr std::uint8_t VK_ADD = 0x6B;
inline constexpr std::uint8_t VK_SUBTRACT = 0x6D;
inline constexpr std::uint8_t VK_F1 = 0x70;
inline constexpr std::uint8_t VK_F2 = 0x71;
inline constexpr std::uint8_t VK_F3 = 0x72;
inline constexpr std::uint8_t VK_F4 = 0x73;
inline constexpr std::uint8_t VK_F5 = 0x74;
inline constexpr std::uint8_t VK_F6 = 0x75;
inline constexpr std::uint8_t VK_F7 = 0x76;
inline constexpr std::uint8_t VK_F8 = 0x77;
inline constexpr std::uint8_t VK_F9 = 0x78;
inline constexpr std::uint8_t VK_F10 = 0x79; // a system key: never delivered by a window, no command
inline constexpr std::uint8_t VK_F11 = 0x7A;
inline constexpr std::uint8_t VK_F12 = 0x7B;

enum class WindowEventKind : std::uint8_t {
    KeyDown,  // virtualKey set; a held key repeats as further KeyDowns
    LeftDown, // x, y in client coordinates
    LeftUp,
    RightDown,
    RightUp,
    PointerMove,
    Wheel,    // notches set: positive away from the user (up), negative towards
    Destroy,  // the window is being closed
    FileDrop, // files were dropped on the window: paths, in the order given
};

struct WindowEvent {
    WindowEventKind kind = WindowEventKind::KeyDown;
    std::uint8_t virtualKey = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int32_t notches = 0;
    std::vector<std::string> paths{};
};

// The notches of two wheel turns taken as one, saturating: notches beyond the 32-bit range zoom no
// further anyway.
inline std::int32_t AddNotches(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} + b, INT32_MIN, INT32_MAX));
}

} // namespace quorvex
