// Feeding a recording from the main loop.
#include "app/recording_run.h"

#include <cstdio>
#include <numeric>

namespace quorvex {

std::uint64_t TurntablePasses(const AppState& state)
{
    constexpr std::int32_t TURN = 256;
    // The mask also folds a negative step into 0..255: -1 becomes 255, which needs the same 256
    // passes.
    const std::int32_t step = state.autoRotationStep & (TURN - 1);
    // A step of 96 shares the divisor 32 with 256, so 256 / 32 = 8 passes turn 768 units, three
    // whole turns.
    return step == 0 ? TURN : TURN / std::gcd(TURN, step);
}

void HoldPacingForRecording(RecordingRun& run, Viewer& viewer, int fps, bool window)
{
    // Saved before the changes below, because RecordPass puts this copy back when a frame fails.
    run.pacingBefore = viewer.pacing;
    viewer.pacing.keepDrawing = true;
    if (window) {
        viewer.pacing.passesPerSecond = fps;
        viewer.pacing.held = true;
    }
}

void RecordPass(RecordingRun& run, Viewer& viewer, const ClientArea& client)
{
    if (run.failed || run.recording == nullptr)
        return;
    std::string error;
    if (!RecordFrame(*run.recording, client.pixels.data(), error)) {
        EndProgress(run.progress, run.passes);
        std::fprintf(stderr, "quorvex: --record: %s\n", error.c_str());
        run.failed = true;
        run.recording.reset();
        viewer.pacing = run.pacingBefore;
        if (run.endRunOnFailure)
            viewer.quitPosted = true;
        return;
    }
    // Counted only once the frame is recorded, so the total passed to EndProgress leaves out a
    // failed one.
    UpdateProgress(run.progress, ++run.passes);
}

bool EndRecordingRun(RecordingRun& run)
{
    // The error was printed and the progress line ended where failed was set, so neither is
    // repeated.
    if (run.failed)
        return false;
    if (run.recording == nullptr)
        return true;
    std::string error;
    const bool written = FinishRecording(*run.recording, error);
    EndProgress(run.progress, run.passes);
    run.recording.reset();
    if (!written) {
        std::fprintf(stderr, "quorvex: --record: %s\n", error.c_str());
        run.failed = true;
    }
    return written;
}

} // namespace quorvex
