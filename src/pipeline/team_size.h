// How many of the pool's threads a frame takes. The pixels never depend on it, only the time does, so it
// is chosen by the frames' own wall times: a small frame can lose more to handing work over, and to its
// rows travelling between caches, than its shares save, and no count of work predicts where that starts.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace quorvex {

// Team sizes 1, 2, 4, ... and the whole pool: at most 256 threads.
inline constexpr int TEAM_STEPS = 10;
// Every this many frames one frame tries a neighbouring size, so the choice follows the work as it changes;
// a neighbour already timed as clearly slower only every TEAM_SLOW_PROBE_FRAMES, since a probe that wakes
// sleeping workers costs more than a small frame.
inline constexpr int TEAM_PROBE_FRAMES = 16;
inline constexpr int TEAM_SLOW_PROBE_FRAMES = 64;

struct TeamChooser {
    std::array<float, TEAM_STEPS> seconds{}; // smoothed frame time per size; 0: not timed yet
    int current = -1;                        // the size frames take; -1: nothing chosen yet
    int frames = 0;
    std::uint64_t workload = 0; // what the times belong to: mode and mesh
};

// The number of sizes a pool of `poolSize` threads offers: 1, 2, 4, ... below it, and itself.
constexpr int TeamSteps(int poolSize)
{
    int steps = 1;
    while (steps < TEAM_STEPS && (1 << (steps - 1)) < poolSize)
        ++steps;
    return steps;
}

constexpr int TeamSizeOf(int step, int poolSize)
{
    return step + 1 >= TeamSteps(poolSize) ? poolSize : 1 << step;
}

// The size step of the next frame. A new workload's first frame wakes the workers and fills the caches on
// the whole pool, untimed; then every size is timed once, from the whole pool down, and the fastest taken.
inline int ChooseTeamStep(TeamChooser& chooser, int poolSize, std::uint64_t workload)
{
    const int steps = TeamSteps(poolSize);
    if (chooser.current < 0 || chooser.current >= steps || workload != chooser.workload)
        chooser = TeamChooser{.current = steps - 1, .workload = workload};
    const int frame = chooser.frames++ - 1;
    if (frame < 0)
        return steps - 1;
    if (frame < steps)
        return steps - 1 - frame;
    if (frame % TEAM_PROBE_FRAMES != 0)
        return chooser.current;
    // Probes go below and above in turn; at an end, the one neighbour there is.
    const bool below = (frame / TEAM_PROBE_FRAMES) % 2 == 1;
    int probe = chooser.current + (below ? -1 : 1);
    if (probe < 0 || probe >= steps)
        probe = chooser.current + (below ? 1 : -1);
    if (probe < 0 || probe >= steps)
        return chooser.current;
    const bool slower = chooser.seconds[probe] > 1.25f * chooser.seconds[chooser.current];
    return slower && frame % TEAM_SLOW_PROBE_FRAMES != 0 ? chooser.current : probe;
}

// Keeps the time a frame of size `step` took, and moves the choice to the fastest size timed.
inline void RecordTeamTime(TeamChooser& chooser, int step, float seconds)
{
    if (step < 0 || step >= TEAM_STEPS || !(seconds >= 0.0f) || chooser.frames <= 1)
        return; // the warming frame
    // Smoothed, with a frame that another process held up counted as at most twice the time kept, so that
    // one such frame does not move the choice.
    float& kept = chooser.seconds[step];
    kept = kept > 0.0f ? 0.75f * kept + 0.25f * std::min(seconds, 2.0f * kept) : seconds;
    int best = chooser.current >= 0 ? chooser.current : step;
    for (int s = 0; s < TEAM_STEPS; ++s)
        if (chooser.seconds[s] > 0.0f && chooser.seconds[s] < chooser.seconds[best])
            best = s;
    chooser.current = best;
}

} // namespace quorvex
