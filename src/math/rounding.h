// Rounding and conversion helpers, one per rule, so that every float-to-integer step says how it rounds.
#pragma once

#include <cmath>
#include <cstdint>

#include "math/processor.h"

// The processor's scalar conversions, where the SSE2 intrinsics are the processor's own: a target that
// only translates them (WebAssembly's) emulates these two through a library call, slower than its own
// rounding instruction that the plain form compiles to.
#if defined(QUORVEX_X86_SSE2)
#include <emmintrin.h>
#endif

namespace quorvex {

// Fixed point with 8 fraction bits: the value times 256.
using Fixed8 = std::int32_t;

// Nearest integer, ties to even, as the processor's default conversion does. Values that do not fit
// (and NaN) give INT32_MIN, the processor's "integer indefinite", so plain and vector code agree.
inline std::int32_t RoundToInt32(float v)
{
#if defined(QUORVEX_X86_SSE2)
    return _mm_cvtss_si32(_mm_set_ss(v));
#else
    if (!(v >= -2147483648.0f && v < 2147483648.0f))
        return INT32_MIN;
    return static_cast<std::int32_t>(std::nearbyint(v));
#endif
}

// The same for a double, for the scalar steps formed in double precision.
inline std::int32_t RoundToInt32(double v)
{
#if defined(QUORVEX_X86_SSE2)
    return _mm_cvtsd_si32(_mm_set_sd(v));
#else
    if (!(v >= -2147483648.0 && v < 2147483648.0))
        return INT32_MIN;
    return static_cast<std::int32_t>(std::nearbyint(v));
#endif
}

// The nearest float, ties to even, as static_cast<float> gives it. With SSE2 through the packed
// conversion, which writes its whole register: the scalar one merges into the old upper lanes and so
// waits on whatever last wrote them, a chain through every step of a triangle's set-up.
inline float ToFloat(std::int32_t v)
{
#if defined(QUORVEX_X86_SSE2)
    return _mm_cvtss_f32(_mm_cvtepi32_ps(_mm_cvtsi32_si128(v)));
#else
    return static_cast<float>(v);
#endif
}

// Nearest integer, ties to even, as a signed 16-bit value; anything outside -32768..32767 becomes
// -32768 (the low half of the processor's out-of-range answer after a saturating pack).
inline std::int16_t NarrowToInt16(std::int32_t r)
{
    return r < -32768 || r > 32767 ? std::int16_t{-32768} : static_cast<std::int16_t>(r);
}
inline std::int16_t RoundToInt16(float v)
{
    return NarrowToInt16(RoundToInt32(v));
}
inline std::int16_t RoundToInt16(double v)
{
    return NarrowToInt16(RoundToInt32(v));
}

// Signed division truncating toward zero; the divisor must not be 0.
constexpr std::int32_t TruncDiv(std::int32_t a, std::int32_t b)
{
    return a / b;
}

// Signed division rounding toward minus infinity; the divisor must be positive.
constexpr std::int32_t FloorDiv(std::int32_t a, std::int32_t b)
{
    const std::int32_t q = a / b;
    return q * b > a ? q - 1 : q;
}

} // namespace quorvex
