// The 16-bit pseudo-random generator.
#include "math/random.h"

#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace quorvex {

std::int32_t RandomInRange(RandomGenerator& random, std::int16_t low, std::int16_t high)
{
    std::uint16_t s = static_cast<std::uint16_t>(random.state + 0x9248u);
    s = static_cast<std::uint16_t>((s >> 3) | (s << 13));
    random.state = s;
    const std::uint32_t range = static_cast<std::uint16_t>(high - low);
    // Both factors are below 65536, so the product fits 32 bits and r stays below range, which
    // keeps high itself out. From state 0, s becomes 0x1249 = 4681, and a range of 100 gives
    // 468100 >> 16 = 7.
    const std::uint32_t r = (range * s) >> 16;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low + r));
}

std::uint16_t FreeRunningSeed()
{
#if defined(__x86_64__) || defined(__i386__)
    return static_cast<std::uint16_t>(__rdtsc());
#else
    return static_cast<std::uint16_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

} // namespace quorvex
