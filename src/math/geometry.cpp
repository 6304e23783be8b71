// Geometry math.
#include "math/geometry.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvex {

namespace {

CosSin AngleCosSin(std::int32_t angle)
{
    if (angle >= 0 && angle < ANGLE_TABLE_SIZE)
        return ANGLE_COS_SIN[static_cast<std::size_t>(angle)];
    return CosSinOfSteps(angle, ANGLE_UNIT);
}

} // namespace

SinCosSet BuildSinCosSet(std::int32_t angleA, std::int32_t angleB)
{
    const CosSin a = AngleCosSin(angleA), b = AngleCosSin(angleB);
    return {a.c, a.s, b.c, b.s};
}

void RotateVectorsReference(const Float3* src, Float3* dst, std::size_t count, const SinCosSet& set)
{
    const double cA = set.cosA, sA = set.sinA, cB = set.cosB, sB = set.sinB;
    for (std::size_t i = 0; i < count; ++i) {
        const double x = src[i].x, y = src[i].y, z = src[i].z;
        // Each product of two floats is exact in double; every stored value is rounded once.
        const float y1 = static_cast<float>(y * cB + z * sB);
        const float z1 = static_cast<float>(z * cB - y * sB);
        const float x2 = static_cast<float>(x * cA - static_cast<double>(z1) * sA);
        const float z2 = static_cast<float>(x * sA + static_cast<double>(z1) * cA);
        dst[i] = {x2, y1, z2};
    }
}

void RotateVectors(const Float3* src, Float3* dst, std::size_t count, const SinCosSet& set)
{
#if defined(__SSE2__)
    // The reference's two rotations as pairs of lanes: a - b is a + (-b) and (-s) * y is -(s * y), exactly,
    // so each lane forms the reference's products and sums and rounds them as it does.
    const __m128d bCos = _mm_set1_pd(set.cosB);
    const __m128d bSin = _mm_set_pd(-static_cast<double>(set.sinB), set.sinB);    // lanes: sB, -sB
    const __m128d aFirst = _mm_set_pd(set.sinA, set.cosA);                        // cA, sA
    const __m128d aSecond = _mm_set_pd(set.cosA, -static_cast<double>(set.sinA)); // -sA, cA
    for (std::size_t i = 0; i < count; ++i) {
        const float x = src[i].x;
        // lanes: y, z and z, y
        const __m128d yz =
            _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&src[i].y))));
        const __m128d zy = _mm_shuffle_pd(yz, yz, 1);
        // lanes: y1 = y cB + z sB, z1 = z cB - y sB, rounded to float
        const __m128 yz1 = _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(yz, bCos), _mm_mul_pd(zy, bSin)));
        const __m128d z1 = _mm_cvtps_pd(_mm_shuffle_ps(yz1, yz1, _MM_SHUFFLE(1, 1, 1, 1)));
        const __m128d xx = _mm_set1_pd(x);
        // lanes: x2 = x cA - z1 sA, z2 = x sA + z1 cA, rounded to float
        const __m128 xz2 = _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(xx, aFirst), _mm_mul_pd(z1, aSecond)));
        dst[i] = {_mm_cvtss_f32(xz2), _mm_cvtss_f32(yz1), _mm_cvtss_f32(_mm_shuffle_ps(xz2, xz2, 1))};
    }
#else
    RotateVectorsReference(src, dst, count, set);
#endif
}

Matrix3 BuildRotationMatrix(float c0, float s0, float c1, float s1, float c2, float s2)
{
    // Scalar steps: each element is formed in double from the float inputs and rounded once.
    const double a0 = c0, b0 = s0, a1 = c1, b1 = s1, a2 = c2, b2 = s2;
    Matrix3 r;
    r.m[0] = static_cast<float>(a1 * a0);
    r.m[1] = static_cast<float>(a1 * b0);
    r.m[2] = static_cast<float>(-b1);
    r.m[3] = static_cast<float>(b2 * b1 * a0 - a2 * b0);
    r.m[4] = static_cast<float>(b2 * b1 * b0 + a2 * a0);
    r.m[5] = static_cast<float>(a1 * b2);
    r.m[6] = static_cast<float>(a2 * b1 * a0 + b2 * b0);
    r.m[7] = static_cast<float>(a2 * b1 * b0 - b2 * a0);
    r.m[8] = static_cast<float>(a2 * a1);
    return r;
}

void TransformVectors(const Matrix3& r, const Float3* src, Float3* dst, std::size_t count)
{
    const float* m = r.m;
    for (std::size_t i = 0; i < count; ++i) {
        const float x = src[i].x, y = src[i].y, z = src[i].z;
        dst[i] = {(x * m[0] + y * m[3]) + z * m[6], (x * m[1] + y * m[4]) + z * m[7],
                  (x * m[2] + y * m[5]) + z * m[8]};
    }
}

Float3 SubtractVectors(const Float3& a, const Float3& b)
{
    return {b.x - a.x, b.y - a.y, b.z - a.z};
}

Float3 CrossProduct(const Float3& a, const Float3& b)
{
    const double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    return {static_cast<float>(ay * bz - az * by), static_cast<float>(az * bx - ax * bz),
            static_cast<float>(ax * by - ay * bx)};
}

void NormalizeVector(Float3& v)
{
    const double x = v.x, y = v.y, z = v.z;
    const double len = std::sqrt(x * x + y * y + z * z);
    if (len == 0.0) {
        v = {0.0f, 0.0f, 0.0f};
        return;
    }
    v = {static_cast<float>(x / len), static_cast<float>(y / len), static_cast<float>(z / len)};
}

double DotProduct(const Float3& a, const Float3& b)
{
    const double x = static_cast<double>(a.x) * b.x;
    const double yz = static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
    return x + yz;
}

float NormalizeToUnit(Float3* points, std::size_t count)
{
    if (count == 0)
        return 1.0f;
    float h = 0.0f;
    float Float3::*const axes[3] = {&Float3::x, &Float3::y, &Float3::z};
    for (float Float3::*axis : axes) {
        float lo = points[0].*axis, hi = lo;
        for (std::size_t i = 1; i < count; ++i) {
            lo = std::min(lo, points[i].*axis);
            hi = std::max(hi, points[i].*axis);
        }
        // Two huge coordinates overflow the sum; halving first gives the same mid wherever the sum
        // does not overflow, and a finite one where it does.
        float mid = (hi + lo) / 2.0f;
        if (std::isinf(mid) && std::isfinite(hi) && std::isfinite(lo))
            mid = hi / 2.0f + lo / 2.0f;
        for (std::size_t i = 0; i < count; ++i) {
            points[i].*axis -= mid;
            h = std::max(h, points[i].*axis);
        }
    }
    // h = 0 has no finite reciprocal; a NaN h (non-finite input) is left alone the same way.
    if (!(h > 0.0f))
        return 1.0f;
    // The exact reciprocal is well within the 12-bit approximation the factor needs, and the value
    // returned is the value applied.
    const float factor = 1.0f / h;
    for (std::size_t i = 0; i < count; ++i) {
        points[i].x *= factor;
        points[i].y *= factor;
        points[i].z *= factor;
    }
    return factor;
}

} // namespace quorvex
