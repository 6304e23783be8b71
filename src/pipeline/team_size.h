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
// Every this many frames the probe goes to each other size in turn, timed afresh: the times need not fall
// and rise once across the sizes (one thread can beat two to eight, which wake workers, and lose to the
// whole pool), and a size timed slow once, beyond both neighbours of the choice, would not be tried again.
// Not a size whose frames would take over TEAM_SWEEP_LIMIT seconds longer than the choice's if the work
// divided evenly among the threads: one thread drawing a frame meant for fifteen would stall the view
// each time. Judged from the sizes, not from a kept reading, which one held-up frame may have spoilt.
inline constexpr int TEAM_SWEEP_FRAMES = 256;
inline constexpr float TEAM_SWEEP_LIMIT = 0.002f;

struct TeamChooser {
    std::array<float, TEAM_STEPS> seconds{}; // smoothed frame time per size; 0: not timed yet
    int current = -1;                        // the size frames take; -1: nothing chosen yet
    int frames = 0;
    int sweep = -1;             // a size probed by the sweep: its next time replaces the kept one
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
// The descent stops at a size that took over TEAM_SWEEP_LIMIT seconds longer than the fastest so far: the
// halvings below it leave each thread twice the work, and on a large mesh they would stall the view for
// tens of milliseconds, while on a frame that small sizes can win no size is that much slower.
inline int ChooseTeamStep(TeamChooser& chooser, int poolSize, std::uint64_t workload)
{
    const int steps = TeamSteps(poolSize);
    if (chooser.current < 0 || chooser.current >= steps || workload != chooser.workload)
        chooser = TeamChooser{.current = steps - 1, .workload = workload};
    const int frame = chooser.frames++ - 1;
    if (frame < 0)
        return steps - 1;
    if (frame < steps) {
        const int last = steps - frame; // the size the frame before took
        if (frame == 0 || chooser.seconds[last] <= chooser.seconds[chooser.current] + TEAM_SWEEP_LIMIT)
            return steps - 1 - frame;
        chooser.frames = steps + 1; // the next frame is the first after the descent
        return chooser.current;
    }
    if (frame % TEAM_PROBE_FRAMES != 0)
        return chooser.current;
    if (frame % TEAM_SWEEP_FRAMES == 0 && steps > 2) {
        // one of the sizes other than the current, in turn
        const int turn = (frame / TEAM_SWEEP_FRAMES) % (steps - 1);
        const int size = turn < chooser.current ? turn : turn + 1;
        const float now = chooser.seconds[chooser.current];
        const float even = now * static_cast<float>(TeamSizeOf(chooser.current, poolSize)) /
                           static_cast<float>(TeamSizeOf(size, poolSize));
        if (even > now + TEAM_SWEEP_LIMIT)
            return chooser.current;
        chooser.sweep = size;
        return size;
    }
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
    if (step == chooser.sweep)
        kept = seconds; // not smoothed with a reading that may be long out of date
    else
        kept = kept > 0.0f ? 0.75f * kept + 0.25f * std::min(seconds, 2.0f * kept) : seconds;
    chooser.sweep = -1;
    int best = chooser.current >= 0 ? chooser.current : step;
    for (int s = 0; s < TEAM_STEPS; ++s)
        if (chooser.seconds[s] > 0.0f && chooser.seconds[s] < chooser.seconds[best])
            best = s;
    chooser.current = best;
}

} // namespace quorvex
