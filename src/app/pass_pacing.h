// How a window run times its passes: at the described pause, at a pace, or waiting for input while the
// picture stands still. The one place that decides; headless runs never wait.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace quorvex {

using SteadyTime = std::chrono::steady_clock::time_point;

inline constexpr double MIN_PACE = 1.0; // passes per second
inline constexpr double MAX_PACE = 1000.0;

// What a run asks for. A recording sets its own rate and keepDrawing.
struct PassPacing {
    std::optional<double> passesPerSecond; // MIN_PACE..MAX_PACE; none: the described 2 ms pause
    bool keepDrawing = false;              // draw every pass, even while the picture stands still
    bool held = false;                     // a recording's rate: Page Up and Page Down leave it
};

// What the timing keeps from pass to pass.
struct PacingClock {
    std::optional<SteadyTime> nextPass;      // when the next paced pass is due
    std::optional<SteadyTime> lastPassStart; // when the last pass started
    double measuredRate = 0.0;               // passes per second lately, 0 before two passes were timed
};

enum class PassWaitKind : std::uint8_t {
    Pause,    // the described 2 ms
    Until,    // until the next paced pass is due
    ForEvent, // until a message waits (or until, when given); no drag is on, so moves do not count
};

struct PassWait {
    PassWaitKind kind = PassWaitKind::Pause;
    std::optional<SteadyTime> until;
};

// At the start of every pass: times the passes and, when paced, sets when the next one is due (from
// this one's due time, or from now when the pass started more than one period late, so that a slow
// pass or a wait is not made up for by a burst).
void NotePassStart(PacingClock& clock, const PassPacing& pacing, SteadyTime now);

// The wait between showing a pass and taking its message. still: the next pass would draw exactly
// the picture shown (see StillPicture), unless a message comes; the loop then waits for one, up to
// shownChangesAt, when the window's own picture changes without a new frame.
PassWait PlanPassWait(const PassPacing& pacing, const PacingClock& clock, bool still,
                      std::optional<SteadyTime> shownChangesAt);

// Page Up (factor 2) and Page Down (0.5): the pace from the current one or, unpaced, from the rate
// measured, bounded to MIN_PACE..MAX_PACE; a held pace stays. Returns the new pace.
double ChangePace(PassPacing& pacing, const PacingClock& clock, double factor);

} // namespace quorvex
