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

// "PATH: Not an 3d object file or read error. (REASON)", the line standard error gets for a file that
// cannot be shown.
std::string UnreadableText(const std::string& path, const std::string& reason);

// "quorvex: " and UnreadableText on standard error.
void ReportUnreadable(const std::string& path, const std::string& reason);

// "quorvex: warning: PATH: NOTE" on standard error, when the reader had something to say (what a
// damaged file lost).
void ReportReadNote(const std::string& path, const std::string& note);

// A model file handed over while the viewer runs (chosen on request), opened with OpenModelFile; what
// became of it is said on standard error. Returns what a window's error box says when it is not shown:
// MODEL_READ_ERROR.
std::optional<std::string> OpenModelReporting(Viewer& viewer, const std::string& path);

// The same for the files of a drop: its one file is opened; a drop of several is refused whole, the
// refusal both said and returned for the box.
std::optional<std::string> OpenDroppedFiles(Viewer& viewer, const std::vector<std::string>& paths);

// No window: nothing to show, no pause and no pacing, messages only from the script, no dialog to ask
// with, and no image encoder to save with (the program's headless run brings its own); a drop is opened
// as in a window, said on standard error only.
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
    void OpenDropped(Viewer& viewer, const std::vector<std::string>& paths)
    {
        OpenDroppedFiles(viewer, paths);
    }
    void SaveSnapshot(const ClientArea&) {}
    std::optional<WindowEvent> Poll() { return std::nullopt; }
};

// A pass begun: when it started, and the wait it planned before its message step.
struct PassBegun {
    std::chrono::steady_clock::time_point start;
    PassWait wait;
};

// The first half of a pass of the main loop: draw, show, and plan the wait before the message step.
// countedPasses: a number of passes is to run, and every pass is drawn; otherwise a still picture waits
// for a message.
template <LoopIo Io>
PassBegun BeginPass(Viewer& viewer, const EventScript& script, Io& io, bool countedPasses)
{
    const auto start = std::chrono::steady_clock::now();
    NotePassStart(viewer.pacingClock, viewer.pacing, start);
    DrawPass(viewer);
    const auto shownAt = std::chrono::steady_clock::now();
    io.Show(ShownPicture(viewer, shownAt));
    const bool still = !countedPasses && !ScriptPending(script) && StillPicture(viewer);
    return {start, PlanPassWait(viewer.pacing, viewer.pacingClock, still, ShownChangesAt(viewer, shownAt))};
}

// The second half, once the wait is over: the message step (a script's message, when it has one for
// this pass, takes the window's place). idle: how long the pass waited for input, which is the user's
// time, not the pass's. False once the quit message was taken: the loop ends.
template <LoopIo Io>
bool EndPass(Viewer& viewer, EventScript& script, Io& io, const PassBegun& begun,
             std::chrono::steady_clock::duration idle)
{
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
        AddSample(viewer.stats->pass, MillisecondsSince(begun.start + idle));
    if (quit)
        return false;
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
    return true;
}

// One whole pass, waiting between the halves as planned. False once the quit message was taken.
template <LoopIo Io> bool RunPass(Viewer& viewer, EventScript& script, Io& io, bool countedPasses)
{
    const PassBegun begun = BeginPass(viewer, script, io, countedPasses);
    const auto waitStart = std::chrono::steady_clock::now();
    io.Wait(begun.wait);
    const auto idle = begun.wait.kind == PassWaitKind::ForEvent ? std::chrono::steady_clock::now() - waitStart
                                                                : std::chrono::steady_clock::duration{};
    return EndPass(viewer, script, io, begun, idle);
}

// Runs passes until the quit message is taken or, when frames is given, after that many passes.
template <LoopIo Io>
void RunMainLoop(Viewer& viewer, EventScript& script, Io& io, std::optional<std::uint64_t> frames)
{
    for (std::uint64_t pass = 0; !frames || pass < *frames; ++pass)
        if (!RunPass(viewer, script, io, frames.has_value()))
            return;
}

} // namespace quorvex
