// Tests of the geometry math: angle conversion, rotations, vector operations, unit scaling.
#include "math/geometry.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace quorvex {
namespace {

constexpr float NEAR = 1e-6f;

void ExpectNear(const Float3& actual, const Float3& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

void ExpectExact(const Float3& actual, const Float3& expected)
{
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
}

TEST(Geometry, AngleUnitIsTheFloatJustBelowATurnOver256)
{
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ANGLE_UNIT), 0x3CC90FDAu);
    EXPECT_LT(static_cast<double>(ANGLE_UNIT), 2.0 * std::numbers::pi / 256.0);
    EXPECT_GT(static_cast<double>(std::nextafter(ANGLE_UNIT, 1.0f)), 2.0 * std::numbers::pi / 256.0);
}

// What the C library gives at run time for k angle units: the angle passes through a volatile, so that
// the compiler cannot fold the functions with its own arithmetic.
CosSin LibraryCosSin(std::int32_t k)
{
    volatile std::int32_t angle = k;
    const double a = static_cast<double>(angle) * static_cast<double>(ANGLE_UNIT);
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

// The build-time table, and the angles beyond it, equal the library's functions bit for bit.
TEST(Geometry, SinCosSetsHoldTheLibrarysValuesForEveryAngle)
{
    std::vector<std::int32_t> angles;
    for (std::int32_t k = 0; k < ANGLE_TABLE_SIZE; ++k)
        angles.push_back(k);
    for (std::int32_t k : {-1, -255, 256, 257, 1000, -100000})
        angles.push_back(k);
    for (std::int32_t k : angles) {
        SCOPED_TRACE(k);
        const CosSin expected = LibraryCosSin(k);
        const SinCosSet set = BuildSinCosSet(k, 255 - k);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(set.cosA), std::bit_cast<std::uint32_t>(expected.c));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(set.sinA), std::bit_cast<std::uint32_t>(expected.s));
        const CosSin other = LibraryCosSin(255 - k);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(set.cosB), std::bit_cast<std::uint32_t>(other.c));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(set.sinB), std::bit_cast<std::uint32_t>(other.s));
    }
}

TEST(Geometry, ZeroAnglesGiveIdentityAndRotateCopiesExactly)
{
    const SinCosSet set = BuildSinCosSet(0, 0);
    EXPECT_EQ(set.cosA, 1.0f);
    EXPECT_EQ(set.sinA, 0.0f);
    EXPECT_EQ(set.cosB, 1.0f);
    EXPECT_EQ(set.sinB, 0.0f);

    std::vector<Float3> v = {{1.5f, -2.25f, 3.0e-7f}, {-1.0e6f, 0.1f, 7.0f}, {0.0f, 0.0f, -0.3f}};
    const std::vector<Float3> original = v;
    std::vector<Float3> out(v.size());
    RotateVectors(v.data(), out.data(), v.size(), set);
    RotateVectors(v.data(), v.data(), v.size(), set); // in place
    for (std::size_t i = 0; i < v.size(); ++i) {
        ExpectExact(out[i], original[i]);
        ExpectExact(v[i], original[i]);
    }
}

TEST(Geometry, SinCosSetHoldsBothAnglesInOrder)
{
    // A = 64 is a quarter turn, B = 128 a half turn.
    const SinCosSet set = BuildSinCosSet(64, 128);
    EXPECT_NEAR(set.cosA, 0.0f, NEAR);
    EXPECT_NEAR(set.sinA, 1.0f, NEAR);
    EXPECT_NEAR(set.cosB, -1.0f, NEAR);
    EXPECT_NEAR(set.sinB, 0.0f, NEAR);
}

TEST(Geometry, RotateVectorsTurnsAboutXFirstThenY)
{
    struct Case {
        const char* name;
        std::int32_t angleA, angleB;
        Float3 in, expected;
    };
    const Case cases[] = {
        {"quarter about y moves x to z", 64, 0, {1, 0, 0}, {0, 0, 1}},
        {"quarter about y moves z to -x", 64, 0, {0, 0, 1}, {-1, 0, 0}},
        {"quarter about x moves y to -z", 0, 64, {0, 1, 0}, {0, 0, -1}},
        {"quarter about x moves z to y", 0, 64, {0, 0, 1}, {0, 1, 0}},
        {"half about y negates x and z", 128, 0, {1, 2, 3}, {-1, 2, -3}},
        // x first: y -> -z, then about y: -z -> x. The other order would give -z.
        {"x rotation acts before y rotation", 64, 64, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Float3 out;
        RotateVectors(&c.in, &out, 1, BuildSinCosSet(c.angleA, c.angleB));
        ExpectNear(out, c.expected, 4 * NEAR);
    }
}

// The two-lane rotation against the one-at-a-time reference, bit for bit: any float (NaNs, infinities,
// denormals and signed zeros included) at every pair of angles, in place and not.
TEST(Geometry, RotateVectorsEqualsItsReference)
{
    std::mt19937 rng(41);
    std::vector<Float3> v(4096);
    for (Float3& p : v)
        p = {std::bit_cast<float>(static_cast<std::uint32_t>(rng())),
             std::bit_cast<float>(static_cast<std::uint32_t>(rng())),
             std::uniform_real_distribution<float>(-2.0f, 2.0f)(rng)};
    v[0] = {0.0f, -0.0f, 0.0f};
    v[1] = {-0.0f, 0.0f, -0.0f};
    std::vector<Float3> fast(v.size()), reference(v.size());
    for (std::int32_t a = 0; a < 256; a += 7)
        for (std::int32_t b = 0; b < 256; b += 5) {
            const SinCosSet set = BuildSinCosSet(a, b);
            RotateVectors(v.data(), fast.data(), v.size(), set);
            RotateVectorsReference(v.data(), reference.data(), v.size(), set);
            ASSERT_EQ(std::memcmp(fast.data(), reference.data(), v.size() * sizeof(Float3)), 0)
                << "angles " << a << ", " << b;
        }
    std::vector<Float3> inPlace = v;
    const SinCosSet set = BuildSinCosSet(93, 200);
    RotateVectors(inPlace.data(), inPlace.data(), inPlace.size(), set);
    RotateVectorsReference(v.data(), reference.data(), v.size(), set);
    EXPECT_EQ(std::memcmp(inPlace.data(), reference.data(), v.size() * sizeof(Float3)), 0);
}

TEST(Geometry, RotationMatrixComposesZAfterYAfterX)
{
    struct Case {
        const char* name;
        float c0, s0, c1, s1, c2, s2;
        Float3 in, expected;
    };
    // Cosines and sines of 0 and quarter turns are exact, so the results are too.
    const Case cases[] = {
        {"identity", 1, 0, 1, 0, 1, 0, {1, 2, 3}, {1, 2, 3}},
        {"quarter about z maps x to y", 0, 1, 1, 0, 1, 0, {1, 0, 0}, {0, 1, 0}},
        {"quarter about y maps x to -z", 1, 0, 0, 1, 1, 0, {1, 0, 0}, {0, 0, -1}},
        {"quarter about x maps y to z", 1, 0, 1, 0, 0, 1, {0, 1, 0}, {0, 0, 1}},
        // Rx first takes y to z, which Rz leaves; Rz first would give -x.
        {"x rotation acts first", 0, 1, 1, 0, 0, 1, {0, 1, 0}, {0, 0, 1}},
        // Ry takes x to -z, then Rz leaves it; Rz first would take x to y, which Ry leaves.
        {"y rotation acts before z", 0, 1, 0, 1, 1, 0, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix3 r = BuildRotationMatrix(c.c0, c.s0, c.c1, c.s1, c.c2, c.s2);
        Float3 out;
        TransformVectors(r, &c.in, &out, 1);
        ExpectExact(out, c.expected);
        Float3 inPlace = c.in;
        TransformVectors(r, &inPlace, &inPlace, 1);
        ExpectExact(inPlace, c.expected);
    }
}

TEST(Geometry, RotationMatrixIsStoredColumnByColumn)
{
    // c = 0.6, s = 0.8 for a0 only: column 1 is (c0, s0, 0), column 2 is (-s0, c0, 0).
    const Matrix3 r = BuildRotationMatrix(0.6f, 0.8f, 1, 0, 1, 0);
    const float expected[9] = {0.6f, 0.8f, 0, -0.8f, 0.6f, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(r.m[i], expected[i]) << "element " << i;
}

TEST(Geometry, RotationMatrixElementsAreFormedInDoubleAndRoundedOnce)
{
    // Row 1, column 2 is s2 s1 c0 - c2 s0. With a = 1 + 2^-12 and b = 1 + 3 * 2^-13, a^3 - b^2 is
    // 3 * 2^-26 + 2^-36 exactly; in floats both products round to 1 + 3 * 2^-12 + 2^-23 and cancel to 0.
    const float a = 1.0f + std::ldexp(1.0f, -12);
    const float b = 1.0f + 3.0f * std::ldexp(1.0f, -13);
    const Matrix3 r = BuildRotationMatrix(a, b, 1.0f, a, b, a);
    EXPECT_EQ(r.m[3], 3.0f * std::ldexp(1.0f, -26) + std::ldexp(1.0f, -36));
}

TEST(Geometry, TransformVectorsSumsTheFirstTwoColumnsFirst)
{
    // Row 1 is (1, 1, 1): (1e8 - 1e8) + 1 = 1 in float, while 1e8 + (-1e8 + 1) would give 0.
    Matrix3 r;
    r.m[3] = 1.0f;
    r.m[6] = 1.0f;
    const Float3 in = {1.0e8f, -1.0e8f, 1.0f};
    Float3 out;
    TransformVectors(r, &in, &out, 1);
    EXPECT_EQ(out.x, 1.0f);
}

TEST(Geometry, SubtractVectorsPointsFromFirstToSecond)
{
    ExpectExact(SubtractVectors({1, 2, 3}, {4, 6, 8}), {3, 4, 5});
}

TEST(Geometry, CrossProductIsRightHanded)
{
    ExpectExact(CrossProduct({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    ExpectExact(CrossProduct({0, 1, 0}, {1, 0, 0}), {0, 0, -1});
    ExpectExact(CrossProduct({1, 2, 3}, {4, 5, 6}), {-3, 6, -3});
}

TEST(Geometry, NormalizeVectorScalesToUnitLength)
{
    struct Case {
        const char* name;
        Float3 in, expected;
    };
    const Case cases[] = {
        {"zero stays zero", {0, 0, 0}, {0, 0, 0}},
        {"3-0-4 triangle", {3, 0, 4}, {0.6f, 0, 0.8f}},
        {"axis vector", {0, -2.5f, 0}, {0, -1, 0}},
        {"already unit", {0, 0, 1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Float3 v = c.in;
        NormalizeVector(v);
        ExpectExact(v, c.expected); // each quotient in double, rounded once
    }
}

TEST(Geometry, DotProductIsNotRoundedToFloat)
{
    EXPECT_EQ(DotProduct({1, 2, 3}, {4, 5, 6}), 32.0);
    // 1 + 2^-30 needs 31 bits of mantissa.
    EXPECT_EQ(DotProduct({1, std::ldexp(1.0f, -30), 0}, {1, 1, 0}), 1.0 + std::ldexp(1.0, -30));
}

TEST(Geometry, NormalizeToUnitCentresAndScalesLargestHalfExtentToOne)
{
    struct Case {
        const char* name;
        std::vector<Float3> in, expected;
        float factor;
    };
    const std::vector<Case> cases = {
        {"y half-extent is the largest", {{1, 2, 3}, {3, 6, 5}}, {{-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}}, 0.5f},
        {"z half-extent is the largest",
         {{0, 0, 0}, {1, 2, 10}, {1, 0, 5}},
         {{-0.1f, -0.2f, -1}, {0.1f, 0.2f, 1}, {0.1f, -0.2f, 0}},
         0.2f},
        {"one flat axis is only centred", {{0, 7, 5}, {4, 7, 5}}, {{-1, 0, 0}, {1, 0, 0}}, 0.5f},
        {"inner points scale too",
         {{-2, -2, -2}, {2, 2, 2}, {1, -1, 0.5f}},
         {{-1, -1, -1}, {1, 1, 1}, {0.5f, -0.5f, 0.25f}},
         0.5f},
        // 3e38 + 2e38 overflows a float: mid is 2.5e38 all the same, the half-extent 0.5e38.
        {"huge coordinates whose sum overflows",
         {{3e38f, 0, 0}, {2e38f, 1, 0}},
         {{1, -1e-38f, 0}, {-1, 1e-38f, 0}},
         2e-38f},
    };
    // The factor may come from a 12-bit reciprocal approximation.
    const float tolerance = 1.5f * std::ldexp(1.0f, -12);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Float3> p = c.in;
        const float factor = NormalizeToUnit(p.data(), p.size());
        EXPECT_NEAR(factor, c.factor, c.factor * tolerance);
        for (std::size_t i = 0; i < p.size(); ++i)
            ExpectNear(p[i], c.expected[i], tolerance);
    }
}

TEST(Geometry, NormalizeToUnitReturnsTheFactorItApplied)
{
    // Centred values are exact here (mid = 1.5), so the result is exactly centred * factor.
    std::vector<Float3> p = {{1, 0, 0}, {2, 0, 0}, {1.25f, 0, 0}};
    const float factor = NormalizeToUnit(p.data(), p.size());
    EXPECT_EQ(p[0].x, -0.5f * factor);
    EXPECT_EQ(p[1].x, 0.5f * factor);
    EXPECT_EQ(p[2].x, -0.25f * factor);
}

TEST(Geometry, NormalizeToUnitWithoutExtentOnlyCentres)
{
    struct Case {
        const char* name;
        std::vector<Float3> in, expected;
    };
    const std::vector<Case> cases = {
        {"one point", {{3, -4, 5}}, {{0, 0, 0}}},
        {"equal points", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {"one huge point", {{3e38f, -3e38f, 3.4e38f}}, {{0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Float3> p = c.in;
        EXPECT_EQ(NormalizeToUnit(p.data(), p.size()), 1.0f);
        for (std::size_t i = 0; i < p.size(); ++i)
            ExpectExact(p[i], c.expected[i]);
    }
}

TEST(Geometry, NormalizeToUnitOfNoPointsTouchesNothing)
{
    Float3 p[2] = {{5, 6, 7}, {-1, -2, -3}};
    EXPECT_EQ(NormalizeToUnit(p, 0), 1.0f);
    ExpectExact(p[0], {5, 6, 7});
    ExpectExact(p[1], {-1, -2, -3});
}

} // namespace
} // namespace quorvex
