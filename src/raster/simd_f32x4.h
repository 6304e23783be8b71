// Four single-precision lanes over SSE2, for the float-depth span kernels; only *_sse2.cpp files include
// this.
#pragma once

#if !defined(__SSE2__)
#error "simd_f32x4.h needs SSE2"
#endif

#include <emmintrin.h>

#include <cstdint>

#include "raster/simd_i32x4.h"

namespace quorvex::sse2 {

struct F32x4 {
    __m128 v;
};

inline F32x4 operator+(F32x4 a, F32x4 b)
{
    return {_mm_add_ps(a.v, b.v)};
}
inline F32x4 operator*(F32x4 a, F32x4 b)
{
    return {_mm_mul_ps(a.v, b.v)};
}

inline F32x4 Broadcast(float a)
{
    return {_mm_set1_ps(a)};
}

// Cells that hold float bits, read as floats.
inline F32x4 LoadFloats(const std::int32_t* p)
{
    return {_mm_loadu_ps(reinterpret_cast<const float*>(p))};
}
inline void StoreUnaligned(void* p, F32x4 a)
{
    _mm_storeu_ps(static_cast<float*>(p), a.v);
}

// All ones in lanes where a < b; a NaN on either side compares false, as the scalar < does.
inline I32x4 CompareLess(F32x4 a, F32x4 b)
{
    return {_mm_castps_si128(_mm_cmplt_ps(a.v, b.v))};
}

inline void StoreWhere(void* p, I32x4 mask, F32x4 a)
{
    StoreWhere(p, mask, I32x4{_mm_castps_si128(a.v)});
}

inline void MaskedStore(void* p, I32x4 mask, F32x4 a)
{
    MaskedStore(p, mask, I32x4{_mm_castps_si128(a.v)});
}

inline float Lane(F32x4 a, int i)
{
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, a.v);
    return lanes[i];
}

} // namespace quorvex::sse2
