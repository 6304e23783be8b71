// A fixture for the fillers that read maps: the maps in allocations of their own size (the sanitizer build
// catches any read outside one), one kernel level per test, and plain expectations written apart from
// the code under test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "frame_check.h"
#include "kernel_levels.h"
#include "raster/triangle_kernels.h"

namespace quorvex::test {

inline constexpr std::int64_t TEXELS = 512 * 512;

// Element of a map at 24.8 coordinates (u column, v row): floor(v / 256) * 512 + floor(u / 256), reduced
// modulo 512 * 512 into 0 .. 262143, in 64-bit arithmetic.
inline std::int64_t PlainElement(std::int64_t u, std::int64_t v)
{
    const auto floorDiv = [](std::int64_t a) { return a >= 0 ? a / 256 : -((-a + 255) / 256); };
    const std::int64_t linear = floorDiv(v) * 512 + floorDiv(u);
    return ((linear % TEXELS) + TEXELS) % TEXELS;
}

// floor(a_k * b_k / 256) for each byte.
inline std::uint32_t PlainModulate(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t out = 0;
    for (int k = 0; k < 4; ++k) {
        const std::uint32_t x = (a >> (8 * k)) & 0xFF, y = (b >> (8 * k)) & 0xFF;
        out |= (x * y / 256) << (8 * k);
    }
    return out;
}

// Every texel different: element e holds a colour made from e, with the given fourth byte.
inline std::uint32_t MarkerTexel(std::int64_t element, std::uint32_t top = 0xFF000000u)
{
    return (static_cast<std::uint32_t>(element) * 0x9E3779B1u >> 8) | top;
}

// One edge step of a step rule: attribute (-1 for x, 0 for the depth), the two corner values, the height.
struct EdgeStepCase {
    const char* name;
    int attribute;
    std::int16_t aP, aQ;
    std::int32_t dy;
    Fixed8 step;
};

template <class Step, std::size_t N> void ExpectEdgeSteps(const EdgeStepCase (&cases)[N])
{
    for (const EdgeStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Step::Edge(c.attribute, c.aP, c.aQ, Step::MakeDivisor(c.dy)), c.step);
    }
}

class MappedFiller : public KernelLevelTest {
protected:
    void SetUp() override
    {
        KernelLevelTest::SetUp();
        buffers = ClearedBuffers();
    }

    void DoubleTextured(const DoubleTexturedTriangle& tri)
    {
        kernels.doubleTextured(*buffers, tri, {texture.data(), lightMap.data()}, {});
    }
    void Bump(const BumpTriangle& tri) { kernels.bump(*buffers, tri, {heights.data(), lightMap.data()}, {}); }
    void BumpTextured(const BumpTexturedTriangle& tri)
    {
        kernels.bumpTextured(*buffers, tri, {{heights.data(), lightMap.data()}, texture.data()}, {});
    }

    std::uint32_t Pixel(int x, int y) const { return buffers->pixels[y * FRAME_WIDTH + x]; }
    std::int32_t Depth(int x, int y) const { return buffers->depth[y * FRAME_WIDTH + x]; }
    bool IsDrawn(int x, int y) const { return Drawn(*buffers, x, y); }

    std::vector<std::uint32_t> texture = std::vector<std::uint32_t>(TEXELS, 0xFFFFFFFFu);
    std::vector<std::uint32_t> lightMap = std::vector<std::uint32_t>(TEXELS, 0xFF808080u);
    std::vector<std::uint8_t> heights = std::vector<std::uint8_t>(TEXELS, 100);
    std::unique_ptr<FrameBuffers> buffers;
};

} // namespace quorvex::test
