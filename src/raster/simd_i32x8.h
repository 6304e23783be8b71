// Eight signed 32-bit lanes over AVX2, for the span kernels; only *_avx2.cpp files include this.
#pragma once

#if !defined(__AVX2__)
#error "simd_i32x8.h needs AVX2"
#endif

#include <immintrin.h>

#include <cstdint>

#include "math/rounding.h"

namespace quorvex::avx2 {

struct I32x8 {
    __m256i v;
};

inline I32x8 operator+(I32x8 a, I32x8 b)
{
    return {_mm256_add_epi32(a.v, b.v)};
}
inline I32x8 operator-(I32x8 a, I32x8 b)
{
    return {_mm256_sub_epi32(a.v, b.v)};
}
inline I32x8 operator&(I32x8 a, I32x8 b)
{
    return {_mm256_and_si256(a.v, b.v)};
}
inline I32x8 operator|(I32x8 a, I32x8 b)
{
    return {_mm256_or_si256(a.v, b.v)};
}

inline I32x8 Broadcast(std::int32_t a)
{
    return {_mm256_set1_epi32(a)};
}

// Lane i holds start + i * step, modulo 2^32 like the scalar recurrence.
inline I32x8 Ramp(Fixed8 start, Fixed8 step)
{
    const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return {_mm256_add_epi32(_mm256_set1_epi32(start), _mm256_mullo_epi32(index, _mm256_set1_epi32(step)))};
}

inline I32x8 LoadUnaligned(const void* p)
{
    return {_mm256_loadu_si256(static_cast<const __m256i*>(p))};
}
inline void StoreUnaligned(void* p, I32x8 a)
{
    _mm256_storeu_si256(static_cast<__m256i*>(p), a.v);
}

// All ones in lanes where a < b as signed 32-bit values.
inline I32x8 CompareLess(I32x8 a, I32x8 b)
{
    return {_mm256_cmpgt_epi32(b.v, a.v)};
}
// All ones in lanes where a == b.
inline I32x8 CompareEqual(I32x8 a, I32x8 b)
{
    return {_mm256_cmpeq_epi32(a.v, b.v)};
}
// One bit per lane of a mask: 0 when no lane is set, ALL_LANES when every lane is.
inline int PassBits(I32x8 mask)
{
    return _mm256_movemask_ps(_mm256_castsi256_ps(mask.v));
}
inline constexpr int ALL_LANES = 0xFF;
// a where mask is set, else b.
inline I32x8 Select(I32x8 mask, I32x8 a, I32x8 b)
{
    return {_mm256_blendv_epi8(b.v, a.v, mask.v)};
}

// Lanes 0 .. count - 1 set, for 0 <= count <= 8.
inline I32x8 FirstLanes(std::int32_t count)
{
    return {_mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))};
}

// Lanes where mask is set from p, the others 0; cells of the others are not read.
inline I32x8 MaskedLoad(const std::int32_t* p, I32x8 mask)
{
    return {_mm256_maskload_epi32(p, mask.v)};
}
// Writes a's lanes where mask is set; the other cells are not touched.
inline void MaskedStore(void* p, I32x8 mask, I32x8 a)
{
    _mm256_maskstore_epi32(static_cast<int*>(p), mask.v, a.v);
}

template <int N> inline I32x8 ShiftRightLogical(I32x8 a)
{
    return {_mm256_srli_epi32(a.v, N)};
}
template <int N> inline I32x8 ShiftRightArithmetic(I32x8 a)
{
    return {_mm256_srai_epi32(a.v, N)};
}
template <int N> inline I32x8 ShiftLeft(I32x8 a)
{
    return {_mm256_slli_epi32(a.v, N)};
}

// Lane i: base[index lane i], a byte widened without sign. Each lane gathers the aligned 32-bit word
// holding its byte, so a table whose size is a multiple of 4 is never read past its end.
inline I32x8 GatherBytes(const std::uint8_t* base, I32x8 index)
{
    const __m256i three = _mm256_set1_epi32(3);
    const __m256i words =
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), _mm256_andnot_si256(three, index.v), 1);
    const __m256i shift = _mm256_slli_epi32(_mm256_and_si256(index.v, three), 3);
    return {_mm256_and_si256(_mm256_srlv_epi32(words, shift), _mm256_set1_epi32(0xFF))};
}

// Lane i: the four bytes from base + index lane i on, as one little-endian word; the caller keeps every
// index at least 4 bytes before the table's end.
inline I32x8 GatherWords(const std::uint8_t* base, I32x8 index)
{
    return {_mm256_i32gather_epi32(reinterpret_cast<const int*>(base), index.v, 1)};
}

inline std::int32_t FirstLane(I32x8 a)
{
    return _mm256_cvtsi256_si32(a.v);
}
inline std::int32_t LastLane(I32x8 a)
{
    return _mm256_extract_epi32(a.v, 7);
}

// Lane i: byte index lane i (0..15) of the sixteen bytes from p on, widened without sign.
inline I32x8 ShuffleBytes(const std::uint8_t* p, I32x8 index)
{
    const __m256i window = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    // a control byte with its top bit set gives 0: bytes 1 to 3 of every lane
    return {_mm256_shuffle_epi8(window,
                                _mm256_or_si256(index.v, _mm256_set1_epi32(static_cast<int>(0x80808000u))))};
}

inline std::int32_t Lane(I32x8 a, int i)
{
    alignas(32) std::int32_t lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), a.v);
    return lanes[i];
}

// Writes a's passing lanes to p and keeps the others: the span owns its cells while it runs, so a load,
// a blend and a full store change exactly the cells a masked store would.
inline void StoreWhere(void* p, I32x8 mask, I32x8 a)
{
    StoreUnaligned(p, Select(mask, a, LoadUnaligned(p)));
}

} // namespace quorvex::avx2
