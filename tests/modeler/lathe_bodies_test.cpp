// Bodies of revolution: the axis turn, the face order, every vertex bit and the bodies' places.
#include "modeler/lathe_bodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <vector>

#include "modeler_fixtures.h"

namespace quorvex {
namespace {

using test::ExpectSameBits;
using test::Minus;

// Rows are the bodies. The columns are the three angles, in units of which 256 make a full turn,
// and the x, y and z shifts in profile units. Zeros, the default, leave a body unturned and
// unmoved.
struct Places {
    std::int32_t angles[3][3] = {};
    std::int32_t positions[3][3] = {};
};

// Adds the bodies' places to the shared fixture. A test sets its nodes and places first, since
// Build takes both as they stand at the call.
struct LatheTest : test::ModelerFixture {
    Places places;

    // Needs RandomNodes or SameNodes first: their redraw fills the profile points and the axis
    // that the bodies are made from. Returns the factor of the unit scaling, with which the tests
    // convert between model and profile units.
    float Build(std::uint8_t projection = 0)
    {
        return BuildLatheBodies(modeler, {places.angles, places.positions}, projection, *model);
    }

    const Float3& Vertex(int body, int step, int point) const
    {
        // There are 16 points to a ring and 16 rings to a body, so body 1, step 2, point 3 is
        // vertex 256 + 32 + 3 = 291.
        return model->vertices[256 * body + 16 * step + point];
    }
};

// The three bodies before the unit scaling, as the algorithm states them: every ring the profile turned
// about the axis, each body turned about its box centre (taken off and put back in floats), then moved.
std::vector<Float3> ReferenceBodies(const ModelerState& modeler, const Places& places, bool centreTurn = true)
{
    std::vector<Float3> v(768);
    const Float3 axis = test::UnitAxis(modeler);
    // The sine is passed where Turn takes the cosine and the cosine where it takes the sine, so
    // ring k is turned by pi/2 - k pi/8: ring 0 by a quarter turn, ring 4 not at all, ring 8 by a
    // quarter turn back.
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < 16; ++k)
            for (int p = 0; p < 16; ++p)
                v[256 * s + 16 * k + p] =
                    test::Turn(axis, test::StepSin(k), test::StepCos(k), modeler.profilePoints[16 * s + p]);
    for (int s = 0; s < 3; ++s) {
        Float3* body = v.data() + 256 * s;
        float c[3], sn[3];
        for (int j = 0; j < 3; ++j) {
            // The angle stays in double until its cosine and sine are rounded to float. A float
            // product here could change the last bits that the tests compare.
            const double angle = places.angles[s][j] * static_cast<double>(ANGLE_UNIT);
            c[j] = static_cast<float>(std::cos(angle));
            sn[j] = static_cast<float>(std::sin(angle));
        }
        const Matrix3 turn = BuildRotationMatrix(c[0], sn[0], c[1], sn[1], c[2], sn[2]);
        // Without the centring the body turns about the origin. With all angles 0 this differs
        // from the centred way by rounding alone, which is the difference the centre test looks
        // for.
        if (!centreTurn) {
            TransformVectors(turn, body, body, 256);
            continue;
        }
        Float3 centre;
        // One pass per coordinate, through a pointer to member, finds the middle of the body's box
        // on that axis. The box is that of the 256 ring points, not of the 16 profile points.
        for (float Float3::*axisOf : {&Float3::x, &Float3::y, &Float3::z}) {
            const auto [lo, hi] = std::minmax_element(
                body, body + 256, [&](const Float3& a, const Float3& b) { return a.*axisOf < b.*axisOf; });
            // Half the extent is added to the low end, in floats and in this order: a low of 10
            // and a high of 30 give 20 / 2 + 10 = 20. Writing it as (lo + hi) / 2 could round
            // differently and break the bit comparison.
            centre.*axisOf = ((*hi).*axisOf - (*lo).*axisOf) / 2.0f + (*lo).*axisOf;
        }
        for (int i = 0; i < 256; ++i)
            body[i] = Minus(body[i], centre);
        TransformVectors(turn, body, body, 256);
        for (int i = 0; i < 256; ++i)
            body[i] = {body[i].x + centre.x, body[i].y + centre.y, body[i].z + centre.z};
    }
    // The move comes after the turn, so a body's angles do not swing its shift round. The result
    // is still in profile units; callers that compare it with the model first run NormalizeToUnit
    // over all 768 vertices.
    for (int s = 0; s < 3; ++s)
        for (int i = 0; i < 256; ++i) {
            Float3& p = v[256 * s + i];
            p = {p.x + static_cast<float>(places.positions[s][0]),
                 p.y + static_cast<float>(places.positions[s][1]),
                 p.z + static_cast<float>(places.positions[s][2])};
        }
    return v;
}

// p turned about the unit axis a by angle phi, from Rodrigues' formula in double.
Float3 Rodrigues(const Float3& a, double phi, const Float3& p)
{
    // The axis must have length 1. The three terms are p cos phi, (a x p) sin phi and a (a . p)(1
    // - cos phi). No matrix is formed, so the ring test gets its expected values by another route
    // than Turn.
    const double c = std::cos(phi), s = std::sin(phi);
    const double dot = double{a.x} * p.x + double{a.y} * p.y + double{a.z} * p.z;
    const double cross[3] = {double{a.y} * p.z - double{a.z} * p.y, double{a.z} * p.x - double{a.x} * p.z,
                             double{a.x} * p.y - double{a.y} * p.x};
    return {static_cast<float>(p.x * c + cross[0] * s + a.x * dot * (1 - c)),
            static_cast<float>(p.y * c + cross[1] * s + a.y * dot * (1 - c)),
            static_cast<float>(p.z * c + cross[2] * s + a.z * dot * (1 - c))};
}

void ExpectNear(const Float3& actual, const Float3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(AxisRotationMatrix, TurnsRightHandedAboutTheAxisAndKeepsIt)
{
    // A quarter turn about z maps x to y and y to -x; about the diagonal (1, 1, 0) / sqrt 2, x goes to
    // (1/2, 1/2, -1/sqrt 2).
    const Float3 z = {0, 0, 1};
    const Matrix3 quarter = AxisRotationMatrix(z, 0.0f, 1.0f);
    // The elements are stored by columns: the first three are the image of x, (0, 1, 0), and the
    // next three that of y, (-1, 0, 0). Read by rows, the same numbers would turn the other way.
    const float expected[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(quarter.m[i], expected[i]) << "element " << i;

    const float h = static_cast<float>(std::numbers::sqrt2 / 2);
    const Float3 diagonal = {h, h, 0};
    Float3 x = {1, 0, 0}, axis = diagonal;
    const Matrix3 turn = AxisRotationMatrix(diagonal, 0.0f, 1.0f);
    TransformVectors(turn, &x, &x, 1);
    TransformVectors(turn, &axis, &axis, 1);
    ExpectNear(x, {0.5f, 0.5f, -h}, 1e-6f);
    ExpectNear(axis, diagonal, 1e-6f);
    // A cosine of 1 gives the identity exactly, even about an axis whose squares do not sum to 1.
    const Matrix3 none = AxisRotationMatrix(diagonal, 1.0f, 0.0f);
    // A diagonal element is a_i^2 + (1 - a_i^2) c, so at c = 1 each square cancels by itself. The
    // other elements are built from 1 - c and s, which are both 0.
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(none.m[i], identity[i]) << "element " << i;
}

// The build-time table of the step turns equals the library's functions over all its steps.
TEST(LatheStepTurn, HoldsTheLibrarysCosineAndSineOfEveryStep)
{
    for (int k = 0; k < LATHE_TURN_TABLE_SIZE; ++k) {
        volatile int step = k; // no folding by the compiler's own arithmetic
        const StepTurn turn = LatheStepTurn(k);
        EXPECT_TRUE(test::SameBits(turn.c, test::StepCos(step))) << "k " << k;
        EXPECT_TRUE(test::SameBits(turn.sn, test::StepSin(step))) << "k " << k;
    }
}

TEST(AxisRotationMatrix, EveryElementIsOneRoundingOfTheFormula)
{
    // The first axis has a zero component. The second has three different ones of mixed sign, so
    // that a swapped index or sign shows. The third is the zero vector that coinciding axis nodes
    // lead to.
    const Float3 axes[] = {{0.70710677f, 0.70710677f, 0}, {0.26726124f, -0.53452247f, 0.80178374f}, {}};
    for (const Float3& a : axes)
        for (int k = 0; k < 16; ++k) {
            const Matrix3 r = AxisRotationMatrix(a, test::StepCos(k), test::StepSin(k));
            for (int row = 0; row < 3; ++row)
                for (int column = 0; column < 3; ++column)
                    ASSERT_TRUE(
                        test::SameBits(r.m[3 * column + row],
                                       test::TurnElement(a, test::StepCos(k), test::StepSin(k), row, column)))
                        << "k " << k << " row " << row << " column " << column;
        }
    // The zero axis leaves c times the identity.
    const Matrix3 zero = AxisRotationMatrix({}, 0.25f, 0.75f);
    const float scaled[9] = {0.25f, 0, 0, 0, 0.25f, 0, 0, 0, 0.25f};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(zero.m[i], scaled[i]) << "element " << i;
}

TEST_F(LatheTest, FacesJoinNeighbouringStepsAndTheSeamInTheStatedOrder)
{
    RandomNodes(5);
    Build();
    ASSERT_EQ(model->vertexCount, 768);
    // A body has 16 steps of 15 quads with two faces each, so 480 faces, and three bodies make
    // 1440.
    ASSERT_EQ(model->faceCount, 1440);
    // A quad's first face is 480 * body + 2 * (15 * step + point). Step 14, point 14 gives 448;
    // the seam counts as step 15 and so starts at 450.
    test::ExpectFaces(*model, {{0, 0, 16, 1},
                               {1, 1, 16, 17},
                               {448, 238, 254, 239},
                               {449, 239, 254, 255},
                               {450, 0, 1, 240},
                               {451, 240, 1, 241},
                               {479, 254, 15, 255},
                               {480, 256, 272, 257},
                               {959, 510, 271, 511},
                               {960, 512, 528, 513},
                               {1439, 766, 527, 767}});
    // Face pairs are the quads between step k and k + 1 (mod 16) and profile points p and p + 1, each
    // quad once; point 15 is never joined to point 0.
    std::vector<int> quads(3 * 16 * 15, 0);
    for (int f = 0; f < 1440; f += 2) {
        const std::vector<int> corners = test::PairCorners(*model, f);
        ASSERT_EQ(corners.size(), 4u) << f;
        // The corners come sorted, so a and b are the lower profile points on the two rings. On
        // the seam a lies in step 0 and b in step 15, 240 further on.
        const int a = corners[0], b = corners[2];
        ASSERT_EQ(corners[1], a + 1) << f;
        ASSERT_EQ(corners[3], b + 1) << f;
        // Vertices 240 and 256 are 16 apart like neighbouring steps, yet lie in bodies 0 and 1;
        // this check rejects such a pair.
        ASSERT_EQ(a / 256, b / 256) << f;
        ASSERT_LT(a % 16, 15) << f;
        ASSERT_TRUE(b - a == 16 || (b - a == 240 && a % 256 < 16)) << f;
        // A seam quad is booked under step 15: corners 0, 1, 240 and 241 go to slot 15 * 15 + 0 =
        // 225, apart from slot 0 of the quad between steps 0 and 1.
        const int step = b - a == 16 ? a % 256 / 16 : 15;
        ++quads[(a / 256 * 16 + step) * 15 + a % 16];
    }
    EXPECT_TRUE(std::all_of(quads.begin(), quads.end(), [](int n) { return n == 1; }));
}

TEST_F(LatheTest, AllFacesTurnTheSameWayRoundInTheStepAndPointGrid)
{
    RandomNodes(5);
    Build();
    for (int f = 0; f < 1440; ++f) {
        int step[3], point[3];
        for (int i = 0; i < 3; ++i) {
            step[i] = model->faces[f].v[i] % 256 / 16;
            point[i] = model->faces[f].v[i] % 16;
        }
        // On the seam step 0 follows step 15.
        if (std::max({step[0], step[1], step[2]}) == 15)
            for (int& k : step)
                k = k == 0 ? 16 : k;
        // Twice the signed area of the face in the grid. Face 0 has the corners (0, 0), (1, 0) and
        // (0, 1) and gives 1 * 1 - 0 * 0 = 1; the opposite order would give -1.
        const int turn =
            (step[1] - step[0]) * (point[2] - point[0]) - (point[1] - point[0]) * (step[2] - step[0]);
        ASSERT_EQ(turn, 1) << "face " << f;
    }
}

TEST_F(LatheTest, EveryVertexIsTheStatedArithmeticBitForBit)
{
    struct Case {
        const char* name;
        std::uint16_t seed;
        Places places;
        ProfileNode axisEnd;
    };
    Places turned;
    turned.angles[0][0] = 17;
    turned.angles[0][1] = 200;
    turned.angles[1][0] = 64;
    turned.angles[2][1] = 255;
    turned.positions[1][0] = -40;
    // Floats near 1234567 are 1/8 apart, so this move rounds body 2's z values coarsely. The bits
    // then match only if the builder adds the shift at the same stage as the reference.
    turned.positions[2][2] = 1234567;
    const Case cases[] = {
        {"start axis, unturned", 1, {}, {30, 30}},
        {"start axis, turned and moved", 2, turned, {30, 30}},
        {"steep axis", 3, turned, {20, 390}},
        {"coinciding axis nodes", 4, {}, {15, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before RandomNodes, whose redraw carries the axis nodes into axisStart and axisEnd.
        // The random draw itself leaves the axis nodes alone.
        modeler.axisNodes[1] = c.axisEnd;
        RandomNodes(c.seed);
        places = c.places;
        const float factor = Build();
        std::vector<Float3> expected = ReferenceBodies(modeler, places);
        // The three bodies are scaled together by one factor. The same function serves as the
        // reference here, so this test pins the arithmetic before the scaling.
        const float expectedFactor = NormalizeToUnit(expected.data(), expected.size());
        EXPECT_EQ(factor, expectedFactor);
        for (int i = 0; i < 768; ++i) {
            SCOPED_TRACE(i);
            ExpectSameBits(model->vertices[i], expected[i]);
        }
    }
}

TEST_F(LatheTest, TheCentreIsTakenOffAndPutBackEvenWithoutATurn)
{
    // The turn about the centre is the identity here, but subtracting and adding the centre in floats
    // changes the last bit of some vertices.
    RandomNodes(11);
    Build();
    std::vector<Float3> centred = ReferenceBodies(modeler, places);
    std::vector<Float3> plain = ReferenceBodies(modeler, places, false);
    int differing = 0;
    for (int i = 0; i < 768; ++i)
        differing += !test::SameBits(centred[i].x, plain[i].x) || !test::SameBits(centred[i].y, plain[i].y);
    // If both ways gave the same bits, the comparison below would also pass for a builder that
    // skipped the centring.
    ASSERT_GT(differing, 0) << "the fixture must show the difference";
    NormalizeToUnit(centred.data(), centred.size());
    for (int i = 0; i < 768; ++i)
        ExpectSameBits(model->vertices[i], centred[i]);
}

TEST_F(LatheTest, RingsAreTheProfileTurnedByAQuarterTurnLessKSteps)
{
    // Unit scaling multiplies every difference of two vertices by the factor, so the ring of step k
    // repeats the profile's differences turned about the axis by pi/2 - k pi/8.
    const ProfileNode axisEnds[] = {{30, 30}, {200, 40}};
    for (ProfileNode axisEnd : axisEnds) {
        modeler.axisNodes[1] = axisEnd;
        RandomNodes(9);
        const float factor = Build();
        const Float3 axis = test::UnitAxis(modeler);
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < 16; ++k)
                for (int p = 1; p < 16; ++p) {
                    // Taking differences from the ring's first point drops whatever is added alike
                    // to the whole body, so neither the centre nor a shift needs to be known.
                    const Float3 d = Minus(modeler.profilePoints[16 * s + p], modeler.profilePoints[16 * s]);
                    const Float3 turned = Rodrigues(axis, std::numbers::pi / 2 - k * std::numbers::pi / 8, d);
                    const Float3 got = Minus(Vertex(s, k, p), Vertex(s, k, 0));
                    ExpectNear(got, {turned.x * factor, turned.y * factor, turned.z * factor}, 2e-5f);
                }
    }
}

TEST_F(LatheTest, BodyAnglesTurnTheBodyAboutItsCentreAndPositionsMoveIt)
{
    RandomNodes(21);
    const float plainFactor = Build();
    // A copy, because the next Build writes into the same model.
    const std::vector<Float3> plain(model->vertices.begin(), model->vertices.begin() + 768);

    // Angle 0 of 64 units, a quarter turn about z: (x, y, z) becomes (-y, x, z) relative to the centre.
    places.angles[1][0] = 64;
    const float turnedFactor = Build();
    for (int i = 1; i < 256; ++i) {
        const Float3 before = Minus(plain[256 + i], plain[256]);
        const Float3 after = Minus(model->vertices[256 + i], model->vertices[256]);
        // The plain vertices carry the first build's factor and the new ones the second's; the
        // ratio brings the old differences to the new scale.
        const float r = turnedFactor / plainFactor;
        ExpectNear(after, {-before.y * r, before.x * r, before.z * r}, 2e-5f);
    }

    // Body 2 moved by (300, -200, 50) profile units: its offset from body 0 grows by that much.
    places = {};
    places.positions[2][0] = 300;
    places.positions[2][1] = -200;
    places.positions[2][2] = 50;
    const float movedFactor = Build();
    // A stride of 17 is one ring and one point on, so i visits point k of ring k, 16 vertices from
    // 0 to 255.
    for (int i = 0; i < 256; i += 17) {
        const Float3 before = Minus(plain[512 + i], plain[i]);
        const Float3 after = Minus(model->vertices[512 + i], model->vertices[i]);
        // Each offset is divided by its own build's factor to return to profile units. That
        // division also magnifies the float rounding, hence the wider tolerance.
        ExpectNear({after.x / movedFactor - before.x / plainFactor,
                    after.y / movedFactor - before.y / plainFactor,
                    after.z / movedFactor - before.z / plainFactor},
                   {300, -200, 50}, 0.05f);
    }
}

TEST_F(LatheTest, CoincidingAxisNodesScaleEachRingBySinKSteps)
{
    // An axis of length 0 has no direction and is taken as the zero vector. The turn is then just
    // its cosine argument times the identity, which for ring k is sin(k pi/8).
    modeler.axisNodes[1] = modeler.axisNodes[0];
    RandomNodes(13);
    Build();
    ASSERT_EQ(model->vertexCount, 768);
    ASSERT_EQ(model->faceCount, 1440);
    for (int s = 0; s < 3; ++s)
        for (int p = 1; p < 16; ++p) {
            // Ring 0 is the profile times sin 0: one point. Ring 12 (sin = -1) mirrors ring 4 (sin = 1).
            ExpectSameBits(Vertex(s, 0, p), Vertex(s, 0, 0));
            const Float3 ring4 = Minus(Vertex(s, 4, p), Vertex(s, 4, 0));
            const Float3 ring12 = Minus(Vertex(s, 12, p), Vertex(s, 12, 0));
            ExpectNear(ring12, {-ring4.x, -ring4.y, -ring4.z}, 1e-5f);
        }
}

TEST_F(LatheTest, AllNodesOnOnePointGiveCirclesOfPointsAndZeroNormals)
{
    // With all profile points equal, a ring shrinks to one point while the rings of a body still
    // differ by their turn. The faces between them have no area.
    SameNodes({200, 100});
    Build();
    for (int s = 0; s < 3; ++s)
        for (int k = 0; k < 16; ++k)
            for (int p = 1; p < 16; ++p)
                ExpectSameBits(Vertex(s, k, p), Vertex(s, k, 0));
    // The comparison is by bits, so a NaN from dividing by a zero length would fail, and so would
    // a negative zero.
    for (int f = 0; f < 1440; ++f)
        ExpectSameBits(model->faceNormals[f], {0, 0, 0});
    for (int v = 0; v < 768; ++v)
        ExpectSameBits(model->vertexNormals[v], {0, 0, 0});
}

} // namespace
} // namespace quorvex
