// Pacing the passes of a window run and idling while its picture stands still.
#include "app/pass_pacing.h"

#include <algorithm>
#include <cmath>

namespace quorvex {

namespace {

// Without a reading yet (the first passes), Page Up and Page Down start from this rate.
constexpr double UNMEASURED_RATE = 60.0;
// How much of the rate a new pass's reading makes up: a few dozen passes settle it.
constexpr double RATE_WEIGHT = 0.1;

std::chrono::steady_clock::duration PeriodOf(double passesPerSecond)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / passesPerSecond));
}

} // namespace

void NotePassStart(PacingClock& clock, const PassPacing& pacing, SteadyTime now)
{
    if (clock.lastPassStart) {
        const double seconds = std::chrono::duration<double>(now - *clock.lastPassStart).count();
        // A wait for input or in the open dialog says nothing about the rate.
        if (seconds > 0.0 && seconds < 1.0)
            clock.measuredRate = clock.measuredRate == 0.0
                                     ? 1.0 / seconds
                                     : (1.0 - RATE_WEIGHT) * clock.measuredRate + RATE_WEIGHT / seconds;
    }
    clock.lastPassStart = now;
    if (!pacing.passesPerSecond) {
        clock.nextPass.reset();
        return;
    }
    const auto period = PeriodOf(*pacing.passesPerSecond);
    const SteadyTime due = clock.nextPass && now - *clock.nextPass <= period ? *clock.nextPass : now;
    clock.nextPass = due + period;
}

PassWait PlanPassWait(const PassPacing& pacing, const PacingClock& clock, bool still,
                      std::optional<SteadyTime> shownChangesAt)
{
    if (still && !pacing.keepDrawing)
        return {PassWaitKind::ForEvent, shownChangesAt};
    if (pacing.passesPerSecond && clock.nextPass)
        return {PassWaitKind::Until, clock.nextPass};
    return {};
}

double ChangePace(PassPacing& pacing, const PacingClock& clock, double factor)
{
    if (pacing.held && pacing.passesPerSecond)
        return *pacing.passesPerSecond;
    const double measured = clock.measuredRate > 0.0 ? std::round(clock.measuredRate) : UNMEASURED_RATE;
    const double from = pacing.passesPerSecond.value_or(measured);
    pacing.passesPerSecond = std::clamp(from * factor, MIN_PACE, MAX_PACE);
    return *pacing.passesPerSecond;
}

} // namespace quorvex
