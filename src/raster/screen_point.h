// A projected vertex as the rasterizers receive it.
#pragma once

#include <cstdint>

namespace quorvex {

// Pixels from the frame's top-left pixel, x to the right, y downwards; any value, also off the frame.
struct ScreenPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

} // namespace quorvex
