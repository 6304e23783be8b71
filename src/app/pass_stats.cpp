// Quantiles of the pass timings and the --stats text.
#include "app/pass_stats.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace quorvex {

double Quantile(std::vector<double>& samples, double q)
{
    // Returning here also keeps size() - 1 below from wrapping round to a huge unsigned value.
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    // A fractional rank: for the sorted samples 1, 2, 3, 10 and q = 0.9 it is 2.7, so the result
    // lies 0.7 of the way from 3 to 10, at 7.9.
    const double position = q * static_cast<double>(samples.size() - 1);
    const std::size_t below = static_cast<std::size_t>(std::floor(position));
    // With q = 1 or a single sample, below is already the last index; the bound keeps above inside
    // the vector.
    const std::size_t above = std::min(below + 1, samples.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return samples[below] + (samples[above] - samples[below]) * fraction;
}

namespace {

// Three decimals, whatever the locale.
std::string Milliseconds(double ms)
{
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, ms, std::chars_format::fixed, 3);
    // to_chars reports a value too long for the buffer through ec, and the text is then a question
    // mark.
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

std::string MeasureLine(const char* name, std::vector<double>& samples)
{
    // Quantile sorts in place, so the samples lose their pass order here.
    const std::string median = Milliseconds(Quantile(samples, 0.5));
    const std::string p90 = Milliseconds(Quantile(samples, 0.9));
    return std::string(name) + ": median " + median + " ms, p90 " + p90 + " ms\n";
}

} // namespace

std::string PassStatsText(PassStats& stats, int threads)
{
    std::string text = "passes: " + std::to_string(stats.pass.size()) + "\n";
    text += "threads: " + std::to_string(threads) + "\n";
    text += MeasureLine("RenderFrame", stats.renderFrame);
    text += MeasureLine("pass", stats.pass);
    return text;
}

} // namespace quorvex
