#include "pipeline/team_size.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace quorvex {
namespace {

std::vector<int> SizesOf(int poolSize)
{
    std::vector<int> sizes;
    for (int s = 0; s < TeamSteps(poolSize); ++s)
        sizes.push_back(TeamSizeOf(s, poolSize));
    return sizes;
}

TEST(TeamSize, SizesArePowersOfTwoBelowThePoolAndThePoolItself)
{
    const struct {
        int pool;
        std::vector<int> sizes;
    } cases[] = {
        {1, {1}},
        {2, {1, 2}},
        {3, {1, 2, 3}},
        {15, {1, 2, 4, 8, 15}},
        {16, {1, 2, 4, 8, 16}},
        {17, {1, 2, 4, 8, 16, 17}},
        {256, {1, 2, 4, 8, 16, 32, 64, 128, 256}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SizesOf(c.pool), c.sizes) << "pool of " << c.pool;
}

// Frames of a workload whose time per team size is given; returns the steps the frames took.
std::vector<int> RunFrames(TeamChooser& chooser, int pool, std::uint64_t workload, int frames,
                           const std::vector<float>& secondsPerStep)
{
    std::vector<int> taken;
    for (int f = 0; f < frames; ++f) {
        const int step = ChooseTeamStep(chooser, pool, workload);
        taken.push_back(step);
        RecordTeamTime(chooser, step, secondsPerStep[static_cast<std::size_t>(step)]);
    }
    return taken;
}

TEST(TeamSize, ANewWorkloadWarmsThenTimesEverySizeFromTheWholePoolDownThenKeepsTheFastest)
{
    TeamChooser chooser;
    // pool 15: sizes 1, 2, 4, 8, 15; size 2 is fastest
    const std::vector<float> seconds = {4e-5f, 3e-5f, 5e-5f, 6e-5f, 7e-5f};
    const std::vector<int> taken = RunFrames(chooser, 15, 1, 6 + TEAM_SLOW_PROBE_FRAMES * 2, seconds);
    // the first frame only warms the whole pool and is not timed
    EXPECT_EQ(std::vector<int>(taken.begin(), taken.begin() + 6), (std::vector<int>{4, 4, 3, 2, 1, 0}));
    EXPECT_EQ(chooser.current, 1);
    int probes = 0;
    for (std::size_t f = 6; f < taken.size(); ++f) {
        if (taken[f] != 1) {
            ++probes;
            EXPECT_EQ((f - 1) % TEAM_PROBE_FRAMES, 0u) << "frame " << f;
            EXPECT_TRUE(taken[f] == 0 || taken[f] == 2) << "a probe goes to a neighbour, frame " << f;
        }
    }
    EXPECT_GE(probes, 1);
    EXPECT_EQ(chooser.current, 1);
}

// A million-face frame: 2.5 ms on the whole pool of 15, 24 ms on one thread. The descent times 8 threads
// (1.5 ms slower) and 4 (5 ms slower), and then stops: two threads and one are never timed at the start.
TEST(TeamSize, TheFirstDescentStopsBelowASizeFarSlowerThanTheFastest)
{
    TeamChooser chooser;
    const std::vector<float> seconds = {24e-3f, 14e-3f, 7.5e-3f, 4e-3f, 2.5e-3f};
    const std::vector<int> taken = RunFrames(chooser, 15, 1, TEAM_SWEEP_FRAMES * 2, seconds);
    EXPECT_EQ(std::vector<int>(taken.begin(), taken.begin() + 5), (std::vector<int>{4, 4, 3, 2, 4}));
    // nor later: the probes and the sweeps skip them as well
    EXPECT_EQ(std::count(taken.begin(), taken.end(), 0) + std::count(taken.begin(), taken.end(), 1), 0);
    EXPECT_EQ(chooser.current, 4);
}

TEST(TeamSize, TheChoiceFollowsTheWorkAndRestartsForAnotherWorkload)
{
    TeamChooser chooser;
    // At first one thread is fastest; then the frame grows and the whole pool of 4 pays.
    RunFrames(chooser, 4, 7, 4, {1e-5f, 2e-5f, 3e-5f});
    EXPECT_EQ(chooser.current, 0);
    RunFrames(chooser, 4, 7, TEAM_SLOW_PROBE_FRAMES * 4, {9e-4f, 5e-4f, 3e-4f});
    EXPECT_EQ(chooser.current, 2);
    // Another mode or mesh: every size is timed again, starting with the whole pool.
    EXPECT_EQ(ChooseTeamStep(chooser, 4, 8), 2);
    EXPECT_EQ(chooser.seconds[0], 0.0f);
}

// One thread is fastest, but its one timing was held up; the sizes around the choice are slower, so only
// the sweep over every size finds it again.
TEST(TeamSize, TheSweepFindsAFasterSizeBeyondTheNeighbours)
{
    TeamChooser chooser;
    const std::vector<float> held = {9e-5f, 5e-5f, 4e-5f, 3e-5f, 6e-5f};
    const std::vector<float> truth = {1e-5f, 5e-5f, 4e-5f, 3e-5f, 6e-5f};
    RunFrames(chooser, 15, 1, 6, held);
    ASSERT_EQ(chooser.current, 3);
    // up to the first sweep the probes go only to sizes 4 and 15
    const std::vector<int> before = RunFrames(chooser, 15, 1, TEAM_SWEEP_FRAMES - 6, truth);
    for (int step : before)
        EXPECT_TRUE(step >= 2 && step <= 4) << step;
    EXPECT_EQ(chooser.current, 3);
    RunFrames(chooser, 15, 1, TEAM_SWEEP_FRAMES * 4, truth);
    EXPECT_EQ(chooser.current, 0);
    // once found, the frames take it, but for their probes
    const std::vector<int> settled = RunFrames(chooser, 15, 1, TEAM_PROBE_FRAMES * 4, truth);
    EXPECT_GE(std::count(settled.begin(), settled.end(), 0), TEAM_PROBE_FRAMES * 4 - 4);
}

// A size that would take far longer than the choice, were the work divided evenly, is not swept: on a
// large mesh one thread would stall the view. On a small frame every size is, however slow it was timed.
TEST(TeamSize, TheSweepSkipsSizesFarSlowerThanTheChoice)
{
    TeamChooser chooser;
    // 1 ms on 15 threads: 8 threads would take 1.9 ms, 4 threads 3.75 ms
    const std::vector<float> seconds = {7e-3f, 5e-3f, 2.5e-3f, 2e-3f, 1e-3f};
    const std::vector<int> taken = RunFrames(chooser, 15, 1, TEAM_SWEEP_FRAMES * 8, seconds);
    ASSERT_EQ(chooser.current, 4);
    for (int step : {0, 1, 2})
        EXPECT_EQ(std::count(taken.begin() + 6, taken.end(), step), 0) << step;
    EXPECT_GT(std::count(taken.begin() + 6, taken.end(), 3), 0); // the neighbour

    TeamChooser small;
    // 0.1 ms on 15 threads; one thread's reading spoilt
    const std::vector<float> tiny = {9e-3f, 5e-4f, 3e-4f, 2e-4f, 1e-4f};
    const std::vector<int> smallTaken = RunFrames(small, 15, 1, TEAM_SWEEP_FRAMES * 8, tiny);
    ASSERT_EQ(small.current, 4);
    EXPECT_GT(std::count(smallTaken.begin() + 6, smallTaken.end(), 0), 0);
}

TEST(TeamSize, OneSlowFrameDoesNotMoveTheChoice)
{
    TeamChooser chooser;
    RunFrames(chooser, 2, 1, 3, {1e-5f, 2e-5f});
    ASSERT_EQ(chooser.current, 0);
    RecordTeamTime(chooser, 0, 1.0f); // held up by another process
    EXPECT_EQ(chooser.current, 0);
    EXPECT_LE(chooser.seconds[0], 2e-5f);
}

} // namespace
} // namespace quorvex
