// Histograms of the pass timings, their quantiles and the --stats text.
#include "app/pass_stats.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>

namespace quorvex {

void AddSample(TimeHistogram& histogram, double ms)
{
    // The last bin is 16384 * 4096 - 1 = 67108863 us; clamping to it keeps the page index below
    // PAGES.
    constexpr double LAST = double{TimeHistogram::PAGES} * TimeHistogram::PAGE_MICROSECONDS - 1;
    // NaN, which no clock gives, counts as 0 like a negative time.
    const double us = std::nearbyint(std::clamp(std::isnan(ms) ? 0.0 : ms * 1000.0, 0.0, LAST));
    const auto at = static_cast<std::uint32_t>(us);
    // A reference, so that a page allocated below stays in the histogram. A time of 5 ms is 5000
    // us: page 1, slot 904.
    std::unique_ptr<std::uint64_t[]>& page = histogram.pages[at / TimeHistogram::PAGE_MICROSECONDS];
    // The trailing parentheses zero the new counts, which the increment below relies on.
    if (page == nullptr)
        page.reset(new (std::nothrow) std::uint64_t[TimeHistogram::PAGE_MICROSECONDS]());
    if (page == nullptr) {
        // A dropped sample stays out of count, so the ranks Quantile works out match what the
        // pages hold.
        ++histogram.dropped;
        return;
    }
    ++page[at % TimeHistogram::PAGE_MICROSECONDS];
    ++histogram.count;
}

namespace {

// The microseconds of the samples at ranks below <= above (0-based, below the count), in one walk up the
// counts.
void MicrosecondsAtRanks(const TimeHistogram& histogram, std::uint64_t below, std::uint64_t above,
                         double& atBelow, double& atAbove)
{
    std::uint64_t seen = 0; // samples in the bins before this one
    for (std::uint32_t p = 0; p < TimeHistogram::PAGES; ++p) {
        const std::uint64_t* page = histogram.pages[p].get();
        for (std::uint32_t i = 0; page != nullptr && i < TimeHistogram::PAGE_MICROSECONDS; ++i) {
            const double us = static_cast<double>(p) * TimeHistogram::PAGE_MICROSECONDS + i;
            seen += page[i];
            // True for one bin only, the one whose samples include rank below; an empty bin adds
            // nothing to seen and cannot match.
            if (seen > below && seen - page[i] <= below)
                atBelow = us;
            // Since above is never less than below, atBelow is already set when the walk stops
            // here.
            if (seen > above) {
                atAbove = us;
                return;
            }
        }
    }
}

} // namespace

double Quantile(const TimeHistogram& histogram, double q)
{
    // Also keeps count - 1 from wrapping round below.
    if (histogram.count == 0)
        return 0.0;
    // With four samples and q = 0.5 the position is 1.5: ranks 1 and 2, fraction 0.5, so the mean
    // of the middle two.
    const double position = q * static_cast<double>(histogram.count - 1);
    const auto below = static_cast<std::uint64_t>(std::floor(position));
    // At the last rank (q = 1, or a single sample) there is no next one, so both ranks are the
    // same.
    const std::uint64_t above = std::min(below + 1, histogram.count - 1);
    double atBelow = 0.0, atAbove = 0.0;
    MicrosecondsAtRanks(histogram, below, above, atBelow, atAbove);
    const double fraction = position - static_cast<double>(below);
    return (atBelow + (atAbove - atBelow) * fraction) / 1000.0;
}

namespace {

// Three decimals, whatever the locale.
std::string Milliseconds(double ms)
{
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, ms, std::chars_format::fixed, 3);
    return ec == std::errc() ? std::string(text, end) : std::string("?");
}

std::string MeasureLine(const char* name, const TimeHistogram& samples)
{
    const std::string median = Milliseconds(Quantile(samples, 0.5));
    const std::string p90 = Milliseconds(Quantile(samples, 0.9));
    return std::string(name) + ": median " + median + " ms, p90 " + p90 + " ms\n";
}

} // namespace

std::string PassStatsText(const PassStats& stats, int threads)
{
    // Dropped samples were passes too, so they count here although the quantiles leave them out.
    std::string text = "passes: " + std::to_string(stats.pass.count + stats.pass.dropped) + "\n";
    text += "threads: " + std::to_string(threads) + "\n";
    text += MeasureLine("RenderFrame", stats.renderFrame);
    text += MeasureLine("pass", stats.pass);
    return text;
}

} // namespace quorvex
