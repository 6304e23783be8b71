// Key translation and the filtering of pointer events.
#include "platform/key_mapping.h"

#include <SDL_keycode.h>
#include <SDL_mouse.h>

#include <algorithm>

#include "math/rounding.h"

namespace quorvex {

namespace {

// Turns raw input records into the window events the program acts on, and maps window positions to
// client pixels. TranslateInput is the entry for events: it sends keys through ToVirtualKey and
// the table, and buttons through TranslateButton, and an empty result means the record is ignored.
// It compares positions with the client size directly, so they must already be client coordinates,
// which ToClientPoint computes from the placement PlaceClientArea returns. Nothing here keeps
// state between calls.
struct KeyRow {
    SDL_Keycode keycode;
    std::uint8_t virtualKey;
};

// F10 is missing on purpose: it is a system key, and no command uses its code.
constexpr KeyRow KEY_TABLE[] = {
    {SDLK_SPACE, VK_SPACE}, {SDLK_TAB, VK_TAB},      {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_F1, VK_F1 + 0},
    {SDLK_F2, VK_F1 + 1},   {SDLK_F3, VK_F1 + 2},    {SDLK_F4, VK_F1 + 3},     {SDLK_F5, VK_F1 + 4},
    {SDLK_F6, VK_F1 + 5},   {SDLK_F7, VK_F1 + 6},    {SDLK_F8, VK_F1 + 7},     {SDLK_F9, VK_F1 + 8},
    {SDLK_F11, VK_F1 + 10}, {SDLK_F12, VK_F12},      {SDLK_KP_PLUS, VK_ADD},   {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_f, VK_KEY_F},     {SDLK_r, VK_KEY_R},      {SDLK_u, VK_KEY_U},       {SDLK_h, VK_KEY_H},
    {SDLK_p, VK_KEY_P},     {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_o, VK_KEY_O},
};

bool Inside(const InputRecord& record, int width, int height)
{
    // The upper bounds are exclusive: with a width of 320, x passes from 0 to 319.
    return record.x >= 0 && record.x < width && record.y >= 0 && record.y < height;
}

std::optional<WindowEvent> TranslateButton(const InputRecord& record, bool down)
{
    WindowEvent event;
    if (record.button == SDL_BUTTON_LEFT)
        event.kind = down ? WindowEventKind::LeftDown : WindowEventKind::LeftUp;
    else if (record.button == SDL_BUTTON_RIGHT)
        event.kind = down ? WindowEventKind::RightDown : WindowEventKind::RightUp;
    else
        return std::nullopt;
    // The caller has checked that the point is inside the client area, so it fits 16 bits.
    event.x = static_cast<std::int16_t>(record.x);
    event.y = static_cast<std::int16_t>(record.y);
    return event;
}

} // namespace

ClientPlacement PlaceClientArea(int windowWidth, int windowHeight, int clientWidth, int clientHeight)
{
    ClientPlacement placement;
    // Whole-number scale that fits both ways, at least 1: a 1000x700 window with a 320x240 client
    // gives min(3, 2) = 2, so left is (1000 - 640) / 2 = 180 and top is 110. In a window smaller
    // than the client the scale stays 1 and the margins turn negative.
    placement.scale = std::max(1, std::min(windowWidth / clientWidth, windowHeight / clientHeight));
    placement.left = FloorDiv(windowWidth - clientWidth * placement.scale, 2);
    placement.top = FloorDiv(windowHeight - clientHeight * placement.scale, 2);
    return placement;
}

void ToClientPoint(const ClientPlacement& placement, std::int32_t& x, std::int32_t& y)
{
    // Rounding down matters left of the client area: with left 180 and scale 2, x = 179 must give
    // -1, which Inside rejects, whereas truncation would give 0 and count as a hit.
    x = FloorDiv(x - placement.left, placement.scale);
    y = FloorDiv(y - placement.top, placement.scale);
}

std::optional<std::uint8_t> ToVirtualKey(std::int32_t keycode, std::uint16_t modifiers)
{
    // Alt without Ctrl makes a system key (AltGr arrives as right Alt on X11 and is ignored too).
    if ((modifiers & KMOD_ALT) != 0 && (modifiers & KMOD_CTRL) == 0)
        return std::nullopt;
    // Shift and the lock keys are not looked at, so a key gives the same code with or without
    // them; a keycode without a row gives no event.
    for (const KeyRow& row : KEY_TABLE)
        if (row.keycode == keycode)
            return row.virtualKey;
    return std::nullopt;
}

std::optional<WindowEvent> TranslateInput(const InputRecord& record, int width, int height)
{
    switch (record.kind) {
    case InputKind::KeyDown: {
        const std::optional<std::uint8_t> key = ToVirtualKey(record.keycode, record.modifiers);
        if (!key)
            return std::nullopt;
        WindowEvent event;
        event.kind = WindowEventKind::KeyDown;
        event.virtualKey = *key;
        return event;
    }
    case InputKind::ButtonDown:
    case InputKind::ButtonUp:
        // A release is tested at its own position, so a button pressed inside and released outside
        // yields only the down event.
        if (record.fromTouch || !Inside(record, width, height))
            return std::nullopt;
        return TranslateButton(record, record.kind == InputKind::ButtonDown);
    case InputKind::Motion: {
        if (record.fromTouch || !Inside(record, width, height))
            return std::nullopt;
        WindowEvent event;
        event.kind = WindowEventKind::PointerMove;
        event.x = static_cast<std::int16_t>(record.x);
        event.y = static_cast<std::int16_t>(record.y);
        return event;
    }
    case InputKind::Wheel: {
        // Unlike buttons and motion, the wheel is not tested against the client area; only a
        // record of zero notches is dropped.
        if (record.notches == 0)
            return std::nullopt;
        WindowEvent event;
        event.kind = WindowEventKind::Wheel;
        event.notches = record.notches;
        return event;
    }
    case InputKind::Quit: {
        WindowEvent event;
        event.kind = WindowEventKind::Destroy;
        return event;
    }
    case InputKind::DropBegin: // drops come whole from TakeDrop
    case InputKind::DropFile:
    case InputKind::DropComplete:
    case InputKind::Other:
        break;
    }
    return std::nullopt;
}

} // namespace quorvex
