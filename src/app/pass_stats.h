// The timings --stats reports at exit: RenderFrame and the whole pass of the main loop.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace quorvex {

// Milliseconds per pass, in the order of the passes. Every pass adds one sample to each.
struct PassStats {
    std::vector<double> renderFrame;
    std::vector<double> pass;
};

inline double MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The q-quantile (0..1) of the samples, interpolated linearly between the two nearest ranks (the median of
// an even count is the mean of the middle two); 0 without samples. Sorts the samples.
double Quantile(std::vector<double>& samples, double q);

// One line per measure: the passes, the threads, then median and 90th percentile of RenderFrame and of the
// whole pass, as "RenderFrame: median 0.214 ms, p90 0.251 ms".
std::string PassStatsText(PassStats& stats, int threads);

} // namespace quorvex
