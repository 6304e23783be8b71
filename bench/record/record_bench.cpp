// Headless turntables of the emblem recorded whole: 256 passes drawn, queued, encoded and written.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/recording_run.h"
#include "pipeline/worker_pool.h"
#include "platform/captions.h"
#include "platform/png_file.h"

namespace quorvex {
namespace {

// extension nullptr: the same passes unrecorded, the measure the recordings' costs are set against.
void RecordTurntable(benchmark::State& state, const char* extension, bool lossless)
{
    // The viewer is built, captioned and started once, outside the timed loop, so start-up cost
    // stays out of the result.
    auto viewer = CreateViewer();
    std::string warning;
    RenderCaptions(viewer->captions, warning);
    StartSettings start;
    start.scene = SceneEmblem;
    start.seed = 1;
    start.threads = std::min(UsableCoreCount(), MAX_THREADS);
    StartUp(*viewer, start);
    // The process id keeps two benchmark processes from writing the same file. The unrecorded case
    // borrows .webp only to have a complete name to parse; StartRecording is not called for it.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("quorvex-bench-" + std::to_string(::getpid()) + "-turntable" + (extension ? extension : ".webp"));
    RecordSettings settings;
    std::string reason;
    ParseRecordName(path.string(), settings.name, reason);
    settings.width = CLIENT_WIDTH;
    settings.height = CLIENT_HEIGHT;
    settings.lossless = lossless;
    settings.encodePng = EncodePng;
    settings.modulePath = QUORVEX_ENCODER_MODULE;
    for (auto _ : state) {
        // Each turn starts from angle 0, so every iteration draws the same views.
        viewer->state.rotationY = 0;
        RecordingRun run;
        std::string error;
        if (extension != nullptr)
            run.recording = StartRecording(settings, error);
        // A null recording is an error only when one was asked for; the unrecorded case goes on
        // with run.recording left null.
        if (extension != nullptr && run.recording == nullptr) {
            state.SkipWithError(error.c_str());
            return;
        }
        HeadlessIo io;
        RecordingIo<HeadlessIo> recordingIo{io, *viewer, run};
        EventScript script;
        RunMainLoop(*viewer, script, recordingIo, TurntablePasses(viewer->state));
        if (!EndRecordingRun(run)) {
            state.SkipWithError("the recording failed");
            return;
        }
    }
    // Without a recording there is no output to measure, and this overload of file_size throws
    // when the file does not exist.
    if (extension == nullptr)
        return;
    // The size in millions of bytes, so 2,500,000 bytes show as 2.5. It has to be read before the
    // file is removed.
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}

// One turn per repetition: scripts/bench repeats them and reports the medians.
BENCHMARK_CAPTURE(RecordTurntable, Unrecorded, nullptr, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(RecordTurntable, Mp4, ".mp4", false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(RecordTurntable, WebPLossy, ".webp", false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Differs from the lossy WebP case in the last argument alone, so the two can be compared
// directly.
BENCHMARK_CAPTURE(RecordTurntable, WebPLossless, ".webp", true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace quorvex
