// The timings --stats reports at exit: RenderFrame and the whole pass of the main loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quorvex {

// Times at 1 us resolution: a count per microsecond, in pages of PAGE_MICROSECONDS that are allocated when a
// time first falls in them. Its memory follows the spread of the times, never the number of samples: a
// run of any length at about the same frame time keeps one or two pages of 32 KiB.
struct TimeHistogram {
    static constexpr std::uint32_t PAGE_MICROSECONDS = 4096;
    static constexpr std::uint32_t PAGES =
        16384; // up to 67.1 s; a longer time counts as the last microsecond
    std::vector<std::unique_ptr<std::uint64_t[]>> pages =
        std::vector<std::unique_ptr<std::uint64_t[]>>(PAGES);
    std::uint64_t count = 0;   // samples counted
    std::uint64_t dropped = 0; // samples whose page could not be allocated
};

// Milliseconds per pass; every pass adds one sample to each.
struct PassStats {
    TimeHistogram renderFrame;
    TimeHistogram pass;
};

inline double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Counts a time of ms milliseconds, rounded to the nearest microsecond. Allocates only a page the
// histogram has not used before, and without throwing: a page it cannot have drops the sample.
void AddSample(TimeHistogram& histogram, double ms);

// The q-quantile (0..1) of the counted times in milliseconds, interpolated linearly between the two nearest
// ranks (the median of an even count is the mean of the middle two); 0 without samples. Each sample is its
// time rounded to the microsecond, so the result is within 0.5 us of that of the exact times.
double Quantile(const TimeHistogram& histogram, double q);

// One line per measure: the passes, the threads, then median and 90th percentile of RenderFrame and of the
// whole pass, as "RenderFrame: median 0.214 ms, p90 0.251 ms".
std::string PassStatsText(const PassStats& stats, int threads);

} // namespace quorvex
