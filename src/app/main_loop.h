// The main loop: render, rotate, present, pause, then at most one message per pass.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/event_script.h"
#include "app/viewer.h"
#include "app/window_procedure.h"

namespace quorvex {

// The window side of a pass, as a compile-time policy: Show(const ClientArea&) puts the composed
// client area on screen, Wait(const PassWait&) waits between passes as planned, Poll() takes one
// waiting window message, ChooseModel(Viewer&) answers the empty model scene's request for a file
// (Viewer::modelWanted), OpenModel(Viewer&) the O key's (Viewer::openWanted), OpenDropped(Viewer&,
// paths) a drop, and SaveSnapshot(const ClientArea&) saves the client area for P.
template <class Io>
concept LoopIo = requires(Io& io, const ClientArea& client, Viewer& viewer, const PassWait& wait,
                          const std::vector<std::string>& paths)
{
    io.Show(client);
    io.Wait(wait);
    io.ChooseModel(viewer);
    io.OpenModel(viewer);
    io.OpenDropped(viewer, paths);
    io.SaveSnapshot(client);
    {
        io.Poll()
        } -> std::same_as<std::optional<WindowEvent>>;
};

// The one file of a drop, or why the drop opens nothing: a drop of several files is refused whole.
struct DropChoice {
    std::string path;    // empty when refused
    std::string refusal; // one line, when refused
};
DropChoice ChooseDroppedFile(const std::vector<std::string>& paths);

// "PATH: Not an 3d object file or read error. (REASON)", the line standard error gets for a file that
// cannot be shown.
std::string UnreadableText(const std::string& path, const std::string& reason);

// No window: nothing to show, no pause and no pacing, messages only from the script, no dialog to ask
// with, and no image encoder to save with (the program's headless run brings its own); what a dropped
// file does is said on standard error.
struct HeadlessIo {
    void Show(const ClientArea&) {}
    void Wait(const PassWait&) {}
    void ChooseModel(Viewer&)
    {
        std::fputs(
            "quorvex: no model is loaded; the model scene stays empty (name a MODEL file to show one)\n",
            stderr);
    }
    void OpenModel(Viewer&) { std::fputs("quorvex: O: there is no open dialog without a window\n", stderr); }
    void OpenDropped(Viewer& viewer, const std::vector<std::string>& paths);
    void SaveSnapshot(const ClientArea&) {}
    std::optional<WindowEvent> Poll() { return std::nullopt; }
};

// Runs passes until the quit message is taken or, when frames is given, after that many passes. A
// script's message, when it has one for this pass, takes the window's place. With a number of passes
// to run or a script to play, every pass is drawn; otherwise a still picture waits for a message.
template <LoopIo Io>
void RunMainLoop(Viewer& viewer, EventScript& script, Io& io, std::optional<std::uint64_t> frames)
{
    using Clock = std::chrono::steady_clock;
    for (std::uint64_t pass = 0; !frames || pass < *frames; ++pass) {
        const auto start = Clock::now();
        NotePassStart(viewer.pacingClock, viewer.pacing, start);
        DrawPass(viewer);
        const auto shownAt = Clock::now();
        io.Show(ShownPicture(viewer, shownAt));
        const bool still = !frames && !ScriptPending(script) && StillPicture(viewer);
        const PassWait wait =
            PlanPassWait(viewer.pacing, viewer.pacingClock, still, ShownChangesAt(viewer, shownAt));
        const auto waitStart = Clock::now();
        io.Wait(wait);
        // A wait for input, like the open dialog, is the user's time, not the pass's.
        const auto idle = wait.kind == PassWaitKind::ForEvent ? Clock::now() - waitStart : Clock::duration{};
        // A posted quit is taken at the next message step, after one more frame.
        const bool quit = viewer.quitPosted;
        if (!quit) {
            std::optional<WindowEvent> event = NextScriptEvent(script);
            if (!event)
                event = io.Poll();
            if (event)
                WindowProcedure(viewer, *event);
        }
        // The picture as it was shown when P was pressed, before any later frame.
        if (viewer.snapshotWanted) {
            viewer.snapshotWanted = false;
            io.SaveSnapshot(viewer.client);
        }
        // The time a user spends in the open dialog is not the pass's.
        if (viewer.stats)
            AddSample(viewer.stats->pass, MillisecondsSince(start + idle));
        if (quit)
            return;
        if (viewer.modelWanted) {
            viewer.modelWanted = false;
            io.ChooseModel(viewer);
        }
        if (viewer.openWanted) {
            viewer.openWanted = false;
            io.OpenModel(viewer);
        }
        if (!viewer.dropped.empty()) {
            const std::vector<std::string> paths = std::move(viewer.dropped);
            viewer.dropped.clear();
            io.OpenDropped(viewer, paths);
        }
    }
}

} // namespace quorvex
