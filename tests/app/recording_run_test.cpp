// The passes of one full turn, whatever the rotation step.
#include "app/recording_run.h"

#include <gtest/gtest.h>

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
