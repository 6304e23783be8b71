// Random triangles through every kernel level and through row bands, compared bit for bit with the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "frame_check.h"
#include "raster/triangle_kernels.h"

namespace quorvex {
namespace {

using test::ClearedBuffers;
using test::SameFrame;

// Triangles of the kinds that break rasterizers: small, huge, across every frame edge, degenerate, and
// many at one depth so that the strict depth test decides.
class TriangleSource {
public:
    explicit TriangleSource(unsigned seed) : random(seed) {}

    GouraudTriangle Next()
    {
        const int kind = Uniform(0, 5);
        const std::int16_t sharedDepth = static_cast<std::int16_t>(Uniform(-200, 200));
        GouraudTriangle tri;
        for (auto& v : tri.v) {
            switch (kind) {
            case 0: // small, anywhere near the frame
                v.p = Near(Uniform(-20, 920), Uniform(-20, 620), 40);
                break;
            case 1: // huge
                v.p = {Coordinate(-32768, 32767), Coordinate(-32768, 32767)};
                break;
            case 2: // around one of the frame's edges or corners
                v.p = Near(Pick({0, 450, 899, 900}), Pick({0, 300, 599, 600}), 300);
                break;
            case 3: // degenerate: shared points, shared rows, collinear
                v.p = Near(Pick({-5, 100, 450}), Pick({-5, 100, 599}), Uniform(0, 1) * 3);
                break;
            default: // medium, overlapping
                v.p = Near(450, 300, 500);
                break;
            }
            v.a[GouraudFill::DEPTH] =
                kind == 4 ? sharedDepth : static_cast<std::int16_t>(Uniform(-32768, 32767));
            for (int c = 1; c < GouraudFill::ATTRS; ++c)
                v.a[c] = static_cast<std::int16_t>(Uniform(0, 255));
        }
        if (kind == 3 && Uniform(0, 1) == 0)
            tri.v[1].p.y = tri.v[Uniform(0, 1) * 2].p.y;
        return tri;
    }

    std::uint32_t Colour() { return static_cast<std::uint32_t>(Uniform(0, 0xFFFFFF)) | 0xFF000000u; }

    // A map coordinate: mostly inside the map, some on its last texels and past them (where the reads
    // wrap or turn black), a few as a damaged file gives them.
    std::int16_t MapCoordinate()
    {
        switch (Uniform(0, 15)) {
        case 0:
            return static_cast<std::int16_t>(Pick({-32768, -1, 32767}));
        case 1:
            return Coordinate(-32768, 32767);
        case 2:
            return static_cast<std::int16_t>(Uniform(500, 530));
        default:
            return static_cast<std::int16_t>(Uniform(0, 511));
        }
    }

private:
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
    std::int16_t Coordinate(int lo, int hi)
    {
        return static_cast<std::int16_t>(std::clamp(Uniform(lo, hi), -32768, 32767));
    }
    int Pick(std::initializer_list<int> values) { return values.begin()[Uniform(0, int(values.size()) - 1)]; }
    ScreenPoint Near(int x, int y, int radius)
    {
        return {Coordinate(x - radius, x + radius), Coordinate(y - radius, y + radius)};
    }

    std::mt19937 random;
};

FlatTriangle AsFlat(const GouraudTriangle& tri)
{
    FlatTriangle flat;
    for (int i = 0; i < 3; ++i)
        flat.v[i] = {tri.v[i].p, {tri.v[i].a[GouraudFill::DEPTH]}};
    return flat;
}

// The maps of the mapped fillers, random, each in an allocation of its own size so that the sanitizer
// build catches a read outside one.
struct TestMaps {
    std::vector<std::uint32_t> texture, lightMap;
    std::vector<std::uint8_t> heights;
};

const TestMaps& RandomMaps()
{
    static const TestMaps maps = [] {
        std::mt19937 random(5);
        TestMaps m{std::vector<std::uint32_t>(MAP_SIZE * MAP_SIZE),
                   std::vector<std::uint32_t>(MAP_SIZE * MAP_SIZE),
                   std::vector<std::uint8_t>(MAP_SIZE * MAP_SIZE)};
        for (std::size_t i = 0; i < m.texture.size(); ++i) {
            m.texture[i] = static_cast<std::uint32_t>(random());
            m.lightMap[i] = static_cast<std::uint32_t>(random()) | 0xFF000000u;
            // mostly gentle slopes, so that displaced reads land inside the light map as often as not
            m.heights[i] = static_cast<std::uint8_t>(random() % 8 == 0 ? random() : 100 + random() % 16);
        }
        return m;
    }();
    return maps;
}

enum class Filler { Flat, Gouraud, DoubleTextured, Bump, BumpTextured };
constexpr int FILLERS = 5;

// One random triangle for one filler. The mapped fillers take their points and depths from tri and their
// coordinates from map: per corner u, v, lu, lv, tu, tv.
struct Job {
    Filler filler = Filler::Flat;
    GouraudTriangle tri;
    std::uint32_t colour = 0;
    std::int16_t map[3][6] = {};
};

Job NextJob(TriangleSource& source, int index)
{
    Job job;
    job.filler = static_cast<Filler>(index % FILLERS);
    job.tri = source.Next();
    job.colour = source.Colour();
    for (auto& corner : job.map)
        for (std::int16_t& c : corner)
            c = source.MapCoordinate();
    return job;
}

template <class Triangle, class MakeVertex> Triangle Mapped(const Job& job, MakeVertex make)
{
    Triangle tri;
    for (int i = 0; i < 3; ++i)
        tri.v[i] = make(job.tri.v[i].p, job.tri.v[i].a[GouraudFill::DEPTH], job.map[i]);
    return tri;
}

void Draw(const TriangleKernels& kernels, FrameBuffers& buffers, const Job& job, RowRange rows)
{
    const TestMaps& maps = RandomMaps();
    const BumpMaps bump{maps.heights.data(), maps.lightMap.data()};
    const auto bumpVertex = [](ScreenPoint p, std::int16_t z, const std::int16_t* m) {
        return MakeBumpVertex(p, z, m[0], m[1], m[2], m[3]);
    };
    switch (job.filler) {
    case Filler::Flat:
        kernels.flat(buffers, AsFlat(job.tri), {job.colour}, rows);
        break;
    case Filler::Gouraud:
        kernels.gouraud(buffers, job.tri, {}, rows);
        break;
    case Filler::DoubleTextured:
        kernels.doubleTextured(buffers, Mapped<DoubleTexturedTriangle>(job, bumpVertex),
                               {maps.texture.data(), maps.lightMap.data()}, rows);
        break;
    case Filler::Bump:
        kernels.bump(buffers, Mapped<BumpTriangle>(job, bumpVertex), bump, rows);
        break;
    case Filler::BumpTextured:
        kernels.bumpTextured(buffers,
                             Mapped<BumpTexturedTriangle>(
                                 job,
                                 [](ScreenPoint p, std::int16_t z, const std::int16_t* m) {
                                     return MakeBumpTexturedVertex(p, z, m[0], m[1], m[2], m[3], m[4], m[5]);
                                 }),
                             {bump, maps.texture.data()}, rows);
        break;
    }
}

std::string Describe(unsigned seed, int index, const Job& job)
{
    std::ostringstream out;
    out << "seed " << seed << ", triangle " << index << ", filler " << int(job.filler) << ":";
    for (int i = 0; i < 3; ++i) {
        const auto& v = job.tri.v[i];
        out << " (" << v.p.x << ", " << v.p.y << ", z " << v.a[0] << ", bgr " << v.a[1] << " " << v.a[2]
            << " " << v.a[3] << ", map";
        for (std::int16_t c : job.map[i])
            out << " " << c;
        out << ")";
    }
    return out.str();
}

// The rows a triangle can touch, to compare only those after each triangle.
std::pair<int, int> RowsOf(const GouraudTriangle& tri)
{
    int lo = tri.v[0].p.y, hi = lo;
    for (const auto& v : tri.v) {
        lo = std::min<int>(lo, v.p.y);
        hi = std::max<int>(hi, v.p.y);
    }
    return {std::clamp(lo, 0, FRAME_HEIGHT), std::clamp(hi, 0, FRAME_HEIGHT)};
}

constexpr unsigned SEEDS[] = {1, 2, 3, 17, 99, 2024, 31337, 65521};
constexpr int TRIANGLES_PER_SEED = 1000;

// Draws every seed's triangles, each filler in turn, with `draw` into a frame and with the reference into
// another, checking the touched rows after each triangle.
template <class DrawTest> void CompareWithReference(DrawTest drawTest)
{
    const TriangleKernels reference = KernelsFor(KernelLevel::Reference);
    for (unsigned seed : SEEDS) {
        TriangleSource source(seed);
        auto expected = ClearedBuffers();
        auto actual = ClearedBuffers();
        for (int i = 0; i < TRIANGLES_PER_SEED; ++i) {
            const Job job = NextJob(source, i);
            Draw(reference, *expected, job, {});
            drawTest(*actual, job);
            const auto [first, end] = RowsOf(job.tri);
            ASSERT_TRUE(SameFrame(*expected, *actual, first, end)) << Describe(seed, i, job);
        }
        ASSERT_TRUE(SameFrame(*expected, *actual)) << "seed " << seed;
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
    CompareWithReference([&](FrameBuffers& buffers, const Job& job) { Draw(simd, buffers, job, {}); });
}

// Bands of uneven heights, also empty and reaching past the frame, drawn with the active kernels.
TEST(TriangleDifferential, RowBandsEqualTheWholeFrame)
{
    const int cuts[] = {-50, 0, 1, 37, 38, 299, 300, 301, 555, 599, 600, 700};
    const TriangleKernels active = ActiveKernels();
    CompareWithReference([&](FrameBuffers& buffers, const Job& job) {
        for (std::size_t b = 0; b + 1 < std::size(cuts); ++b)
            Draw(active, buffers, job, {cuts[b], cuts[b + 1]});
    });
}

// One-row triangles of every width from 1 to 40 at every alignment, over stored depths scattered around
// the span's own, so that groups pass wholly, partly and not at all.
TEST_P(SimdDifferential, EveryWidthOverScatteredDepths)
{
    const TriangleKernels kernels[] = {KernelsFor(KernelLevel::Reference), KernelsFor(GetParam().level)};
    std::mt19937 random(7);
    auto expected = ClearedBuffers();
    auto actual = ClearedBuffers();
    for (int width = 1; width <= 40; ++width) {
        for (int offset = 0; offset < 8; ++offset) {
            const int row = (width * 8 + offset) % FRAME_HEIGHT;
            for (int x = 0; x < FRAME_WIDTH; ++x) {
                const std::int32_t stored = std::uniform_int_distribution<std::int32_t>(-2000, 2000)(random);
                expected->depth[row * FRAME_WIDTH + x] = actual->depth[row * FRAME_WIDTH + x] = stored;
            }
            const auto x0 = static_cast<std::int16_t>(100 + offset);
            const auto x1 = static_cast<std::int16_t>(x0 + width);
            const auto y = static_cast<std::int16_t>(row);
            Job job;
            job.tri = {{MakeGouraudVertex({x0, y}, -5, 0, 100, 255),
                        MakeGouraudVertex({x1, y}, 6, 255, 30, 0),
                        MakeGouraudVertex({x0, static_cast<std::int16_t>(y + 1)}, 0, 9, 9, 9)}};
            job.colour = 0xFF102030u;
            // map coordinates that cross texel and row boundaries along the span, and wrap
            const std::int16_t map[3][6] = {
                {0, 7, 250, 260, 511, 3}, {40, 9, 300, 190, 520, 1}, {3, 3, 3, 3, 3, 3}};
            std::copy(&map[0][0], &map[0][0] + 18, &job.map[0][0]);
            FrameBuffers* targets[] = {expected.get(), actual.get()};
            for (int level = 0; level < 2; ++level) {
                for (int filler = 0; filler < FILLERS; ++filler) {
                    job.filler = static_cast<Filler>(filler);
                    Draw(kernels[level], *targets[level], job, {});
                }
            }
            ASSERT_TRUE(SameFrame(*expected, *actual, row, row + 1))
                << "width " << width << ", offset " << offset;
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
                Job job;
                job.tri = {{MakeGouraudVertex({10, py}, 0, 0, 0, 0), MakeGouraudVertex({34, py}, 0, 0, 0, 0),
                            MakeGouraudVertex({10, static_cast<std::int16_t>(y + 1)}, 0, 0, 0, 0)}};
                const auto u0 = static_cast<std::int16_t>(reverse ? u + 20 : u);
                const auto u1 = static_cast<std::int16_t>(reverse ? u : u + 20);
                const auto v0 = static_cast<std::int16_t>(v);
                const std::int16_t map[3][6] = {
                    {u0, v0, 250, 260, u0, v0}, {u1, v0, 262, 250, u1, v0}, {0, 0, 0, 0, 0, 0}};
                std::copy(&map[0][0], &map[0][0] + 18, &job.map[0][0]);
                FrameBuffers* targets[] = {expected.get(), actual.get()};
                for (int level = 0; level < 2; ++level) {
                    for (Filler filler : {Filler::Bump, Filler::BumpTextured}) {
                        job.filler = filler;
                        Draw(kernels[level], *targets[level], job, {});
                    }
                }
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
