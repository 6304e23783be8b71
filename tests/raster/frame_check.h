// Test helpers for whole frames: a cleared pair of buffers and a bit-for-bit comparison naming the first
// difference.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

#include "raster/frame_buffers.h"

namespace quorvex::test {

inline std::unique_ptr<FrameBuffers> ClearedBuffers()
{
    auto buffers = std::make_unique<FrameBuffers>();
    buffers->depth.fill(DEPTH_CLEAR_FIXED);
    return buffers;
}

// Rows [rowFirst, rowEnd) of both buffers equal, or the first differing cell with both values.
inline ::testing::AssertionResult SameFrame(const FrameBuffers& a, const FrameBuffers& b, int rowFirst = 0,
                                            int rowEnd = FRAME_HEIGHT)
{
    const std::size_t first = std::size_t(rowFirst) * FRAME_WIDTH,
                      cells = std::size_t(rowEnd - rowFirst) * FRAME_WIDTH;
    // Equal ranges, the common case, by block comparison; the cell loop only names the difference.
    if (std::memcmp(a.pixels.data() + first, b.pixels.data() + first, cells * 4) == 0 &&
        std::memcmp(a.depth.data() + first, b.depth.data() + first, cells * 4) == 0)
        return ::testing::AssertionSuccess();
    for (int i = rowFirst * FRAME_WIDTH; i < rowEnd * FRAME_WIDTH; ++i) {
        if (a.pixels[i] != b.pixels[i] || a.depth[i] != b.depth[i]) {
            std::ostringstream out;
            out << "first difference at (" << i % FRAME_WIDTH << ", " << i / FRAME_WIDTH << "): pixel 0x"
                << std::hex << a.pixels[i] << " vs 0x" << b.pixels[i] << ", depth 0x" << a.depth[i]
                << " vs 0x" << b.depth[i];
            return ::testing::AssertionFailure() << out.str();
        }
    }
    return ::testing::AssertionSuccess();
}

inline bool Drawn(const FrameBuffers& b, int x, int y)
{
    return b.depth[y * FRAME_WIDTH + x] != DEPTH_CLEAR_FIXED;
}

} // namespace quorvex::test
