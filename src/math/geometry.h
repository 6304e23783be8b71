// Geometry math: angle units, rotations, vector operations, centring and unit scaling.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace quorvex {

struct Float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
static_assert(sizeof(Float3) == 12);

// One angle unit is 1/256 of a turn; this is the float just below 2*pi/256 (bits 0x3CC90FDA).
inline constexpr float ANGLE_UNIT = 0.024543691f;

// Cosines and sines of two angles: A turns about the y axis, B about the x axis.
struct SinCosSet {
    float cosA = 1.0f;
    float sinA = 0.0f;
    float cosB = 1.0f;
    float sinB = 0.0f;
};

// 3 x 3 matrix stored column by column: m[0..2] is column 1 (R11, R21, R31), and so on.
struct Matrix3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// The cosine and sine of k times a float angle step: the product and both functions formed in double,
// each result rounded once to float. The C library decides the last bits: the tables below hold what
// the build machine's library gives, so that a build with another library draws the same frames.
struct CosSin {
    float c = 1.0f;
    float s = 0.0f;
};
inline CosSin CosSinOfSteps(std::int32_t k, float step)
{
    const double a = static_cast<double>(k) * static_cast<double>(step);
    return {static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
}

// CosSinOfSteps(k, ANGLE_UNIT) for k = 0..255, computed at build time (tools/trig_tables.cpp).
inline constexpr int ANGLE_TABLE_SIZE = 256;
extern const std::array<CosSin, ANGLE_TABLE_SIZE> ANGLE_COS_SIN;

// Angles in angle units; cos and sin formed in double and rounded once to float (0..255 from the table).
SinCosSet BuildSinCosSet(std::int32_t angleA, std::int32_t angleB);

// dst[i] = rotation of src[i]: first about x by B, then about y by A, each product of two floats and each
// sum formed in double and every stored value rounded once. src and dst may alias. Two lanes of doubles
// at a time where the processor has SSE2, the same values as the one-at-a-time reference.
void RotateVectors(const Float3* src, Float3* dst, std::size_t count, const SinCosSet& set);
void RotateVectorsReference(const Float3* src, Float3* dst, std::size_t count, const SinCosSet& set);

// R = Rz(a0) Ry(a1) Rx(a2) from the cosines and sines of the three angles; each element formed in
// double and rounded once.
Matrix3 BuildRotationMatrix(float c0, float s0, float c1, float s1, float c2, float s2);

// dst[i] = R src[i] in single precision, ((x*col1 + y*col2) + z*col3). src and dst may alias.
void TransformVectors(const Matrix3& r, const Float3* src, Float3* dst, std::size_t count);

// b - a: the vector from a to b.
Float3 SubtractVectors(const Float3& a, const Float3& b);

// a x b, each component formed in double and rounded once.
Float3 CrossProduct(const Float3& a, const Float3& b);

// Scales v to length 1 in place; a vector of length 0 becomes (0, 0, 0).
void NormalizeVector(Float3& v);

// a.x*b.x + (a.y*b.y + a.z*b.z) in double, not rounded to float.
double DotProduct(const Float3& a, const Float3& b);

// Centres the bounding box on the origin and scales its largest half-extent to 1; returns the
// factor applied. With no positive half-extent (one distinct value per axis, or no points) the
// points are only centred and the factor is 1, so nothing becomes infinite.
float NormalizeToUnit(Float3* points, std::size_t count);

} // namespace quorvex
