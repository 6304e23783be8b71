// Pixel operations of the AVX2 span kernels: channels packed into pixels, map elements and texel
// fetches, byte-wise modulation; only *_avx2.cpp files include this.
#pragma once

#include "raster/map_texel.h"
#include "raster/simd_i32x8.h"

namespace quorvex::avx2 {

// Eight pixels 0xFFRRGGBB from the 24.8 channels of eight pixels, as the SSE2 kernel does it in each
// 128-bit half (AVX2 packs and unpacks work per half): pixels 0-3 in the low half, 4-7 in the high.
// The logical shift takes each channel as unsigned; the saturating packs then limit it to 255.
inline I32x8 PackChannels(I32x8 blue, I32x8 green, I32x8 red)
{
    const __m256i ff = _mm256_set1_epi32(255);
    const __m256i blueGreen = _mm256_packs_epi32(ShiftRightLogical<8>(blue).v, ShiftRightLogical<8>(green).v);
    const __m256i redTop = _mm256_packs_epi32(ShiftRightLogical<8>(red).v, ff);
    // per half: bytes b0..b3 g0..g3 r0..r3 FF x4, then transposed into b g r FF per pixel
    const __m256i planes = _mm256_packus_epi16(blueGreen, redTop);
    const __m256i pairs = _mm256_unpacklo_epi8(planes, _mm256_srli_si256(planes, 8));
    return {_mm256_unpacklo_epi8(pairs, _mm256_srli_si256(pairs, 8))};
}

// lane r: MapElement of lane r's 24.8 coordinates.
inline I32x8 MapElements(I32x8 u, I32x8 v)
{
    const __m256i row = _mm256_slli_epi32(_mm256_srai_epi32(v.v, 8), 9);
    return {_mm256_and_si256(_mm256_add_epi32(row, _mm256_srai_epi32(u.v, 8)),
                             _mm256_set1_epi32(MAP_ELEMENT_MASK))};
}

// lane r: map[element r]. Eight scalar loads: the processor's gather instruction measured slower here
// (about 1.2 times the time on the 800-pixel textured spans of the benchmarks).
inline I32x8 GatherTexels(const std::uint32_t* map, I32x8 elements)
{
    alignas(32) std::uint32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), elements.v);
    return {_mm256_setr_epi32(static_cast<int>(map[at[0]]), static_cast<int>(map[at[1]]),
                              static_cast<int>(map[at[2]]), static_cast<int>(map[at[3]]),
                              static_cast<int>(map[at[4]]), static_cast<int>(map[at[5]]),
                              static_cast<int>(map[at[6]]), static_cast<int>(map[at[7]]))};
}

// Every byte floor(a * b / 256): the bytes widened to 16 bits, multiplied (255 * 255 fits in the low
// 16 bits), shifted and packed back; per 128-bit half, so each pixel stays in place.
inline I32x8 ModulateBytes(I32x8 a, I32x8 b)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpacklo_epi8(a.v, zero), _mm256_unpacklo_epi8(b.v, zero)), 8);
    const __m256i high = _mm256_srli_epi16(
        _mm256_mullo_epi16(_mm256_unpackhi_epi8(a.v, zero), _mm256_unpackhi_epi8(b.v, zero)), 8);
    return {_mm256_packus_epi16(low, high)};
}

} // namespace quorvex::avx2
