// A viewer started in-process and driven by event scripts through the main loop, without a window.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_loop.h"

namespace quorvex::test {

struct Session {
    std::unique_ptr<Viewer> viewer = CreateViewer();

    explicit Session(SceneKind scene = SceneEmblem, RenderMode mode = ModeNodes, std::uint16_t seed = 1)
    {
        StartSettings settings;
        settings.scene = scene;
        settings.mode = mode;
        settings.seed = seed;
        StartUp(*viewer, settings);
    }

    // With a model file, read as the program reads a MODEL argument, when one is named.
    explicit Session(const StartSettings& settings, const std::string& modelPath = "")
    {
        viewer->import.helperPath = QUORVEX_IMPORT_BINARY;
        if (!modelPath.empty()) {
            const FileReadResult read = ReadModelFile(modelPath, viewer->import, viewer->file);
            EXPECT_TRUE(read.ok) << modelPath << ": " << read.reason;
        }
        StartUp(*viewer, settings);
    }

    // Runs the script's messages, one per pass, and stops after the given number of passes.
    void Script(const char* text, std::uint64_t passes)
    {
        EventScript script;
        const ScriptParseResult parsed = ParseEventScript(text, script);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        HeadlessIo io;
        RunMainLoop(*viewer, script, io, passes);
    }

    AppState& state() { return viewer->state; }
};

} // namespace quorvex::test
