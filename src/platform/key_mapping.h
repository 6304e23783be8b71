// Translation of the window system's keys and pointer events into window messages; pure, no display needed.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>

#include "app/window_event.h"

namespace quorvex {

// The virtual-key code of an SDL keycode with its modifier state (SDL's KMOD_* bits), or nothing for
// keys without a command, for system keys (Alt without Ctrl) and for F10.
std::optional<std::uint8_t> ToVirtualKey(std::int32_t keycode, std::uint16_t modifiers);

enum class InputKind : std::uint8_t {
    KeyDown,
    ButtonDown,
    ButtonUp,
    Motion,
    Quit,
    Other, // anything the window procedure never sees: key-ups, text, wheel, drops, window events
};

// One event of the window system, reduced to what the translation looks at.
struct InputRecord {
    InputKind kind = InputKind::Other;
    std::int32_t keycode = 0;    // KeyDown: SDL keycode
    std::uint16_t modifiers = 0; // KeyDown: SDL KMOD_* bits
    bool repeat = false;         // KeyDown: auto-repeat; delivered like a first press
    std::uint8_t button = 0;     // ButtonDown/ButtonUp: SDL numbering, 1 left, 2 middle, 3 right
    bool fromTouch = false;      // a mouse event synthesised from a touch
    std::int32_t x = 0, y = 0;   // client coordinates; may lie outside the client area
};

// The message a record gives on its own, or nothing: key-downs by ToVirtualKey, left and right buttons
// (not middle, X or touch ones) and moves only inside width x height, and Quit as Destroy. The window
// does not capture the pointer: a release or a move outside it (which X reports while a button is
// held) reaches nobody. Presses only ever happen inside.
std::optional<WindowEvent> TranslateInput(const InputRecord& record, int width, int height);

// A queue of pending records: Peek looks at the head without taking it, Pop removes the head.
template <class Q>
concept InputQueue = requires(Q& queue)
{
    {
        queue.Peek()
        } -> std::same_as<std::optional<InputRecord>>;
    queue.Pop();
};

// Takes the next message from the queue, skipping records that give none. A pointer move also takes
// the moves queued right behind it (and the records between them that give nothing) and reports the
// newest position, so that a burst of moves costs one message, as the loop handles one per frame.
// Returns nothing once the queue is empty.
template <InputQueue Q> std::optional<WindowEvent> TakeWindowEvent(Q& queue, int width, int height)
{
    std::optional<WindowEvent> event;
    while (!event) {
        const std::optional<InputRecord> head = queue.Peek();
        if (!head)
            return std::nullopt;
        queue.Pop();
        event = TranslateInput(*head, width, height);
    }
    if (event->kind != WindowEventKind::PointerMove)
        return event;
    while (const std::optional<InputRecord> next = queue.Peek()) {
        const std::optional<WindowEvent> following = TranslateInput(*next, width, height);
        if (following && following->kind != WindowEventKind::PointerMove)
            break;
        queue.Pop();
        if (following)
            event = following;
    }
    return event;
}

} // namespace quorvex
