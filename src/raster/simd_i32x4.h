// Four signed 32-bit lanes over SSE2, for the span kernels; only *_sse2.cpp files include this.
#pragma once

#if !defined(__SSE2__)
#error "simd_i32x4.h needs SSE2"
#endif

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "math/rounding.h"

namespace quorvex::sse2 {

struct I32x4 {
    __m128i v;
};

inline I32x4 operator+(I32x4 a, I32x4 b)
{
    return {_mm_add_epi32(a.v, b.v)};
}
inline I32x4 operator-(I32x4 a, I32x4 b)
{
    return {_mm_sub_epi32(a.v, b.v)};
}
inline I32x4 operator&(I32x4 a, I32x4 b)
{
    return {_mm_and_si128(a.v, b.v)};
}
inline I32x4 operator|(I32x4 a, I32x4 b)
{
    return {_mm_or_si128(a.v, b.v)};
}

inline I32x4 Broadcast(std::int32_t a)
{
    return {_mm_set1_epi32(a)};
}
inline I32x4 Broadcast(std::uint32_t a)
{
    return Broadcast(static_cast<std::int32_t>(a));
}

// Lane i holds start + i * step, modulo 2^32 like the scalar recurrence.
inline I32x4 Ramp(Fixed8 start, Fixed8 step)
{
    const std::uint32_t s = static_cast<std::uint32_t>(start), d = static_cast<std::uint32_t>(step);
    return {_mm_setr_epi32(static_cast<std::int32_t>(s), static_cast<std::int32_t>(s + d),
                           static_cast<std::int32_t>(s + 2 * d), static_cast<std::int32_t>(s + 3 * d))};
}

inline I32x4 LoadUnaligned(const void* p)
{
    return {_mm_loadu_si128(static_cast<const __m128i*>(p))};
}
inline void StoreUnaligned(void* p, I32x4 a)
{
    _mm_storeu_si128(static_cast<__m128i*>(p), a.v);
}

// All ones in lanes where a < b as signed 32-bit values.
inline I32x4 CompareLess(I32x4 a, I32x4 b)
{
    return {_mm_cmplt_epi32(a.v, b.v)};
}
// All ones in lanes where a == b.
inline I32x4 CompareEqual(I32x4 a, I32x4 b)
{
    return {_mm_cmpeq_epi32(a.v, b.v)};
}
// One bit per byte of the mask: 0 when no lane is set, ALL_LANES when every lane is.
inline int ByteMask(I32x4 mask)
{
    return _mm_movemask_epi8(mask.v);
}
inline constexpr int ALL_LANES = 0xFFFF;
inline int PassBits(I32x4 mask)
{
    return ByteMask(mask);
}
// a where mask is set, else b.
inline I32x4 Select(I32x4 mask, I32x4 a, I32x4 b)
{
    return {_mm_or_si128(_mm_and_si128(mask.v, a.v), _mm_andnot_si128(mask.v, b.v))};
}

template <int N> inline I32x4 ShiftRightLogical(I32x4 a)
{
    return {_mm_srli_epi32(a.v, N)};
}
template <int N> inline I32x4 ShiftRightArithmetic(I32x4 a)
{
    return {_mm_srai_epi32(a.v, N)};
}
template <int N> inline I32x4 ShiftLeft(I32x4 a)
{
    return {_mm_slli_epi32(a.v, N)};
}

// Lane i: base[index lane i], a byte widened without sign.
inline I32x4 GatherBytes(const std::uint8_t* base, I32x4 index)
{
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index.v);
    return {_mm_setr_epi32(base[at[0]], base[at[1]], base[at[2]], base[at[3]])};
}

// Lane i: the four bytes from base + index lane i on, as one little-endian word; the caller keeps every
// index at least 4 bytes before the table's end.
inline I32x4 GatherWords(const std::uint8_t* base, I32x4 index)
{
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index.v);
    std::int32_t word[4];
    for (int i = 0; i < 4; ++i)
        std::memcpy(&word[i], base + at[i], 4);
    return {_mm_setr_epi32(word[0], word[1], word[2], word[3])};
}

inline std::int32_t Lane(I32x4 a, int i)
{
    alignas(16) std::int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), a.v);
    return lanes[i];
}

// Writes a's passing lanes to p and keeps the others: the span owns its cells while it runs, so a load,
// a select and a full store change exactly the cells a byte-masked store would.
inline void StoreWhere(void* p, I32x4 mask, I32x4 a)
{
    StoreUnaligned(p, Select(mask, a, LoadUnaligned(p)));
}

// Lanes 0 .. count - 1 set, for 0 <= count <= 4.
inline I32x4 FirstLanes(std::int32_t count)
{
    return {_mm_cmpgt_epi32(_mm_set1_epi32(count), _mm_setr_epi32(0, 1, 2, 3))};
}

// Writes a's lanes where mask is set, one cell at a time (SSE2 has no masked store of whole lanes); the
// other cells are not touched.
inline void MaskedStore(void* p, I32x4 mask, I32x4 a)
{
    alignas(16) std::int32_t lanes[4];
    StoreUnaligned(lanes, a);
    const int set = _mm_movemask_ps(_mm_castsi128_ps(mask.v));
    for (int r = 0; r < 4; ++r)
        if (set >> r & 1)
            static_cast<std::int32_t*>(p)[r] = lanes[r];
}

} // namespace quorvex::sse2
