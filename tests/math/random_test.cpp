// Tests of the 16-bit add-and-rotate generator.
#include "math/random.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace quorvex {
namespace {

// Each state feeds the next, so one wrong step spoils the rest of the list. Second step: 0x1249 +
// 0x9248 = 0xA491, whose low bits 001 wrap round to the top: 0x1492 | 0x2000 = 0x3492.
TEST(Random, StateAddsAndRotatesRightByThree)
{
    // 0 + 0x9248 = 0x9248, rotated right by 3 = 0x1249; and so on.
    RandomGenerator random;
    const std::uint16_t expected[] = {0x1249, 0x3492, 0x58DB, 0x7D64};
    for (std::uint16_t state : expected) {
        RandomInRange(random, 0, 400);
        EXPECT_EQ(random.state, state);
    }
}

TEST(Random, ResultIsTheHighHalfOfRangeTimesState)
{
    struct Case {
        const char* name;
        std::int16_t low, high;
        std::vector<std::int32_t> expected;
    };
    const std::vector<Case> cases = {
        {"0 to 400", 0, 400, {28, 82, 138, 195}},
        {"0 to 800", 0, 800, {57, 164, 277}},
        // (200 * 0x1249) >> 16 = 14, added to the low end.
        {"negative low end", -100, 100, {-86}},
        // The range 65535 does not fit 16 signed bits: (65535 * 0x1249) >> 16 = 0x1248.
        {"whole 16-bit range", -32768, 32767, {-32768 + 0x1248}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh generator restarts from state 0, so the second value of a case uses the second
        // state above: (400 * 0x3492) >> 16 = 82.
        RandomGenerator random;
        for (std::int32_t value : c.expected)
            EXPECT_EQ(RandomInRange(random, c.low, c.high), value);
    }
}

// Adding and rotating maps the 65536 states one to one, so the loop meets every state after the
// step as well, and both ends must be reached. For the whole range the top is (65535 * 65535) >>
// 16 = 65534, hence 32766; that product no longer fits 32 signed bits.
TEST(Random, StaysInLowToHighMinusOneForEveryState)
{
    struct Case {
        const char* name;
        std::int16_t low, high;
    };
    const Case cases[] = {
        {"220 to 255", 220, 255}, {"0 to 255", 0, 255},           {"-100 to 100", -100, 100},
        {"one value", 7, 8},      {"whole range", -32768, 32767},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start just outside the allowed values, so only real results can make the checks
        // below pass.
        std::int32_t lowest = c.high, highest = c.low - 1;
        for (std::uint32_t s = 0; s < 65536; ++s) {
            RandomGenerator random{static_cast<std::uint16_t>(s)};
            const std::int32_t v = RandomInRange(random, c.low, c.high);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        EXPECT_EQ(lowest, c.low);
        EXPECT_EQ(highest, c.high - 1);
    }
}

TEST(Random, EveryCallAdvancesTheStateOnceWhateverTheRange)
{
    RandomGenerator a{0x5A5A}, b{0x5A5A};
    const std::int16_t ranges[][2] = {{0, 400}, {5, 5}, {-32768, 32767}, {100, 101}};
    for (const auto& range : ranges) {
        RandomInRange(a, range[0], range[1]);
        RandomInRange(b, 0, 1);
        EXPECT_EQ(a.state, b.state);
    }
    // With low equal to high the product is 0 whatever the state, which leaves the low end.
    RandomGenerator empty{0x1234};
    EXPECT_EQ(RandomInRange(empty, 5, 5), 5);
}

} // namespace
} // namespace quorvex
