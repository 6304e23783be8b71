// Random triangles through every filler at every kernel level and through row bands, compared bit for bit
// with the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "frame_check.h"
#include "raster/triangle_kernels.h"

namespace quorvex {
namespace {

using test::ClearedBuffers;
using test::SameFrame;

// One corner with every attribute any filler takes; each filler picks its own.
struct Corner {
    ScreenPoint p;
    std::int16_t z = 0;
    float floatZ = 0.0f;
    std::int16_t b = 0, g = 0, r = 0; // 0..255
    std::int16_t u = 0, v = 0;        // texel coordinates, mostly inside the map
    std::int16_t lu = 0, lv = 0;      // light-map coordinates, likewise
    std::int16_t tu = 0, tv = 0;      // the bump-textured filler's texture coordinates, likewise
};
struct Shape {
    Corner c[3];
    std::uint32_t colour = 0;
};

// Triangles of the kinds that break rasterizers: small, huge, across every frame edge, degenerate, and
// many at one depth so that the strict depth test decides.
class TriangleSource {
public:
    explicit TriangleSource(unsigned seed) : random(seed), mapRandom(seed ^ 0x5EED) {}

    Shape Next()
    {
        const int kind = Uniform(0, 5);
        const std::int16_t sharedDepth = static_cast<std::int16_t>(Uniform(-200, 200));
        const float sharedFloatDepth = static_cast<float>(sharedDepth) * 0.37f;
        Shape shape;
        for (Corner& c : shape.c) {
            switch (kind) {
            case 0: // small, anywhere near the frame
                c.p = Near(Uniform(-20, 920), Uniform(-20, 620), 40);
                break;
            case 1: // huge
                c.p = {Coordinate(-32768, 32767), Coordinate(-32768, 32767)};
                break;
            case 2: // around one of the frame's edges or corners
                c.p = Near(Pick({0, 450, 899, 900}), Pick({0, 300, 599, 600}), 300);
                break;
            case 3: // degenerate: shared points, shared rows, collinear
                c.p = Near(Pick({-5, 100, 450}), Pick({-5, 100, 599}), Uniform(0, 1) * 3);
                break;
            default: // medium, overlapping
                c.p = Near(450, 300, 500);
                break;
            }
            c.z = kind == 4 ? sharedDepth : static_cast<std::int16_t>(Uniform(-32768, 32767));
            c.floatZ = kind == 4 ? sharedFloatDepth : FloatDepth();
            c.b = static_cast<std::int16_t>(Uniform(0, 255));
            c.g = static_cast<std::int16_t>(Uniform(0, 255));
            c.r = static_cast<std::int16_t>(Uniform(0, 255));
            c.u = TexelCoordinate();
            c.v = TexelCoordinate();
            // from a generator of their own, so that the other attributes stay as the seed gives them
            c.lu = TexelCoordinate(mapRandom);
            c.lv = TexelCoordinate(mapRandom);
            c.tu = TexelCoordinate(mapRandom);
            c.tv = TexelCoordinate(mapRandom);
        }
        if (kind == 3 && Uniform(0, 1) == 0)
            shape.c[1].p.y = shape.c[Uniform(0, 1) * 2].p.y;
        shape.colour = static_cast<std::uint32_t>(Uniform(0, 0xFFFFFF)) | 0xFF000000u;
        return shape;
    }

private:
    int Uniform(int lo, int hi) { return Uniform(random, lo, hi); }
    static int Uniform(std::mt19937& r, int lo, int hi)
    {
        return std::uniform_int_distribution<int>(lo, hi)(r);
    }
    std::int16_t Coordinate(int lo, int hi)
    {
        return static_cast<std::int16_t>(std::clamp(Uniform(lo, hi), -32768, 32767));
    }
    int Pick(std::initializer_list<int> values) { return values.begin()[Uniform(0, int(values.size()) - 1)]; }
    ScreenPoint Near(int x, int y, int radius)
    {
        return {Coordinate(x - radius, x + radius), Coordinate(y - radius, y + radius)};
    }
    // Mostly inside the map, its edges included; sometimes just outside or anywhere (a bad file's).
    std::int16_t TexelCoordinate() { return TexelCoordinate(random); }
    static std::int16_t TexelCoordinate(std::mt19937& r)
    {
        const int pick = Uniform(r, 0, 19);
        if (pick == 0) {
            const int edges[] = {-1, 512, 511, 0, -32768};
            return static_cast<std::int16_t>(edges[Uniform(r, 0, 4)]);
        }
        if (pick == 1)
            return static_cast<std::int16_t>(Uniform(r, -32768, 32767));
        return static_cast<std::int16_t>(Uniform(r, 0, 511));
    }
    // Screen depths with fractions, now and then one that a bad file gives: huge, infinite or NaN.
    float FloatDepth()
    {
        if (Uniform(0, 49) == 0)
            return Pick({0, 1, 2}) == 0 ? std::numeric_limits<float>::quiet_NaN()
                                        : std::numeric_limits<float>::infinity() * float(Pick({-1, 1}));
        return std::uniform_real_distribution<float>(-7000.0f, 7000.0f)(random);
    }

    std::mt19937 random;
    std::mt19937 mapRandom;
};

// A 512 x 512 map of random texels, fourth byte included.
std::vector<std::uint32_t> RandomTexels(unsigned seed)
{
    std::vector<std::uint32_t> texels(512 * 512);
    std::mt19937 random(seed);
    for (std::uint32_t& t : texels)
        t = static_cast<std::uint32_t>(random());
    return texels;
}

const std::uint32_t* RandomMap()
{
    static const std::vector<std::uint32_t> map = RandomTexels(512);
    return map.data();
}

// A second one, for the fillers that read two maps.
const std::uint32_t* RandomLightMap()
{
    static const std::vector<std::uint32_t> map = RandomTexels(4096);
    return map.data();
}

// A height map of gentle slopes with steep ones here and there, so that the bump reads land inside the
// light map as often as not.
const std::uint8_t* RandomHeights()
{
    static const std::vector<std::uint8_t> heights = [] {
        std::vector<std::uint8_t> h(512 * 512);
        std::mt19937 random(5);
        for (std::uint8_t& height : h)
            height = static_cast<std::uint8_t>(random() % 8 == 0 ? random() : 100 + random() % 16);
        return h;
    }();
    return heights.data();
}

// The corners of the bump and the double-textured filler: (u, v) and the light-map coordinate.
BumpTriangle MappedTriangle(const Shape& s)
{
    BumpTriangle tri;
    for (int i = 0; i < 3; ++i)
        tri.v[i] = MakeBumpVertex(s.c[i].p, s.c[i].z, s.c[i].u, s.c[i].v, s.c[i].lu, s.c[i].lv);
    return tri;
}

// A filler under test: how a shape becomes its triangle, and whether it needs the float depth buffer.
struct FillerCase {
    const char* name;
    bool floatDepth;
    void (*draw)(const TriangleKernels&, FrameBuffers&, const Shape&, RowRange);
};

const FillerCase FILLERS[] = {
    {"flat", false,
     [](const TriangleKernels& kernels, FrameBuffers& buffers, const Shape& s, RowRange rows) {
         kernels.flat(buffers, MakeFlatTriangle(s.c[0].p, s.c[1].p, s.c[2].p, s.c[0].z, s.c[1].z, s.c[2].z),
                      {s.colour}, rows);
     }},
    {"Gouraud", false,
     [](const TriangleKernels& kernels, FrameBuffers& buffers, const Shape& s, RowRange rows) {
         GouraudTriangle tri;
         for (int i = 0; i < 3; ++i)
             tri.v[i] = MakeGouraudVertex(s.c[i].p, s.c[i].z, s.c[i].r, s.c[i].g, s.c[i].b);
         kernels.gouraud(buffers, tri, {}, rows);
     }},
    {"textured", false,
     [](const TriangleKernels& kernels, FrameBuffers& buffers, const Shape& s, RowRange rows) {
         TexturedTriangle tri;
         for (int i = 0; i < 3; ++i)
             tri.v[i] = MakeTexturedVertex(s.c[i].p, s.c[i].z, s.c[i].u, s.c[i].v);
         kernels.textured(buffers, tri, {RandomMap()}, rows);
     }},
    {"Gouraud-textured", false,
     [](const TriangleKernels& kernels, FrameBuffers& buffers, const Shape& s, RowRange rows) {
         GouraudTexturedTriangle tri;
         for (int i = 0; i < 3; ++i)
             tri.v[i] = MakeGouraudTexturedVertex(s.c[i].p, s.c[i].z, s.c[i].r, s.c[i].g, s.c[i].b, s.c[i].u,
                                                  s.c[i].v);
         kernels.gouraudTextured(buffers, tri, {RandomMap()}, rows);
     }},
    {"flat float depth", true,
     [](const TriangleKernels& kernels, FrameBuffers& buffers, const Shape& s, RowRange rows) {
         kernels.flatFloatDepth(buffers,
                                MakeFlatFloatDepthTriangle(s.c[0].p, s.c[1].p, s.c[2].p, s.c[0].floatZ,
                                                           s.c[1].floatZ, s.c[2].floatZ),
                                {s.colour}, rows);
     }},
    {"double-textured", false,
     [](const TriangleKernels& kernels, FrameBuffers& buffers, const Shape& s, RowRange rows) {
         kernels.doubleTextured(buffers, MappedTriangle(s), {RandomMap(), RandomLightMap()}, rows);
     }},
    {"bump", false,
     [](const TriangleKernels& kernels, FrameBuffers& buffers, const Shape& s, RowRange rows) {
         kernels.bump(buffers, MappedTriangle(s), {RandomHeights(), RandomLightMap()}, rows);
     }},
    {"bump-textured", false,
     [](const TriangleKernels& kernels, FrameBuffers& buffers, const Shape& s, RowRange rows) {
         BumpTexturedTriangle tri;
         for (int i = 0; i < 3; ++i)
             tri.v[i] = MakeBumpTexturedVertex(s.c[i].p, s.c[i].z, s.c[i].u, s.c[i].v, s.c[i].lu, s.c[i].lv,
                                               s.c[i].tu, s.c[i].tv);
         kernels.bumpTextured(buffers, tri, {{RandomHeights(), RandomLightMap()}, RandomMap()}, rows);
     }},
};

const FillerCase& FillerNamed(std::string_view name)
{
    return *std::find_if(std::begin(FILLERS), std::end(FILLERS),
                         [&](const FillerCase& f) { return f.name == name; });
}

std::unique_ptr<FrameBuffers> ClearedFor(const FillerCase& filler)
{
    auto buffers = ClearedBuffers();
    if (filler.floatDepth)
        buffers->depth.fill(static_cast<std::int32_t>(DEPTH_CLEAR_FLOAT_BITS));
    return buffers;
}

std::string Describe(unsigned seed, int index, const FillerCase& filler, const Shape& s)
{
    std::ostringstream out;
    out << filler.name << ", seed " << seed << ", triangle " << index << ":";
    for (const Corner& c : s.c)
        out << " (" << c.p.x << ", " << c.p.y << ", z " << c.z << " / " << c.floatZ << ", bgr " << c.b << " "
            << c.g << " " << c.r << ", uv " << c.u << " " << c.v << ", light " << c.lu << " " << c.lv
            << ", texture " << c.tu << " " << c.tv << ")";
    return out.str();
}

// The rows a triangle can touch, to compare only those after each triangle.
std::pair<int, int> RowsOf(const Shape& s)
{
    int lo = s.c[0].p.y, hi = lo;
    for (const Corner& c : s.c) {
        lo = std::min<int>(lo, c.p.y);
        hi = std::max<int>(hi, c.p.y);
    }
    return {std::clamp(lo, 0, FRAME_HEIGHT), std::clamp(hi, 0, FRAME_HEIGHT)};
}

constexpr unsigned SEEDS[] = {1, 2, 3, 17, 99, 2024, 31337, 65521};
constexpr int TRIANGLES_PER_SEED = 400;

// For every filler, draws every seed's triangles with `drawTest` into a frame and with the reference into
// another, checking the touched rows after each triangle.
template <class DrawTest> void CompareWithReference(DrawTest drawTest)
{
    const TriangleKernels reference = KernelsFor(KernelLevel::Reference);
    for (const FillerCase& filler : FILLERS) {
        for (unsigned seed : SEEDS) {
            TriangleSource source(seed);
            auto expected = ClearedFor(filler);
            auto actual = ClearedFor(filler);
            for (int i = 0; i < TRIANGLES_PER_SEED; ++i) {
                const Shape shape = source.Next();
                filler.draw(reference, *expected, shape, {});
                drawTest(filler, *actual, shape);
                const auto [first, end] = RowsOf(shape);
                ASSERT_TRUE(SameFrame(*expected, *actual, first, end)) << Describe(seed, i, filler, shape);
            }
            ASSERT_TRUE(SameFrame(*expected, *actual)) << filler.name << ", seed " << seed;
        }
    }
}

struct SimdLevel {
    const char* name;
    KernelLevel level;
};
constexpr SimdLevel SIMD_LEVELS[] = {{"SSE2", KernelLevel::Sse2}, {"AVX2", KernelLevel::Avx2}};

class SimdDifferential : public ::testing::TestWithParam<SimdLevel> {
protected:
    void SetUp() override
    {
        if (!KernelLevelSupported(GetParam().level))
            GTEST_SKIP() << "no " << GetParam().name << " on this processor";
    }
};

TEST_P(SimdDifferential, EqualsReference)
{
    const TriangleKernels simd = KernelsFor(GetParam().level);
    CompareWithReference([&](const FillerCase& filler, FrameBuffers& buffers, const Shape& shape) {
        filler.draw(simd, buffers, shape, {});
    });
}

// Bands of uneven heights, also empty and reaching past the frame, drawn at every SIMD level and compared
// with the reference drawn whole.
TEST(TriangleDifferential, RowBandsEqualTheWholeFrame)
{
    const int cuts[] = {-50, 0, 1, 37, 38, 299, 300, 301, 555, 599, 600, 700};
    for (KernelLevel level : {KernelLevel::Sse2, KernelLevel::Avx2}) {
        if (!KernelLevelSupported(level))
            continue;
        const TriangleKernels kernels = KernelsFor(level);
        CompareWithReference([&](const FillerCase& filler, FrameBuffers& buffers, const Shape& shape) {
            for (std::size_t b = 0; b + 1 < std::size(cuts); ++b)
                filler.draw(kernels, buffers, shape, {cuts[b], cuts[b + 1]});
        });
    }
}

// One-row triangles of every width from 1 to 40 at every alignment, over stored depths scattered around
// the span's own, so that groups pass wholly, partly and not at all.
TEST_P(SimdDifferential, EveryWidthOverScatteredDepths)
{
    const TriangleKernels kernels[] = {KernelsFor(KernelLevel::Reference), KernelsFor(GetParam().level)};
    std::mt19937 random(7);
    for (const FillerCase& filler : FILLERS) {
        SCOPED_TRACE(filler.name);
        auto expected = ClearedFor(filler);
        auto actual = ClearedFor(filler);
        for (int width = 1; width <= 40; ++width) {
            for (int offset = 0; offset < 8; ++offset) {
                const int row = (width * 8 + offset) % FRAME_HEIGHT;
                for (int x = 0; x < FRAME_WIDTH; ++x) {
                    const std::int32_t fixed =
                        std::uniform_int_distribution<std::int32_t>(-2000, 2000)(random);
                    // Float depths of the span's own magnitude, many of them exactly a sum it reaches.
                    const float real = static_cast<float>(fixed) / 256.0f;
                    const std::int32_t stored = filler.floatDepth ? std::bit_cast<std::int32_t>(real) : fixed;
                    expected->depth[row * FRAME_WIDTH + x] = actual->depth[row * FRAME_WIDTH + x] = stored;
                }
                const auto x0 = static_cast<std::int16_t>(100 + offset);
                const auto x1 = static_cast<std::int16_t>(x0 + width);
                const auto y = static_cast<std::int16_t>(row);
                Shape shape;
                shape.c[0] = {{x0, y}, -5, -5.0f, 0, 100, 255, 3, 500};
                shape.c[1] = {{x1, y}, 6, 6.0f, 255, 30, 0, 411, 7};
                shape.c[2] = {{x0, static_cast<std::int16_t>(y + 1)}, 0, 0.0f, 9, 9, 9, 0, 0};
                // light and texture coordinates that cross texel and row boundaries along the span, and wrap
                shape.c[0].lu = 250, shape.c[0].lv = 260, shape.c[0].tu = 511, shape.c[0].tv = 3;
                shape.c[1].lu = 300, shape.c[1].lv = 190, shape.c[1].tu = 520, shape.c[1].tv = 1;
                shape.colour = 0xFF102030u;
                FrameBuffers* targets[] = {expected.get(), actual.get()};
                for (int level = 0; level < 2; ++level)
                    filler.draw(kernels[level], *targets[level], shape, {});
                ASSERT_TRUE(SameFrame(*expected, *actual, row, row + 1))
                    << "width " << width << ", offset " << offset;
            }
        }
    }
}

// Spans whose height-map coordinates step slowly along one row, forwards and backwards, starting on and
// around the map's first and last rows and columns: the groups read their neighbours from windows of the
// rows, or one by one where a neighbour wraps.
TEST_P(SimdDifferential, HeightReadsAroundTheMapsEdges)
{
    const TriangleKernels kernels[] = {KernelsFor(KernelLevel::Reference), KernelsFor(GetParam().level)};
    auto expected = ClearedBuffers();
    auto actual = ClearedBuffers();
    const int rows[] = {0, 1, 2, 509, 510, 511};
    const int columns[] = {0, 1, 2, 5, 490, 496, 497, 505, 511};
    int y = 0;
    for (int v : rows) {
        for (int u : columns) {
            for (int reverse = 0; reverse < 2; ++reverse, y = (y + 1) % FRAME_HEIGHT) {
                const auto py = static_cast<std::int16_t>(y);
                const auto u0 = static_cast<std::int16_t>(reverse ? u + 20 : u);
                const auto u1 = static_cast<std::int16_t>(reverse ? u : u + 20);
                const auto v0 = static_cast<std::int16_t>(v);
                Shape shape;
                shape.c[0] = {{10, py}, 0, 0.0f, 0, 0, 0, u0, v0, 250, 260, u0, v0};
                shape.c[1] = {{34, py}, 0, 0.0f, 0, 0, 0, u1, v0, 262, 250, u1, v0};
                shape.c[2] = {{10, static_cast<std::int16_t>(y + 1)}};
                FrameBuffers* targets[] = {expected.get(), actual.get()};
                for (int level = 0; level < 2; ++level)
                    for (const char* name : {"bump", "bump-textured"})
                        FillerNamed(name).draw(kernels[level], *targets[level], shape, {});
                ASSERT_TRUE(SameFrame(*expected, *actual, y, y + 1))
                    << "row " << v << ", column " << u << (reverse ? ", backwards" : "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, SimdDifferential, ::testing::ValuesIn(SIMD_LEVELS),
                         [](const ::testing::TestParamInfo<SimdLevel>& level) { return level.param.name; });

} // namespace
} // namespace quorvex
