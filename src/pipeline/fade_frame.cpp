// The blur-and-fade background.
#include "pipeline/fade_frame.h"

#include <cstring>

#include "raster/frame_buffers.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvex {

namespace {

constexpr int ROW_BYTES = FRAME_WIDTH * 4;
constexpr int FIRST_BYTE = ROW_BYTES;     // start of row 1
constexpr int END_BYTE = 597 * ROW_BYTES; // end of row 596

void ClearRow(std::uint32_t* pixels, int row)
{
    std::memset(pixels + row * FRAME_WIDTH, 0, ROW_BYTES);
}

inline std::uint8_t Avg(std::uint8_t p, std::uint8_t q)
{
    return static_cast<std::uint8_t>((p + q + 1) >> 1);
}

// Reads and writes through bytes: the walk is in place, so "above" and "four back" already hold this
// pass's values and "below" and "four on" the previous ones.
void FadeBytes(std::uint8_t* b, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const std::uint8_t c = Avg(Avg(b[i + ROW_BYTES], b[i - ROW_BYTES]), Avg(b[i - 16], b[i + 16]));
        b[i] = c == 0 ? 0 : static_cast<std::uint8_t>(c - 1);
    }
}

} // namespace

void FadeFrameReference(std::uint32_t* pixels, unsigned passes)
{
    auto* bytes = reinterpret_cast<std::uint8_t*>(pixels);
    for (unsigned pass = 0; pass < passes; ++pass) {
        ClearRow(pixels, 0);
        FadeBytes(bytes, FIRST_BYTE, END_BYTE);
        ClearRow(pixels, 597);
    }
}

void FadeFrame(std::uint32_t* pixels, unsigned passes)
{
#if defined(__SSE2__)
    auto* bytes = reinterpret_cast<std::uint8_t*>(pixels);
    const __m128i one = _mm_set1_epi8(1);
    for (unsigned pass = 0; pass < passes; ++pass) {
        ClearRow(pixels, 0);
        // One group of four pixels per step. No neighbour lies inside the group itself, so a group
        // at a time gives what a byte at a time gives; the group before is stored before it is read.
        for (int i = FIRST_BYTE; i < END_BYTE; i += 16) {
            const __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + ROW_BYTES));
            const __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i - ROW_BYTES));
            const __m128i back = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i - 16));
            const __m128i on = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 16));
            const __m128i c = _mm_avg_epu8(_mm_avg_epu8(below, above), _mm_avg_epu8(back, on));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + i), _mm_subs_epu8(c, one));
        }
        ClearRow(pixels, 597);
    }
#else
    FadeFrameReference(pixels, passes);
#endif
}

} // namespace quorvex
