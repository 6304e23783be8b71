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
};

// Records one pass. On the recording's failure says so on standard error at once, stops recording and,
// when endRunOnFailure, posts the quit message.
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
    void SaveSnapshot(const ClientArea& client) { io.SaveSnapshot(client); }
    std::optional<WindowEvent> Poll() { return io.Poll(); }
};

} // namespace quorvex
