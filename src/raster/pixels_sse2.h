// Pixel operations of the SSE2 span kernels: channels packed into pixels, map elements and texel
// fetches, byte-wise modulation; only *_sse2.cpp files include this.
#pragma once

#include "raster/map_texel.h"
#include "raster/simd_i32x4.h"

namespace quorvex::sse2 {

// Four pixels 0xFFRRGGBB from the 24.8 channels of four pixels. The logical shift takes each channel as
// unsigned; the two saturating packs then limit it to 255, which is GouraudFill::Channel.
inline I32x4 PackChannels(I32x4 blue, I32x4 green, I32x4 red)
{
    const __m128i ff = _mm_set1_epi32(255);
    const __m128i blueGreen = _mm_packs_epi32(ShiftRightLogical<8>(blue).v, ShiftRightLogical<8>(green).v);
    const __m128i redTop = _mm_packs_epi32(ShiftRightLogical<8>(red).v, ff);
    // bytes b0..b3 g0..g3 r0..r3 FF x4, then transposed into b g r FF per pixel
    const __m128i planes = _mm_packus_epi16(blueGreen, redTop);
    const __m128i pairs = _mm_unpacklo_epi8(planes, _mm_srli_si128(planes, 8));
    return {_mm_unpacklo_epi8(pairs, _mm_srli_si128(pairs, 8))};
}

// lane r: MapElement of lane r's 24.8 coordinates.
inline I32x4 MapElements(I32x4 u, I32x4 v)
{
    const __m128i row = _mm_slli_epi32(_mm_srai_epi32(v.v, 8), 9);
    return {_mm_and_si128(_mm_add_epi32(row, _mm_srai_epi32(u.v, 8)), _mm_set1_epi32(MAP_ELEMENT_MASK))};
}

// lane r: map[element r]. Four scalar loads: SSE2 has no gather.
inline I32x4 GatherTexels(const std::uint32_t* map, I32x4 elements)
{
    alignas(16) std::uint32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), elements.v);
    return {_mm_setr_epi32(static_cast<int>(map[at[0]]), static_cast<int>(map[at[1]]),
                           static_cast<int>(map[at[2]]), static_cast<int>(map[at[3]]))};
}

// Every byte floor(a * b / 256): the bytes widened to 16 bits, multiplied (255 * 255 fits in the low
// 16 bits), shifted and packed back.
inline I32x4 ModulateBytes(I32x4 a, I32x4 b)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i low =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a.v, zero), _mm_unpacklo_epi8(b.v, zero)), 8);
    const __m128i high =
        _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a.v, zero), _mm_unpackhi_epi8(b.v, zero)), 8);
    return {_mm_packus_epi16(low, high)};
}

} // namespace quorvex::sse2
