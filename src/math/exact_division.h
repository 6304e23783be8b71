// Signed division truncating toward zero by a divisor that serves several dividends, through a double
// division: the integer division instruction takes as long as the rest of a small face's set-up and
// does not overlap with the next one, while double divisions pipeline.
#pragma once

#include <cstdint>

namespace quorvex {

// Exact for any 32-bit a and d: the double quotient of two such integers is correctly rounded, so it
// is the true quotient q within |q| * 2^-53. A q that is not a whole number lies at least 1 / |d| from
// the nearest whole number, farther than that rounding error (|q| < 2^32, so |q| * 2^-53 * |d| < 1 for
// |a| = |q * d| < 2^32), and a whole q is exact in a double; the truncation of the rounded quotient is
// therefore the truncation of q. Every processor rounds a division the same way (it is no estimate).
struct ExactDivisor {
    double d = 1.0;
};

// d must not be 0.
inline ExactDivisor MakeExactDivisor(std::int32_t d)
{
    return {static_cast<double>(d)};
}

// a / d truncated toward zero; a / d must fit in 32 bits (not INT32_MIN / -1).
inline std::int32_t DivideTruncating(std::int32_t a, const ExactDivisor& d)
{
    return static_cast<std::int32_t>(static_cast<double>(a) / d.d);
}

} // namespace quorvex
