// The walk shared by the depth-tested lines: rejection, the five classes, attribute stepping, the band and
// frame cut, the depth test.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "math/rounding.h"
#include "raster/frame_buffers.h"
#include "raster/row_range.h"
#include "raster/screen_point.h"
#include "raster/triangle_engine.h"

namespace quorvex {

// How a line is walked, tested in this order: equal x, equal y, |dx| = |dy|, |dx| < |dy|, else.
enum class LineClass { Vertical, Horizontal, Diagonal, Steep, Shallow };

inline LineClass LineClassOf(ScreenPoint a, ScreenPoint b)
{
    const std::int32_t dx = b.x - a.x, dy = b.y - a.y;
    if (dx == 0)
        return LineClass::Vertical;
    if (dy == 0)
        return LineClass::Horizontal;
    if (std::abs(dx) == std::abs(dy))
        return LineClass::Diagonal;
    return std::abs(dx) < std::abs(dy) ? LineClass::Steep : LineClass::Shallow;
}

// Pixel j (0 <= j < n) of a line lies at ((x + j * sx) >> 8, (y + j * sy) >> 8), all 24.8, starting at
// the start endpoint; the end endpoint's own pixel is never reached. Vertical, steep (byRow): the start is
// the endpoint with the smaller y, one row per pixel. Horizontal, diagonal, shallow: the one with the
// smaller x, one column per pixel. Equal endpoints give n = 0.
struct LineWalk {
    bool byRow = false;
    bool startsAtB = false; // the start endpoint is the second one
    std::int32_t n = 0;
    Fixed8 x = 0, y = 0;
    Fixed8 sx = 0, sy = 0;
};

// The most pixels a line has: n = max(|dx|, |dy|) with both ends within 0..900 x 0..600.
inline constexpr std::int32_t MAX_LINE_PIXELS = FRAME_WIDTH;

// A line's division by its pixel count n as a multiply: |a| / n = |a| * m >> s with s = 24 + ceil(log2 n)
// and m = ceil(2^s / n), for |a| < 2^24. With e = m * n - 2^s < n <= 2^(s - 24), the quotient errs by
// |a| * e / (n * 2^s) < 1 / n, less than the room the remainder leaves. m < 2^26, so it fits the 32-bit
// lanes of an unsigned 32 x 32 -> 64-bit vector multiply, and |a| * m < 2^50.
struct LineReciprocal {
    std::uint32_t m = 0;
    std::uint32_t shift = 0;
};
inline constexpr auto LINE_RECIPROCALS = [] {
    std::array<LineReciprocal, MAX_LINE_PIXELS + 1> r{};
    for (std::uint32_t n = 1; n < r.size(); ++n) {
        std::uint32_t shift = 24;
        while ((std::uint32_t{1} << (shift - 24)) < n)
            ++shift;
        const std::uint64_t power = std::uint64_t{1} << shift;
        r[n] = {static_cast<std::uint32_t>((power + n - 1) / n), shift};
    }
    return r;
}();

// TruncDiv(a, n) for |a| < 2^24 and 1 <= n <= MAX_LINE_PIXELS: a line's step, the division truncating
// toward zero (the magnitude's quotient, its sign restored).
inline std::int32_t DivideByLinePixels(std::int32_t a, std::int32_t n)
{
    const LineReciprocal r = LINE_RECIPROCALS[static_cast<std::size_t>(n)];
    const std::int32_t sign = a >> 31; // 0 or -1
    const auto magnitude = static_cast<std::uint64_t>(static_cast<std::uint32_t>((a ^ sign) - sign));
    const auto q = static_cast<std::int32_t>(magnitude * r.m >> r.shift);
    return (q ^ sign) - sign;
}

// Coordinates within 0..900 and 0..600 (the lines' rejection), so every product below fits in 20 bits.
// The five classes need only two walks: the minor axis's step (e_minor - s_minor) * 256 / n is 0 for a
// vertical or horizontal line and exactly +-256 for a diagonal one, as the table has them.
inline LineWalk MakeLineWalk(ScreenPoint a, ScreenPoint b)
{
    const std::int32_t dx = b.x - a.x, dy = b.y - a.y;
    const std::int32_t adx = std::abs(dx), ady = std::abs(dy);
    const bool byRow = dx == 0 || adx < ady;
    const bool startsAtB = byRow ? dy < 0 : dx < 0;
    const ScreenPoint s = startsAtB ? b : a;
    const std::int32_t n = byRow ? ady : adx;
    if (n == 0)
        return {.byRow = byRow};
    // The minor axis's difference from the start to the end.
    const std::int32_t minor = (byRow ? dx : dy) * (startsAtB ? -1 : 1);
    const Fixed8 minorStep = DivideByLinePixels(minor * 256, n);
    return {.byRow = byRow,
            .startsAtB = startsAtB,
            .n = n,
            .x = s.x * 256,
            .y = s.y * 256,
            .sx = byRow ? minorStep : 256,
            .sy = byRow ? 256 : minorStep};
}

// A pixel's attributes, up to four 24.8 lanes (lane 0 the depth) stepped together: one vector addition a
// pixel where SSE2 is at hand (every x86-64 processor), lane by lane elsewhere. Integer additions, so both
// give the same values.
struct LineLanes {
#if defined(__SSE2__)
    __m128i v;
#else
    Fixed8 v[4];
#endif
};

inline LineLanes MakeLineLanes(const Fixed8 (&a)[4])
{
#if defined(__SSE2__)
    return {_mm_set_epi32(a[3], a[2], a[1], a[0])};
#else
    return {{a[0], a[1], a[2], a[3]}};
#endif
}

// Wrapping lane additions (the values a line forms stay within 26 bits, so nothing wraps in fact).
inline LineLanes operator+(LineLanes a, LineLanes b)
{
#if defined(__SSE2__)
    return {_mm_add_epi32(a.v, b.v)};
#else
    LineLanes r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = static_cast<Fixed8>(static_cast<std::uint32_t>(a.v[i]) + static_cast<std::uint32_t>(b.v[i]));
    return r;
#endif
}

template <int I> inline Fixed8 Lane(LineLanes a)
{
    static_assert(I >= 0 && I < 4);
#if defined(__SSE2__)
    return _mm_cvtsi128_si32(_mm_shuffle_epi32(a.v, I));
#else
    return a.v[I];
#endif
}

// The first N attributes of an endpoint in lanes 0 .. N - 1, times 256; the other lanes 0.
template <int N> inline LineLanes AttributeLanes(const VertexIn<N>& v)
{
    static_assert(N >= 1 && N <= 4);
#if defined(__SSE2__)
    // Exactly the endpoint's 2 N bytes are read: 8 for four attributes, else word by word.
    __m128i words;
    if constexpr (N == 4) {
        words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v.a));
    } else {
        words = _mm_setzero_si128();
        words = _mm_insert_epi16(words, v.a[0], 0);
        if constexpr (N > 1)
            words = _mm_insert_epi16(words, v.a[1], 1);
        if constexpr (N > 2)
            words = _mm_insert_epi16(words, v.a[2], 2);
    }
    // Each word into the upper half of its lane, then down by 8 with its sign: the value times 256.
    return {_mm_srai_epi32(_mm_unpacklo_epi16(_mm_setzero_si128(), words), 8)};
#else
    LineLanes l{};
    for (int i = 0; i < N; ++i)
        l.v[i] = v.a[i] * 256;
    return l;
#endif
}

inline LineLanes operator-(LineLanes a, LineLanes b)
{
#if defined(__SSE2__)
    return {_mm_sub_epi32(a.v, b.v)};
#else
    LineLanes r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = static_cast<Fixed8>(static_cast<std::uint32_t>(a.v[i]) - static_cast<std::uint32_t>(b.v[i]));
    return r;
#endif
}

// DivideByLinePixels lane by lane, every lane within |a| < 2^24.
inline LineLanes DivideByLinePixels(LineLanes a, std::int32_t n)
{
#if defined(__SSE2__)
    const LineReciprocal r = LINE_RECIPROCALS[static_cast<std::size_t>(n)];
    const __m128i sign = _mm_srai_epi32(a.v, 31);
    const __m128i magnitude = _mm_sub_epi32(_mm_xor_si128(a.v, sign), sign);
    const __m128i m = _mm_set1_epi32(static_cast<std::int32_t>(r.m));
    const __m128i shift = _mm_cvtsi32_si128(static_cast<std::int32_t>(r.shift));
    // Lanes 0 and 2, then 1 and 3, as 64-bit products; the quotients (below 2^24) fit their low halves.
    const __m128i even = _mm_srl_epi64(_mm_mul_epu32(magnitude, m), shift);
    const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(magnitude, 32), m), shift);
    const __m128i q = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
    return {_mm_sub_epi32(_mm_xor_si128(q, sign), sign)};
#else
    LineLanes q;
    for (int i = 0; i < 4; ++i)
        q.v[i] = DivideByLinePixels(a.v[i], n);
    return q;
#endif
}

// a + j * step lane by lane, for a band's or the frame's first pixel of a cut line.
inline LineLanes Advanced(LineLanes a, LineLanes step, std::int32_t j)
{
    const Fixed8 steps[4] = {Lane<0>(step) * j, Lane<1>(step) * j, Lane<2>(step) * j, Lane<3>(step) * j};
    return a + MakeLineLanes(steps);
}

// A line kind: its attributes (lane 0 the depth, all stepped alike, at most four) and its pixel;
// optionally Accepts, which refuses a whole line from its endpoints.
// clang-format off
template <class P>
concept LinePaint = requires(LineLanes a, const typename P::Constants& k) {
    { P::ATTRS } -> std::convertible_to<int>;
    { P::Shade(a, k) } -> std::same_as<std::uint32_t>;
} && P::ATTRS >= 1 && P::ATTRS <= 4;
// clang-format on

namespace line_detail {

// How many j >= 0 have p + j * step < limit (step > 0), or p + j * step >= limit (step < 0).
inline std::int32_t CountBefore(Fixed8 p, Fixed8 step, Fixed8 limit)
{
    if (step > 0)
        return p >= limit ? 0 : (limit - p + step - 1) / step;
    return p < limit ? 0 : (p - limit) / -step + 1;
}

// Narrows [first, end) to the j whose position (p + j * step) >> 8 lies in lo .. hi - 1. The position is
// monotone in j, so they are one run.
inline void CutSteps(Fixed8 p, Fixed8 step, std::int32_t lo, std::int32_t hi, std::int32_t& first,
                     std::int32_t& end)
{
    if (step == 0) {
        if (p >> 8 < lo || p >> 8 >= hi)
            end = first;
        return;
    }
    const std::int32_t from = CountBefore(p, step, step > 0 ? lo * 256 : hi * 256);
    const std::int32_t to = CountBefore(p, step, step > 0 ? hi * 256 : lo * 256);
    first = std::max(first, from);
    end = std::min(end, to);
}

} // namespace line_detail

// The line between a and b, each a screen point with P's attributes: nothing if either endpoint lies off
// 0..900 x 0..600; pixels on column 900 or row 600 (which that admits) and rows outside `rows` are
// skipped, every other pixel of the walk is depth-tested as the triangles are. Attribute i of pixel j is
// a_start * 256 + j * ((a_end - a_start) * 256 / n), the division truncating toward zero.
template <LinePaint P>
void DrawDepthLine(FrameBuffers& buffers, const VertexIn<P::ATTRS>& a, const VertexIn<P::ATTRS>& b,
                   const typename P::Constants& k, RowRange rows)
{
    const auto outside = [](ScreenPoint p) {
        return p.x < 0 || p.y < 0 || p.x > FRAME_WIDTH || p.y > FRAME_HEIGHT;
    };
    if (outside(a.p) || outside(b.p))
        return;
    if constexpr (requires { P::Accepts(a, b); }) {
        if (!P::Accepts(a, b))
            return;
    }
    const LineWalk w = MakeLineWalk(a.p, b.p);
    std::int32_t first = 0, end = w.n;
    // Most lines lie wholly inside the band and left of column 900: no cut to work out. Both ends' rows
    // within max(first, 0) .. min(end, 600) - 1 put every pixel's row there (and make the clamps below
    // give the same rows).
    const std::int32_t top = std::max(rows.first, 0), bottom = std::min(rows.end, FRAME_HEIGHT);
    if ((a.p.x >= FRAME_WIDTH) | (b.p.x >= FRAME_WIDTH) | (a.p.y < top) | (b.p.y < top) | (a.p.y >= bottom) |
        (b.p.y >= bottom)) {
        const std::int32_t lo = std::clamp(rows.first, 0, FRAME_HEIGHT);
        const std::int32_t hi = std::clamp(rows.end, lo, FRAME_HEIGHT);
        line_detail::CutSteps(w.x, w.sx, 0, FRAME_WIDTH, first, end);
        line_detail::CutSteps(w.y, w.sy, lo, hi, first, end);
    }
    if (first >= end)
        return;
    const VertexIn<P::ATTRS>& s = w.startsAtB ? b : a;
    const VertexIn<P::ATTRS>& e = w.startsAtB ? a : b;
    // |a_end - a_start| < 2^16, so a step is below 2^24 in magnitude and j * step below
    // |a_end - a_start| * 256 for j < n: every value fits in 26 bits.
    const LineLanes start = AttributeLanes(s);
    const LineLanes stepLanes = DivideByLinePixels(AttributeLanes(e) - start, w.n);
    LineLanes value = first == 0 ? start : Advanced(start, stepLanes, first);
    std::uint32_t* pixels = buffers.pixels.data();
    std::int32_t* depth = buffers.depth.data();
    const auto paint = [&](std::ptrdiff_t cell) {
        const Fixed8 z = Lane<0>(value);
        if (z < depth[cell]) {
            depth[cell] = z;
            pixels[cell] = P::Shade(value, k);
        }
        value = value + stepLanes;
    };
    // By the major axis, which moves one whole row or column a pixel: only the minor position carries a
    // fraction, so the cell steps by the row width or by one and just the minor part is formed anew.
    // Cells as pointer-wide offsets, and the loop bound on the major position itself.
    if (w.byRow) {
        Fixed8 x = w.x + first * w.sx;
        const std::ptrdiff_t row0 = w.y >> 8;
        for (std::ptrdiff_t row = (row0 + first) * FRAME_WIDTH, last = (row0 + end) * FRAME_WIDTH; row != last;
             row += FRAME_WIDTH, x += w.sx)
            paint(row + (x >> 8));
    } else {
        Fixed8 y = w.y + first * w.sy;
        const std::ptrdiff_t column0 = w.x >> 8;
        for (std::ptrdiff_t column = column0 + first, last = column0 + end; column != last; ++column, y += w.sy)
            paint(static_cast<std::ptrdiff_t>(y >> 8) * FRAME_WIDTH + column);
    }
}

} // namespace quorvex
