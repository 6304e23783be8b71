// Scripts of window messages, delivered one per main-loop pass as the loop takes messages.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/window_event.h"

namespace quorvex {

// One line of a script: a message, or a number of passes without one.
struct ScriptEntry {
    std::optional<WindowEvent> event;
    unsigned waitPasses = 0;
};

struct EventScript {
    std::vector<ScriptEntry> entries;
    std::size_t next = 0;       // entry to deliver next
    unsigned waitingPasses = 0; // passes left of the current wait
};

struct ScriptParseResult {
    bool ok = true;
    std::string error; // "line N: ..." when not ok
};

// Lines: key NAME (Space, Tab, Esc, F1..F12, Add, Subtract, F, R, U, H, P, O, PageUp, PageDown), ldown X Y,
// lup X Y, rdown X Y, rup X Y, move X Y, wheel N (notches, negative towards the user), wait N; a word
// starting with # begins a comment to the end of the line, and blank lines are skipped. X and Y are client
// coordinates. A UTF-8 byte-order mark at the start is skipped. An error quotes at most 32 bytes of the
// offending word.
ScriptParseResult ParseEventScript(std::string_view text, EventScript& script);

// Whether the script still has messages or waits to deliver.
bool ScriptPending(const EventScript& script);

// The message for this pass, or nothing while waiting or when the script is done.
std::optional<WindowEvent> NextScriptEvent(EventScript& script);

} // namespace quorvex
