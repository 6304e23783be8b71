// The main loop: render, rotate, present, pause, then at most one message per pass.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "app/event_script.h"
#include "app/viewer.h"
#include "app/window_procedure.h"

namespace quorvex {

// The window side of a pass, as a compile-time policy: Show(const ClientArea&) puts the composed
// client area on screen, Pause() waits between passes, Poll() takes one waiting window message, and
// ChooseModel(Viewer&) answers the empty model scene's request for a file (Viewer::modelWanted).
template <class Io>
concept LoopIo = requires(Io& io, const ClientArea& client, Viewer& viewer)
{
    io.Show(client);
    io.Pause();
    io.ChooseModel(viewer);
    {
        io.Poll()
        } -> std::same_as<std::optional<WindowEvent>>;
};

// No window: nothing to show, no pause, messages only from the script, no dialog to ask with.
struct HeadlessIo {
    void Show(const ClientArea&) {}
    void Pause() {}
    void ChooseModel(Viewer&)
    {
        std::fputs(
            "quorvex: no model is loaded; the model scene stays empty (name a MODEL file to show one)\n",
            stderr);
    }
    std::optional<WindowEvent> Poll() { return std::nullopt; }
};

// One pass of the main loop: draw, show, pause, then the message step (a script's message, when it has
// one for this pass, takes the window's place). False once the quit message was taken: the loop ends.
template <LoopIo Io> bool RunPass(Viewer& viewer, EventScript& script, Io& io)
{
    const auto start = std::chrono::steady_clock::now();
    DrawPass(viewer);
    io.Show(viewer.client);
    io.Pause();
    // A posted quit is taken at the next message step, after one more frame.
    const bool quit = viewer.quitPosted;
    if (!quit) {
        std::optional<WindowEvent> event = NextScriptEvent(script);
        if (!event)
            event = io.Poll();
        if (event)
            WindowProcedure(viewer, *event);
    }
    // The time a user spends in the open dialog is not the pass's.
    if (viewer.stats)
        AddSample(viewer.stats->pass, MillisecondsSince(start));
    if (quit)
        return false;
    if (viewer.modelWanted) {
        viewer.modelWanted = false;
        io.ChooseModel(viewer);
    }
    return true;
}

// Runs passes until the quit message is taken or, when frames is given, after that many passes. A
// script's message, when it has one for this pass, takes the window's place.
template <LoopIo Io>
void RunMainLoop(Viewer& viewer, EventScript& script, Io& io, std::optional<std::uint64_t> frames)
{
    for (std::uint64_t pass = 0; !frames || pass < *frames; ++pass)
        if (!RunPass(viewer, script, io))
            return;
}

} // namespace quorvex
