// Tests of the division through doubles: it must equal the processor's truncating integer division.
#include "math/exact_division.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "math/random.h"

namespace quorvex {
namespace {

constexpr std::int32_t MIN = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t MAX = std::numeric_limits<std::int32_t>::max();

// Dividends where a truncation goes wrong first: the multiples of d and their neighbours, the ends of
// the range, and values of every size.
std::vector<std::int32_t> DividendsFor(std::int32_t d, RandomGenerator& random)
{
    std::vector<std::int32_t> a = {0, 1, -1, MAX, MIN, MIN + 1, MAX - 1};
    const std::int64_t magnitude = d < 0 ? -static_cast<std::int64_t>(d) : d;
    for (std::int64_t k : {std::int64_t{1}, std::int64_t{2}, std::int64_t{3}, std::int64_t{255}, std::int64_t{256},
                           std::int64_t{65535}, std::int64_t{1} << 23, MAX / magnitude})
        for (std::int64_t r : {-1, 0, 1}) {
            const std::int64_t v = k * d + r;
            if (v >= MIN && v <= MAX) {
                a.push_back(static_cast<std::int32_t>(v));
                a.push_back(static_cast<std::int32_t>(-v > MAX ? MIN : -v));
            }
        }
    for (int i = 0; i < 16; ++i) {
        const std::uint32_t high = static_cast<std::uint16_t>(RandomInRange(random, -32768, 32767));
        const std::uint32_t low = static_cast<std::uint16_t>(RandomInRange(random, -32768, 32767));
        a.push_back(static_cast<std::int32_t>(high << 16 | low) >> (i % 31));
    }
    return a;
}

TEST(ExactDivision, EqualsTruncatingDivisionForEveryDivisorKind)
{
    std::vector<std::int32_t> divisors;
    for (std::int32_t d = -2100; d <= 2100; ++d) // both sides of the table's end
        if (d != 0)
            divisors.push_back(d);
    for (std::int32_t d : {32767, 32768, -32768, 65535, 1 << 24, (1 << 24) + 1, 1000003, MAX, MIN + 1, MIN})
        divisors.push_back(d);
    RandomGenerator random;
    for (std::int32_t d : divisors) {
        const ExactDivisor divisor = MakeExactDivisor(d);
        for (std::int32_t a : DividendsFor(d, random)) {
            if (a == MIN && d == -1)
                continue; // no quotient in 32 bits
            ASSERT_EQ(DivideTruncating(a, divisor), a / d) << a << " / " << d;
        }
    }
}

} // namespace
} // namespace quorvex
