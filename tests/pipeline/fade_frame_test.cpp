// Tests of the blur-and-fade background: the vector path against the byte reference, and the rules.
#include "pipeline/fade_frame.h"

#include <algorithm>
#include <array>
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "raster/frame_buffers.h"

namespace quorvex {
namespace {

using Frame = std::array<std::uint32_t, FRAME_PIXELS>;

std::uint32_t& At(Frame& frame, int x, int y)
{
    return frame[y * FRAME_WIDTH + x];
}

// Every byte of the pixel set to b.
constexpr std::uint32_t Bytes(std::uint32_t b)
{
    return b * 0x01010101u;
}

void ExpectSameFrame(const Frame& actual, const Frame& expected)
{
    for (int i = 0; i < FRAME_PIXELS; ++i) {
        if (actual[i] != expected[i]) {
            ADD_FAILURE() << "first difference at (" << i % FRAME_WIDTH << ", " << i / FRAME_WIDTH
                          << "): " << std::hex << actual[i] << " instead of " << expected[i];
            return;
        }
    }
}

TEST(FadeFrame, EqualsTheReferenceBitForBit)
{
    struct Case {
        const char* name;
        unsigned seed;
        unsigned passes;
        std::uint32_t (*pixel)(std::mt19937&);
    };
    const Case cases[] = {
        {"random bytes, one pass", 1, 1, [](std::mt19937& g) { return static_cast<std::uint32_t>(g()); }},
        {"random bytes, three passes", 2, 3, [](std::mt19937& g) { return static_cast<std::uint32_t>(g()); }},
        {"only 0 and 255 bytes", 3, 2,
         [](std::mt19937& g) {
             return static_cast<std::uint32_t>(g()) & 0x0F0F0F0Fu ? 0xFF00FF00u : 0x00FF00FFu;
         }},
        {"sparse bright pixels on black", 4, 4,
         [](std::mt19937& g) { return g() % 97 == 0 ? static_cast<std::uint32_t>(g()) | 0x80808080u : 0u; }},
    };
    auto reference = std::make_unique<FrameBuffers>();
    auto vector = std::make_unique<FrameBuffers>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 generator(c.seed);
        for (std::uint32_t& p : reference->pixels)
            p = c.pixel(generator);
        vector->pixels = reference->pixels;
        FadeFrameReference(reference->pixels.data(), c.passes);
        FadeFrame(vector->pixels.data(), c.passes);
        ExpectSameFrame(vector->pixels, reference->pixels);
    }
}

// The rules hold for both paths.
using FadeFunction = void (*)(std::uint32_t*, unsigned);

class FadeRules : public testing::TestWithParam<FadeFunction> {
protected:
    std::unique_ptr<FrameBuffers> buffers = std::make_unique<FrameBuffers>();
    Frame& frame = buffers->pixels;
    void Fade(unsigned passes) { GetParam()(frame.data(), passes); }
};

TEST_P(FadeRules, EqualBytesBelowABrighterBandDarkenByOnePerPassDownToZero)
{
    // Channels 200, 100, 50 and 3 (the top byte too) in rows 100..599 under a white band. With the
    // new values above and four back one darker and the old ones below and four on equal, a byte
    // becomes avg(avg(v, v - 1), avg(v - 1, v)) - 1 = v - 1. The brighter band only lifts the area's
    // first rows. (Under a darker row, such as the cleared row 0, v - 2 above and four back gives
    // v - 2 again, so that darkening of two is carried down the whole area.)
    for (unsigned passes : {1u, 2u, 5u}) {
        SCOPED_TRACE(passes);
        std::fill(frame.begin(), frame.begin() + 100 * FRAME_WIDTH, 0xFFFFFFFFu);
        std::fill(frame.begin() + 100 * FRAME_WIDTH, frame.end(), 0x033264C8u);
        Fade(passes);
        const std::uint32_t expected = ((3 > passes ? 3 - passes : 0) << 24) | ((0x32 - passes) << 16) |
                                       ((0x64 - passes) << 8) | (0xC8 - passes);
        for (int y = 150; y < 580; ++y)
            for (int x = 0; x < FRAME_WIDTH; ++x)
                if (At(frame, x, y) != expected)
                    FAIL() << "(" << x << ", " << y << ") is " << std::hex << At(frame, x, y);
    }
}

TEST_P(FadeRules, ClearsRows0And597AndLeavesRows598And599)
{
    std::mt19937 generator(7);
    for (std::uint32_t& p : frame)
        p = static_cast<std::uint32_t>(generator()) | 0x01010101u;
    const Frame before = frame;
    Fade(2);
    for (int x = 0; x < FRAME_WIDTH; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(At(frame, x, 0), 0u);
        EXPECT_EQ(At(frame, x, 597), 0u);
        EXPECT_EQ(At(frame, x, 598), before[598 * FRAME_WIDTH + x]);
        EXPECT_EQ(At(frame, x, 599), before[599 * FRAME_WIDTH + x]);
    }
}

struct Probe {
    int x, y;
    std::uint32_t byte;
};

void ExpectProbes(Frame& frame, std::initializer_list<Probe> probes)
{
    for (const Probe& p : probes)
        EXPECT_EQ(At(frame, p.x, p.y), Bytes(p.byte)) << "at (" << p.x << ", " << p.y << ")";
}

TEST_P(FadeRules, AboveAndFourBackAlreadyHoldThisPassesValues)
{
    // One pixel of 128 on black, worked by hand: (400, 299) reads it as its old value below and
    // becomes avg(avg(128, 0), 0) - 1 = 31; (400, 301) reads the faded (400, 300) above it.
    frame.fill(0);
    At(frame, 400, 300) = Bytes(128);
    Fade(1);
    ExpectProbes(frame, {{400, 298, 0},
                         {400, 299, 31},
                         {404, 299, 7},
                         {392, 300, 0},
                         {396, 300, 31},
                         {400, 300, 15},
                         {404, 300, 5},
                         {396, 301, 7},
                         {400, 301, 5}});
}

TEST_P(FadeRules, RowEndsTakeNeighboursFromTheRowsBeside)
{
    // The last group of row 300 has the first pixels of row 301 as its four-on neighbours.
    frame.fill(0);
    At(frame, 0, 301) = Bytes(128);
    Fade(1);
    ExpectProbes(frame, {{896, 300, 31}});

    // The first group of row 301 has the last pixels of row 300, already faded, as its four-back
    // neighbours: (896, 300) becomes 31 from the pixel below it, then (0, 301) avg(0, avg(31, 0)) - 1.
    frame.fill(0);
    At(frame, 896, 301) = Bytes(128);
    Fade(1);
    ExpectProbes(frame, {{896, 300, 31}, {0, 301, 7}});
}

INSTANTIATE_TEST_SUITE_P(BothPaths, FadeRules, testing::Values(&FadeFrame, &FadeFrameReference),
                         [](const testing::TestParamInfo<FadeFunction>& param) {
                             return param.param == &FadeFrame ? "FadeFrame" : "FadeFrameReference";
                         });

} // namespace
} // namespace quorvex
