// Translation of the window system's keys and pointer events into window messages; pure, no display needed.
#pragma once

#include <cstdint>
#include <optional>

namespace quorvex {

// The virtual-key code of an SDL keycode with its modifier state, or nothing for keys without a
// command, for system keys (Alt without Ctrl) and for F10.
std::optional<std::uint8_t> ToVirtualKey(std::int32_t keycode, std::uint16_t modifiers);

} // namespace quorvex
