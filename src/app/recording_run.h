// A recording in the main loop: every pass's client area recorded, the progress line, --turntable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "app/main_loop.h"
#include "record/progress_line.h"
#include "record/recording.h"

namespace quorvex {

// The passes of exactly one full turn about the rotation axis at the current step: 256 at step 1,
// 256 / step for a step that divides 256, and in general the fewest whole turns (a step of 0 turns
// nothing, so the loop is one turn's length).
std::uint64_t TurntablePasses(const AppState& state);

struct RecordingRun {
    std::unique_ptr<Recording> recording;
    ProgressLine progress;
    std::uint64_t passes = 0;
    bool failed = false;
    bool endRunOnFailure = false; // headless: nothing is left to show once the recording failed
    PassPacing pacingBefore;      // the viewer's own, given back when the recording fails
};

// While the recording runs every pass is drawn and recorded, a still one too, and a window's passes
// are paced at the recording's rate, which Page Up and Page Down leave, so that the recording plays
// at the speed it was seen.
void HoldPacingForRecording(RecordingRun& run, Viewer& viewer, int fps, bool window);

// Records one pass. On the recording's failure says so on standard error at once, stops recording,
// gives the viewer its own pacing back and, when endRunOnFailure, posts the quit message.
void RecordPass(RecordingRun& run, Viewer& viewer, const ClientArea& client);

// Ends the progress line, waits for the encoder and puts the file in its place. False when the
// recording failed, now or before; what failed is said on standard error.
bool EndRecordingRun(RecordingRun& run);

// Wraps the loop's window side: every pass shown is recorded too, as the client area a screenshot
// saves (what the window shows on top of it is not recorded).
template <LoopIo Io> struct RecordingIo {
    Io& io;
    Viewer& viewer;
    RecordingRun& run;
    void Show(const ClientArea& shown)
    {
        io.Show(shown);
        RecordPass(run, viewer, viewer.client);
    }
    void Wait(const PassWait& wait) { io.Wait(wait); }
    void ChooseModel(Viewer& chooser) { io.ChooseModel(chooser); }
    void OpenModel(Viewer& opener) { io.OpenModel(opener); }
    void OpenDropped(Viewer& opener, const std::vector<std::string>& paths) { io.OpenDropped(opener, paths); }
    void SaveSnapshot(const ClientArea& client) { io.SaveSnapshot(client); }
    std::optional<WindowEvent> Poll() { return io.Poll(); }
};

} // namespace quorvex
