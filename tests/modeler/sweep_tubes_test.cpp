// Swept tubes: the face order, every ring vertex bit, the radius and the degenerate axes and chords.
#include "modeler/sweep_tubes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <vector>

#include "modeler_fixtures.h"

namespace quorvex {
namespace {

using test::ExpectSameBits;
using test::Minus;

struct SweepTest : test::ModelerFixture {
    void Build(std::uint8_t projection = 0) { BuildSweepTubes(modeler, projection, *model); }

    const Float3& Vertex(int body, int ring, int k) const
    {
        return model->vertices[256 * body + 16 * ring + k - 1];
    }
};

// The 720 kept ring vertices before the unit scaling, as the algorithm states them.
std::vector<Float3> ReferenceRings(const ModelerState& modeler)
{
    std::vector<Float3> v(720);
    const float radius = static_cast<float>(test::Length(Minus(modeler.axisEnd, modeler.axisStart)));
    for (int s = 0; s < 3; ++s)
        for (int j = 0; j < 16 && 256 * s + 16 * j < 720; ++j) {
            const Float3 pc = modeler.profilePoints[16 * s + j], pn = modeler.profilePoints[16 * s + j + 1];
            ModelerState chord;
            chord.axisStart = pc;
            chord.axisEnd = pn;
            const Float3 t = test::UnitAxis(chord);
            const Float3 seed = {static_cast<float>((double{pc.x} + pn.x) / 2 - pc.x),
                                 static_cast<float>((double{pc.y} + pn.y) / 2 - pc.y), radius};
            for (int k = 1; k <= 16; ++k) {
                const Float3 r = test::Turn(t, test::StepSin(k), test::StepCos(k), seed);
                v[256 * s + 16 * j + k - 1] = {r.x + pc.x, r.y + pc.y, r.z};
            }
        }
    return v;
}

TEST_F(SweepTest, FacesJoinNeighbouringRingsAndCloseEachStrip)
{
    RandomNodes(3);
    Build();
    ASSERT_EQ(model->vertexCount, 720);
    ASSERT_EQ(model->faceCount, 1248);
    test::ExpectFaces(*model, {{0, 0, 1, 16},
                               {1, 16, 17, 1},
                               {419, 238, 239, 223},
                               {420, 0, 15, 16},
                               {421, 15, 16, 31},
                               {447, 223, 224, 239},
                               {448, 256, 257, 272},
                               {864, 512, 513, 528},
                               {1247, 703, 704, 719}});
    // Body s joins rings 0 .. 14 - s; the quads of the strips and the seams, each once.
    std::vector<int> used(720, 0);
    std::vector<int> quads(3 * 16 * 16, 0);
    for (int f = 0; f < 1248; f += 2) {
        const std::vector<int> corners = test::PairCorners(*model, f);
        for (int v : corners) {
            ASSERT_LT(v, 720);
            used[v] = 1;
        }
        ASSERT_EQ(corners.size(), 4u) << f;
        const int a = corners[0];
        const bool strip = corners[1] == a + 1 && corners[2] == a + 16 && corners[3] == a + 17;
        const bool seam = corners[1] == a + 15 && corners[2] == a + 16 && corners[3] == a + 31 && a % 16 == 0;
        ASSERT_TRUE(strip || seam) << f;
        ASSERT_LT(a % 256 / 16, 14 - a / 256) << f;
        ++quads[a / 16 * 16 + (seam ? 15 : a % 16)];
    }
    for (int s = 0; s < 3; ++s)
        for (int j = 0; j < 16; ++j)
            for (int m = 0; m < 16; ++m) {
                SCOPED_TRACE(testing::Message() << "body " << s << " ring " << j << " quad " << m);
                EXPECT_EQ(quads[(s * 16 + j) * 16 + m], j < 14 - s ? 1 : 0);
            }
    // Body 0's ring 15 and body 1's rings 14 and 15 are kept but in no face; their normals are 0.
    for (int v = 0; v < 720; ++v) {
        const int ring = v % 256 / 16;
        const bool unused = (v < 256 && ring == 15) || (v >= 256 && v < 512 && ring >= 14);
        EXPECT_EQ(used[v], unused ? 0 : 1) << v;
        if (unused)
            ExpectSameBits(model->vertexNormals[v], {0, 0, 0});
    }
}

TEST_F(SweepTest, TheTwoTrianglesOfAQuadFaceOppositeWays)
{
    // A smooth curve per segment, away from the panel's edges.
    modeler.profileNodes = {{{50, 50},
                             {150, 60},
                             {250, 120},
                             {300, 200},
                             {320, 220},
                             {300, 300},
                             {200, 350},
                             {120, 300},
                             {100, 280},
                             {60, 200},
                             {70, 150},
                             {120, 100}}};
    RedrawProfilePanel(modeler, *panel);
    Build();
    for (int f = 0; f < 1248; f += 2) {
        const double dot = DotProduct(model->faceNormals[f], model->faceNormals[f + 1]);
        ASSERT_LT(dot, -0.5) << "faces " << f << " and " << f + 1;
    }
}

TEST_F(SweepTest, EveryVertexIsTheStatedArithmeticBitForBit)
{
    const struct {
        const char* name;
        std::uint16_t seed;
        ProfileNode axisEnd;
    } cases[] = {
        {"start axis", 1, {30, 30}},
        {"long axis", 2, {380, 100}},
        {"coinciding axis nodes", 3, {15, 15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modeler.axisNodes[1] = c.axisEnd;
        RandomNodes(c.seed);
        Build();
        std::vector<Float3> expected = ReferenceRings(modeler);
        NormalizeToUnit(expected.data(), expected.size());
        for (int i = 0; i < 720; ++i) {
            SCOPED_TRACE(i);
            ExpectSameBits(model->vertices[i], expected[i]);
        }
    }
}

TEST_F(SweepTest, TheRingSeedIsFormedInDoubleAndRoundedOnce)
{
    // (256 + 2^-15 + 256) / 2 - (256 + 2^-15) is -2^-16; in floats the sum would round to 512 first and
    // give -2^-15. The points are set by hand after the redraw, which the builder reads them from.
    RandomNodes(1);
    const float pc = 256.0f + 1.0f / 32768;
    modeler.profilePoints[0] = {pc, 100, 0};
    modeler.profilePoints[1] = {256, 120, 0};
    Build();
    std::vector<Float3> expected = ReferenceRings(modeler);
    NormalizeToUnit(expected.data(), expected.size());
    for (int k = 1; k <= 16; ++k)
        ExpectSameBits(Vertex(0, 0, k), expected[k - 1]);
}

TEST_F(SweepTest, RingsAreCirclesOfTheAxisNodesDistanceAtRightAnglesToTheirChords)
{
    RandomNodes(7);
    Build();
    // Unit scaling multiplies distances by one factor: read it off two ring centres, which are the
    // midpoints of their chords.
    const auto centre = [&](int s, int j) {
        Float3 sum;
        for (int k = 1; k <= 16; ++k)
            sum = {sum.x + Vertex(s, j, k).x, sum.y + Vertex(s, j, k).y, sum.z + Vertex(s, j, k).z};
        return Float3{sum.x / 16, sum.y / 16, sum.z / 16};
    };
    const auto midpoint = [&](int i) {
        const Float3 a = modeler.profilePoints[i], b = modeler.profilePoints[i + 1];
        return Float3{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
    };
    const double factor =
        test::Length(Minus(centre(0, 0), centre(2, 12))) / test::Length(Minus(midpoint(0), midpoint(44)));
    for (int s = 0; s < 3; ++s)
        for (int j = 0; j < (s == 2 ? 13 : 16); ++j) {
            const Float3 chord =
                Minus(modeler.profilePoints[16 * s + j + 1], modeler.profilePoints[16 * s + j]);
            if (test::Length(chord) < 1.0)
                continue; // nearly coinciding samples: the chord's direction is all rounding
            const Float3 c = centre(s, j);
            for (int k = 1; k <= 16; ++k) {
                const Float3 r = Minus(Vertex(s, j, k), c);
                EXPECT_NEAR(test::Length(r) / factor, 15 * std::numbers::sqrt2, 2e-3)
                    << s << " " << j << " " << k;
                EXPECT_NEAR(DotProduct(r, chord) / test::Length(chord) / factor, 0.0, 2e-3);
            }
            // k = 4 is a quarter turn from the chord's side vector: straight out of the panel, +z.
            EXPECT_NEAR((Vertex(s, j, 4).z - c.z) / factor, 15 * std::numbers::sqrt2, 2e-3);
        }
}

TEST_F(SweepTest, CoincidingAxisNodesLeaveRoundingNoiseInsteadOfZeroNormals)
{
    // Radius 0: each ring's seed is half its chord, which the turn about the chord leaves in place up to
    // rounding, so the rings collapse onto the midpoints only nearly, and the unit scaling blows the
    // noise up into faces with normals.
    modeler.axisNodes[1] = modeler.axisNodes[0];
    RandomNodes(17);
    Build();
    int withNormal = 0;
    for (int f = 0; f < 1248; ++f)
        withNormal += test::Length(model->faceNormals[f]) > 0.5;
    EXPECT_GT(withNormal, 100);
    int collapsed = 0;
    for (int s = 0; s < 3; ++s)
        for (int j = 0; j < (s == 2 ? 13 : 16); ++j) {
            bool same = true;
            for (int k = 2; k <= 16; ++k)
                same = same && test::SameBits(Vertex(s, j, k).x, Vertex(s, j, 1).x) &&
                       test::SameBits(Vertex(s, j, k).y, Vertex(s, j, 1).y) &&
                       test::SameBits(Vertex(s, j, k).z, Vertex(s, j, 1).z);
            collapsed += same;
        }
    EXPECT_LT(collapsed, 45) << "not every ring collapses exactly";
}

TEST_F(SweepTest, CoincidingSamplesGiveRingsAlongTheZAxisThroughThePoint)
{
    // Every chord is 0, so t = 0 and the turn is sin(k steps) times the identity: vertex k is the point
    // lifted by L sin(k steps).
    SameNodes({120, 80});
    Build();
    for (int i = 0; i < 720; ++i) {
        const Float3& v = model->vertices[i];
        ExpectSameBits({v.x, v.y, 0}, {model->vertices[0].x, model->vertices[0].y, 0});
    }
    const float top = Vertex(0, 0, 4).z; // sin = 1
    ASSERT_GT(top, 0.99f);
    for (int k = 1; k <= 16; ++k)
        EXPECT_NEAR(Vertex(1, 3, k).z, top * std::sin(k * std::numbers::pi / 8), 1e-5) << k;
}

} // namespace
} // namespace quorvex
