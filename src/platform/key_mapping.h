// Translation of the window system's keys and pointer events into window messages; pure, no display needed.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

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
    Wheel,
    Quit,
    DropBegin,    // a drop of one or more files starts
    DropFile,     // one dropped file: file
    DropComplete, // the drop that DropBegin started is over
    Other,        // anything the window procedure never sees: key-ups, text, window events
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
    std::int32_t notches = 0;    // Wheel: positive away from the user, whatever the system's scroll direction
    std::string file;            // DropFile: the dropped file's path
};

// Where the client area sits in a window: the largest whole multiple of it that fits (at least 1),
// centred; the rest of the window is black.
struct ClientPlacement {
    int scale = 1;
    int left = 0; // of the scaled client area in window pixels; negative when the window is smaller
    int top = 0;
};
ClientPlacement PlaceClientArea(int windowWidth, int windowHeight, int clientWidth, int clientHeight);

// A window point in client coordinates, rounded down: every window pixel of a scaled client pixel
// maps to it, and the bars round the client area map outside it.
void ToClientPoint(const ClientPlacement& placement, std::int32_t& x, std::int32_t& y);

// The message a record gives on its own, or nothing: key-downs by ToVirtualKey, left and right buttons
// (not middle, X or touch ones) and moves only inside width x height, wheel turns of at least a notch
// wherever the pointer is, and Quit as Destroy. The window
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

// The drop that starts with first (DropBegin or a lone DropFile) as one FileDrop message: the files
// up to its DropComplete, or up to the first other record. Nothing when it named no file.
template <InputQueue Q> std::optional<WindowEvent> TakeDrop(Q& queue, const InputRecord& first)
{
    WindowEvent event;
    event.kind = WindowEventKind::FileDrop;
    if (first.kind == InputKind::DropFile) {
        event.paths.push_back(first.file);
        return event;
    }
    while (const std::optional<InputRecord> next = queue.Peek()) {
        if (next->kind != InputKind::DropFile && next->kind != InputKind::DropComplete)
            break;
        queue.Pop();
        if (next->kind == InputKind::DropComplete)
            break;
        event.paths.push_back(next->file);
    }
    if (event.paths.empty())
        return std::nullopt;
    return event;
}

// Takes the next message from the queue, skipping records that give none. A pointer move also takes
// the moves queued right behind it (and the records between them that give nothing) and reports the
// newest position, so that a burst of moves costs one message, as the loop handles one per frame; a
// wheel turn likewise takes the turns behind it and reports their notches together, and a drop of
// several files is one message too. Returns nothing once the queue is empty.
template <InputQueue Q> std::optional<WindowEvent> TakeWindowEvent(Q& queue, int width, int height)
{
    std::optional<WindowEvent> event;
    while (!event) {
        const std::optional<InputRecord> head = queue.Peek();
        if (!head)
            return std::nullopt;
        queue.Pop();
        if (head->kind == InputKind::DropBegin || head->kind == InputKind::DropFile)
            event = TakeDrop(queue, *head);
        else
            event = TranslateInput(*head, width, height);
    }
    if (event->kind != WindowEventKind::PointerMove && event->kind != WindowEventKind::Wheel)
        return event;
    while (const std::optional<InputRecord> next = queue.Peek()) {
        if (next->kind == InputKind::DropBegin || next->kind == InputKind::DropFile)
            break;
        const std::optional<WindowEvent> following = TranslateInput(*next, width, height);
        if (following && following->kind != event->kind)
            break;
        queue.Pop();
        if (!following)
            continue;
        if (event->kind == WindowEventKind::Wheel)
            event->notches = AddNotches(event->notches, following->notches);
        else
            event = following;
    }
    return event;
}

} // namespace quorvex
