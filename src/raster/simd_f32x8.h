// Eight single-precision lanes over AVX2, for the float-depth span kernels; only *_avx2.cpp files include
// this.
#pragma once

#if !defined(__AVX2__)
#error "simd_f32x8.h needs AVX2"
#endif

#include <immintrin.h>

#include <cstdint>

#include "raster/simd_i32x8.h"

namespace quorvex::avx2 {

struct F32x8 {
    __m256 v;
};

inline F32x8 operator+(F32x8 a, F32x8 b)
{
    return {_mm256_add_ps(a.v, b.v)};
}
inline F32x8 operator*(F32x8 a, F32x8 b)
{
    return {_mm256_mul_ps(a.v, b.v)};
}

inline F32x8 Broadcast(float a)
{
    return {_mm256_set1_ps(a)};
}

// Cells that hold float bits, read as floats.
inline F32x8 LoadFloats(const std::int32_t* p)
{
    return {_mm256_loadu_ps(reinterpret_cast<const float*>(p))};
}
// Lanes where mask is set from p, the others 0; cells of the others are not read.
inline F32x8 MaskedLoadFloats(const std::int32_t* p, I32x8 mask)
{
    return {_mm256_maskload_ps(reinterpret_cast<const float*>(p), mask.v)};
}
inline void StoreUnaligned(void* p, F32x8 a)
{
    _mm256_storeu_ps(static_cast<float*>(p), a.v);
}

// All ones in lanes where a < b; a NaN on either side compares false, as the scalar < does.
inline I32x8 CompareLess(F32x8 a, F32x8 b)
{
    return {_mm256_castps_si256(_mm256_cmp_ps(a.v, b.v, _CMP_LT_OQ))};
}

inline void StoreWhere(void* p, I32x8 mask, F32x8 a)
{
    StoreWhere(p, mask, I32x8{_mm256_castps_si256(a.v)});
}
inline void MaskedStore(void* p, I32x8 mask, F32x8 a)
{
    MaskedStore(p, mask, I32x8{_mm256_castps_si256(a.v)});
}

inline float Lane(F32x8 a, int i)
{
    alignas(32) float lanes[8];
    _mm256_store_ps(lanes, a.v);
    return lanes[i];
}

} // namespace quorvex::avx2
