// The passes of one full turn, whatever the rotation step; the pacing a recording holds.
#include "app/recording_run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../test_files.h"
#include "platform/png_file.h"
#include "session.h"

using namespace quorvex;

TEST(RecordingRun, TurntableIsTheFewestPassesThatTurnWholly)
{
    const struct {
        std::int32_t step;
        std::uint64_t passes;
    } cases[] = {{1, 256}, {2, 128}, {64, 4}, {3, 256}, {6, 128}, {255, 256}, {0, 256}, {256, 256}};
    for (const auto& c : cases) {
        AppState state;
        state.autoRotationStep = c.step;
        EXPECT_EQ(TurntablePasses(state), c.passes) << "step " << c.step;
    }
}

// While a window recording runs its rate holds against Page Up; once it fails, the viewer's own pacing
// comes back (here: the folder of its PNG files removed under it).
TEST(RecordingRun, AFailedRecordingGivesTheViewerItsPacingBack)
{
    test::Session session(SceneEmblem, ModeFlat);
    Viewer& viewer = *session.viewer;
    viewer.pacing.passesPerSecond = 30.0;
    const test::TempFolder scratch;
    const std::filesystem::path folder = scratch.path / "frames";
    std::filesystem::create_directories(folder);
    RecordSettings settings;
    std::string error;
    ASSERT_TRUE(ParseRecordName((folder / "pass-%d.png").string(), settings.name, error)) << error;
    settings.width = CLIENT_WIDTH;
    settings.height = CLIENT_HEIGHT;
    settings.encodePng = EncodePng;
    RecordingRun run;
    run.recording = StartRecording(settings, error);
    ASSERT_NE(run.recording, nullptr) << error;
    HoldPacingForRecording(run, viewer, 10, true);

    EventScript script;
    ASSERT_TRUE(ParseEventScript("key PageUp\n", script).ok);
    HeadlessIo io;
    RecordingIo<HeadlessIo> recordingIo{io, viewer, run};
    RunMainLoop(viewer, script, recordingIo, 3);
    EXPECT_EQ(viewer.pacing.passesPerSecond, 10.0) << "Page Up leaves the recording's rate";
    EXPECT_TRUE(viewer.pacing.keepDrawing);

    std::filesystem::remove_all(folder);
    for (int pass = 0; pass < 1000 && !run.failed; ++pass)
        RecordPass(run, viewer, viewer.client);
    ASSERT_TRUE(run.failed);
    EXPECT_EQ(viewer.pacing.passesPerSecond, 30.0);
    EXPECT_FALSE(viewer.pacing.held);
    EXPECT_FALSE(viewer.pacing.keepDrawing);
    EXPECT_FALSE(EndRecordingRun(run));
}
