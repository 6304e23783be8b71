// The 900 x 600 frame and its depth buffer, the two buffers every rasterizer draws into.
#pragma once

#include <array>
#include <cstdint>

namespace quorvex {

inline constexpr int FRAME_WIDTH = 900;
inline constexpr int FRAME_HEIGHT = 600;
inline constexpr int FRAME_PIXELS = FRAME_WIDTH * FRAME_HEIGHT;

// Larger than any fixed-point depth a filler stores (at most 32767 * 256).
inline constexpr std::int32_t DEPTH_CLEAR_FIXED = 0x13880000;
// The float 6000.1, clear value of the float-depth mode, as bits.
inline constexpr std::uint32_t DEPTH_CLEAR_FLOAT_BITS = 0x45BB80CDu;

// Pixels are 0xAARRGGBB (the top byte is never shown); cell (x, y) of either buffer is 900 * y + x.
// Depth cells hold depth * 256 as signed integers, or float bits in the float-depth mode; smaller
// is nearer. The two buffers sit in one record with a gap between them: a depth-tested loop runs
// several times slower when the buffers lie a multiple of 64 KiB apart, as two separate page-aligned
// allocations of this size can.
struct FrameBuffers {
    alignas(64) std::array<std::uint32_t, FRAME_PIXELS> pixels{};
    std::array<std::uint32_t, 272> gap{};
    alignas(64) std::array<std::int32_t, FRAME_PIXELS> depth{};
};

} // namespace quorvex
