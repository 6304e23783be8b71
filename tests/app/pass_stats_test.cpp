// The --stats figures: quantiles between ranks, and the lines a script reads.
#include "app/pass_stats.h"

#include <gtest/gtest.h>

namespace quorvex {
namespace {

TEST(PassStats, QuantilesInterpolateBetweenTheNearestRanks)
{
    struct Case {
        const char* name;
        std::vector<double> samples;
        double median, p90;
    };
    // Sorted 1 2 3: p90 sits at rank 0.9 * 2 = 1.8, so 2 + 0.8 * (3 - 2). Sorted 1 2 3 4: the median at
    // rank 1.5 is 2.5, p90 at rank 2.7 is 3.7.
    const Case cases[] = {
        {"none", {}, 0.0, 0.0},
        {"one", {0.25}, 0.25, 0.25},
        {"odd count, unsorted", {3, 1, 2}, 2.0, 2.8},
        {"even count", {4, 1, 3, 2}, 2.5, 3.7},
        {"equal values", {5, 5, 5, 5, 5}, 5.0, 5.0},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(Quantile(c.samples, 0.5), c.median);
        EXPECT_DOUBLE_EQ(Quantile(c.samples, 0.9), c.p90);
    }
}

TEST(PassStats, OneLinePerMeasureInMillisecondsWithThreeDecimals)
{
    PassStats stats;
    stats.renderFrame = {0.2144, 0.2, 0.25, 0.1}; // median 0.2072, p90 0.23932
    stats.pass = {1.0, 3.0, 2.0, 10.0};           // median 2.5, p90 7.9
    EXPECT_EQ(PassStatsText(stats, 7), "passes: 4\n"
                                       "threads: 7\n"
                                       "RenderFrame: median 0.207 ms, p90 0.239 ms\n"
                                       "pass: median 2.500 ms, p90 7.900 ms\n");
}

} // namespace
} // namespace quorvex
