// The --stats figures: quantiles between ranks, their agreement with the exact times, the memory they
// keep, and the lines a script reads.
#include "app/pass_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace quorvex {
namespace {

TimeHistogram HistogramOf(const std::vector<double>& ms)
{
    TimeHistogram h;
    for (double t : ms)
        AddSample(h, t);
    return h;
}

// The quantile of the exact times, as a list of every sample gives it.
double ExactQuantile(std::vector<double> samples, double q)
{
    std::sort(samples.begin(), samples.end());
    const double position = q * static_cast<double>(samples.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, samples.size() - 1);
    return samples[below] + (samples[above] - samples[below]) * (position - static_cast<double>(below));
}

std::size_t PagesInUse(const TimeHistogram& h)
{
    return static_cast<std::size_t>(
        std::count_if(h.pages.begin(), h.pages.end(), [](const auto& p) { return p != nullptr; }));
}

TEST(PassStats, QuantilesInterpolateBetweenTheNearestRanks)
{
    struct Case {
        const char* name;
        std::vector<double> samples;
        double median, p90;
    };
    // Sorted 1 2 3: p90 sits at rank 0.9 * 2 = 1.8, so 2 + 0.8 * (3 - 2). Sorted 1 2 3 4: the median at
    // rank 1.5 is 2.5, p90 at rank 2.7 is 3.7. Times far apart sit on pages far apart: sorted 0.001 20 20.001
    // 9000 give the median 20.0005 and p90 20.001 + 0.7 * (9000 - 20.001).
    const Case cases[] = {
        {"none", {}, 0.0, 0.0},
        {"one", {0.25}, 0.25, 0.25},
        {"odd count, unsorted", {3, 1, 2}, 2.0, 2.8},
        {"even count", {4, 1, 3, 2}, 2.5, 3.7},
        {"equal values", {5, 5, 5, 5, 5}, 5.0, 5.0},
        {"pages apart", {0.001, 9000, 20, 20.001}, 20.0005, 6306.0003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimeHistogram h = HistogramOf(c.samples);
        EXPECT_DOUBLE_EQ(Quantile(h, 0.5), c.median);
        EXPECT_DOUBLE_EQ(Quantile(h, 0.9), c.p90);
    }
}

// Rounding each time to the microsecond moves every order statistic, and so every interpolated quantile,
// by at most half a microsecond: the printed three decimals agree with those of the exact times but for
// a value within that of a rounding boundary.
TEST(PassStats, QuantilesStayWithinHalfAMicrosecondOfTheExactTimes)
{
    std::mt19937 rng(3);
    std::lognormal_distribution<double> frame(-1.0, 0.6); // around 0.37 ms, a long tail
    std::uniform_real_distribution<double> any(0.0, 70'000.0);
    for (const int count : {1, 2, 7, 1000, 20001}) {
        SCOPED_TRACE(count);
        std::vector<double> samples;
        for (int i = 0; i < count; ++i)
            samples.push_back(i % 97 == 5 ? any(rng) : frame(rng));
        const TimeHistogram h = HistogramOf(samples);
        for (double& t : samples)
            t = std::min(t, (TimeHistogram::PAGES * double{TimeHistogram::PAGE_MICROSECONDS} - 1) / 1000);
        for (const double q : {0.0, 0.5, 0.9, 1.0})
            EXPECT_NEAR(Quantile(h, q), ExactQuantile(samples, q), 0.0005 + 1e-9) << "q " << q;
    }
}

// A long run of similar passes keeps the memory of a short one; times past the last page count there.
TEST(PassStats, MemoryFollowsTheSpreadOfTheTimesNotTheirNumber)
{
    TimeHistogram h;
    for (int i = 0; i < 3'000'000; ++i)
        AddSample(h, 0.2 + (i % 1000) * 1e-4); // 0.2 .. 0.2999 ms
    EXPECT_EQ(h.count, 3'000'000u);
    EXPECT_EQ(PagesInUse(h), 1u);
    EXPECT_NEAR(Quantile(h, 0.5), 0.25, 0.0005);
    AddSample(h, 1e9);
    AddSample(h, -1.0);
    EXPECT_EQ(PagesInUse(h), 2u);
    EXPECT_DOUBLE_EQ(Quantile(h, 1.0),
                     (TimeHistogram::PAGES * double{TimeHistogram::PAGE_MICROSECONDS} - 1) / 1000);
    EXPECT_DOUBLE_EQ(Quantile(h, 0.0), 0.0);
}

TEST(PassStats, OneLinePerMeasureInMillisecondsWithThreeDecimals)
{
    PassStats stats;
    stats.renderFrame = HistogramOf({0.2144, 0.2, 0.25, 0.1}); // median 0.2070, p90 0.2392 (from 0.214)
    stats.pass = HistogramOf({1.0, 3.0, 2.0, 10.0});           // median 2.5, p90 7.9
    EXPECT_EQ(PassStatsText(stats, 7), "passes: 4\n"
                                       "threads: 7\n"
                                       "RenderFrame: median 0.207 ms, p90 0.239 ms\n"
                                       "pass: median 2.500 ms, p90 7.900 ms\n");
}

} // namespace
} // namespace quorvex
