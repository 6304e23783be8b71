// The 16-bit pseudo-random generator: an add and a rotate per draw; quality is not a goal.
#pragma once

#include <cstdint>

namespace quorvex {

struct RandomGenerator {
    std::uint16_t state = 0;
};

// Next value in low..high-1 (for low < high within the signed 16-bit range); advances the state once.
std::int32_t RandomInRange(RandomGenerator& random, std::int16_t low, std::int16_t high);

// The seed the randomizers use when none is given: the low 16 bits of a free-running counter.
std::uint16_t FreeRunningSeed();

} // namespace quorvex
