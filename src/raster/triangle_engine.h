// The triangle engine shared by every filler: vertex ordering, rejection, side stepping, span rules, depth
// test.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>

#include "math/rounding.h"
#include "raster/frame_buffers.h"
#include "raster/row_range.h"
#include "raster/screen_point.h"

namespace quorvex {

// Vertex as a filler receives it: a screen point and N signed 16-bit attributes, a[0] being the depth.
template <int N> struct VertexIn {
    ScreenPoint p;
    std::int16_t a[N] = {};
};

template <int N> struct TriangleIn {
    using Vertex = VertexIn<N>;
    Vertex v[3];
};

// One span after the span rules: pixels xFirst .. xFirst + count - 1 of row, inside the frame, count > 0.
// start[i] is attribute i at xFirst (24.8), step[i] its advance per pixel; start[0] is the depth.
template <int N> struct SpanArgs {
    std::int32_t row = 0;
    std::int32_t xFirst = 0;
    std::int32_t count = 0;
    Fixed8 start[N] = {};
    Fixed8 step[N] = {};
};

// Integer arithmetic that must wrap modulo 2^32 the way the fixed-point recurrences do.
constexpr Fixed8 WrapAdd(Fixed8 a, Fixed8 b)
{
    return static_cast<Fixed8>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr Fixed8 WrapSub(Fixed8 a, Fixed8 b)
{
    return static_cast<Fixed8>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
constexpr Fixed8 WrapMul(Fixed8 a, std::int32_t k)
{
    return static_cast<Fixed8>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(k));
}

// The integer stepping: edge steps ((aQ - aP) * 256) / dy and span steps (aR - aL) / n, both truncating
// toward zero. The edge difference is formed in 16 bits and sign-extended. A height beyond 16 bits wraps
// negative and is divided as it is. A step rule receives the attribute's index, so that one rule can step
// some attributes otherwise than others; this one steps all alike.
struct TruncatingStep {
    using Divisor = std::int32_t; // made once per edge or span, used for each attribute
    static Divisor MakeDivisor(std::int32_t d) { return d; }
    static Fixed8 Edge(int /*attribute*/, std::int16_t aP, std::int16_t aQ, const Divisor& dy)
    {
        const std::int32_t diff = static_cast<std::int16_t>(aQ - aP);
        return TruncDiv(diff * 256, dy); // |diff * 256| <= 2^23
    }
    static Fixed8 Span(int /*attribute*/, Fixed8 diff, const Divisor& n) { return TruncDiv(diff, n); }
    // Closed form of `rows` additions of step; exact, as integer recurrences are.
    static Fixed8 Advance(Fixed8 start, Fixed8 step, std::int32_t rows)
    {
        return WrapAdd(start, WrapMul(step, rows));
    }
};

// A filler: its attributes, their stepping, the bits of a side value that reach the span, and its pixel.
// The x of the sides steps by F::XStep when the filler names one, else by TruncatingStep (as index -1).
// SPAN_MASK[i] keeps the bits of attribute i that a span receives from a side and that the left clip
// advances it by: ~0 keeps the fraction, ~0xFF passes only the integer part (the Gouraud channels).
// clang-format off
template <class F>
concept Filler = requires(const Fixed8* a, const typename F::Constants& k, std::int16_t v, std::int32_t n,
                          const typename F::Step::Divisor& d) {
    { F::ATTRS } -> std::convertible_to<int>;
    { F::SPAN_MASK[0] } -> std::convertible_to<std::uint32_t>;
    { F::Step::MakeDivisor(n) } -> std::same_as<typename F::Step::Divisor>;
    { F::Step::Edge(0, v, v, d) } -> std::same_as<Fixed8>;
    { F::Step::Span(0, n, d) } -> std::same_as<Fixed8>;
    { F::Step::Advance(n, n, n) } -> std::same_as<Fixed8>;
    { F::Shade(a, k) } -> std::same_as<std::uint32_t>;
};
// clang-format on

// One pixel at a time through the filler's Shade, from cell `cell` on, the attributes starting at `start`.
template <Filler F>
inline void DrawPixels(FrameBuffers& buffers, std::int32_t cell, std::int32_t count,
                       const Fixed8 (&start)[F::ATTRS], const Fixed8 (&step)[F::ATTRS],
                       const typename F::Constants& k)
{
    std::uint32_t* pixels = buffers.pixels.data() + cell;
    std::int32_t* depth = buffers.depth.data() + cell;
    Fixed8 a[F::ATTRS];
    std::copy_n(start, F::ATTRS, a);
    for (std::int32_t j = 0; j < count; ++j) {
        if (a[0] < depth[j]) {
            depth[j] = a[0];
            pixels[j] = F::Shade(a, k);
        }
        for (int i = 0; i < F::ATTRS; ++i)
            a[i] = WrapAdd(a[i], step[i]);
    }
}

// The plain one-pixel span: the reference every faster span must equal.
template <Filler F> struct ReferenceSpan {
    static void Draw(const SpanArgs<F::ATTRS>& s, const typename F::Constants& k, FrameBuffers& buffers)
    {
        DrawPixels<F>(buffers, s.row * FRAME_WIDTH + s.xFirst, s.count, s.start, s.step, k);
    }
};

// The reference for pixels `from` .. count - 1 of a span whose first pixels another kernel has drawn.
template <Filler F>
inline void DrawSpanTail(const SpanArgs<F::ATTRS>& s, std::int32_t from, const typename F::Constants& k,
                         FrameBuffers& buffers)
{
    if (from >= s.count)
        return;
    Fixed8 start[F::ATTRS];
    for (int i = 0; i < F::ATTRS; ++i)
        start[i] = WrapAdd(s.start[i], WrapMul(s.step[i], from));
    DrawPixels<F>(buffers, s.row * FRAME_WIDTH + s.xFirst + from, s.count - from, start, s.step, k);
}

// The step rule of the sides' x: the filler's XStep if it names one.
template <class F> struct XStepSelect {
    using Type = TruncatingStep;
};
template <class F>
requires requires
{
    typename F::XStep;
}
struct XStepSelect<F> {
    using Type = typename F::XStep;
};
template <class F> using XStepOf = typename XStepSelect<F>::Type;

namespace engine_detail {

template <int N> struct Side {
    Fixed8 x = 0; // 24.8
    Fixed8 a[N] = {};
};

template <int N> struct Edge {
    std::int32_t dy = 0; // rows from its upper to its lower vertex
    Fixed8 dx = 0;       // steps per row, 24.8
    Fixed8 da[N] = {};
};

template <class F> Edge<F::ATTRS> MakeEdge(const VertexIn<F::ATTRS>& p, const VertexIn<F::ATTRS>& q)
{
    Edge<F::ATTRS> e;
    e.dy = static_cast<std::int16_t>(q.p.y - p.p.y);
    if (e.dy == 0)
        return e; // no height: every step 0
    using X = XStepOf<F>;
    e.dx = X::Edge(-1, p.p.x, q.p.x, X::MakeDivisor(e.dy));
    const auto dy = F::Step::MakeDivisor(e.dy);
    for (int i = 0; i < F::ATTRS; ++i)
        e.da[i] = F::Step::Edge(i, p.a[i], q.a[i], dy);
    return e;
}

// The side at `rows` rows below vertex v along edge e.
template <class F>
Side<F::ATTRS> SideAt(const VertexIn<F::ATTRS>& v, const Edge<F::ATTRS>& e, std::int32_t rows)
{
    Side<F::ATTRS> s;
    s.x = XStepOf<F>::Advance(v.p.x * 256, e.dx, rows);
    for (int i = 0; i < F::ATTRS; ++i)
        s.a[i] = F::Step::Advance(v.a[i] * 256, e.da[i], rows);
    return s;
}

template <class F> void StepSide(Side<F::ATTRS>& s, const Edge<F::ATTRS>& e)
{
    s.x = XStepOf<F>::Advance(s.x, e.dx, 1);
    for (int i = 0; i < F::ATTRS; ++i)
        s.a[i] = F::Step::Advance(s.a[i], e.da[i], 1);
}

// The span rules for one row between two sides; the row lies inside the frame.
template <class F, class Span>
inline void DrawRow(std::int32_t row, const Side<F::ATTRS>& sideA, const Side<F::ATTRS>& sideB,
                    const typename F::Constants& k, FrameBuffers& buffers)
{
    const std::int32_t xA = sideA.x >> 8;
    const std::int32_t xB = sideB.x >> 8;
    if (xA == xB)
        return;
    const bool aIsLeft = xA < xB;
    const Side<F::ATTRS>& left = aIsLeft ? sideA : sideB;
    const Side<F::ATTRS>& right = aIsLeft ? sideB : sideA;
    const std::int32_t xL = aIsLeft ? xA : xB;
    const std::int32_t xR = aIsLeft ? xB : xA;
    if (xL > FRAME_WIDTH - 1 || xR <= 0)
        return;
    SpanArgs<F::ATTRS> s;
    s.row = row;
    s.xFirst = std::max(xL, 0);
    s.count = std::min(xR, FRAME_WIDTH) - s.xFirst;
    // |xL|, |xR| < 2^24, so n fits; the steps come from the unclipped span. Left clip after the steps:
    // column 0 carries exactly what the unclipped span reaches there (less the fraction the mask drops).
    const auto n = F::Step::MakeDivisor(xR - xL);
    auto attributes = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const Fixed8 aL = static_cast<Fixed8>(static_cast<std::uint32_t>(left.a[i]) & F::SPAN_MASK[i]);
            const Fixed8 aR = static_cast<Fixed8>(static_cast<std::uint32_t>(right.a[i]) & F::SPAN_MASK[i]);
            s.step[i] = F::Step::Span(i, WrapSub(aR, aL), n);
            s.start[i] = aL;
        }
        if (xL >= 0)
            return;
        for (int i = from; i < to; ++i) {
            const std::uint32_t advance =
                static_cast<std::uint32_t>(WrapMul(s.step[i], -xL)) & F::SPAN_MASK[i];
            s.start[i] = WrapAdd(s.start[i], static_cast<Fixed8>(advance));
        }
    };
    // A span may test its depths before the other attributes are divided out: a span hidden wholly
    // behind what is drawn (a third of them in a typical frame) then costs one division.
    if constexpr (requires { Span::AnyPasses(s, buffers); }) {
        attributes(0, 1);
        if (!Span::AnyPasses(s, buffers))
            return;
        attributes(1, F::ATTRS);
    } else {
        attributes(0, F::ATTRS);
    }
    Span::Draw(s, k, buffers);
}

// Rows [yFrom, yTo) of one part, clipped to the frame and the band; each side given by its start vertex
// and edge, with its start row.
template <class F, class Span>
inline void DrawPart(std::int32_t yFrom, std::int32_t yTo, RowRange rows, const VertexIn<F::ATTRS>& longStart,
                     const Edge<F::ATTRS>& longEdge, std::int32_t longRow0,
                     const VertexIn<F::ATTRS>& shortStart, const Edge<F::ATTRS>& shortEdge,
                     std::int32_t shortRow0, const typename F::Constants& k, FrameBuffers& buffers)
{
    const std::int32_t first = std::max({yFrom, rows.first, 0});
    const std::int32_t end = std::min({yTo, rows.end, FRAME_HEIGHT});
    if (first >= end)
        return;
    Side<F::ATTRS> longSide = SideAt<F>(longStart, longEdge, first - longRow0);
    Side<F::ATTRS> shortSide = SideAt<F>(shortStart, shortEdge, first - shortRow0);
    for (std::int32_t y = first;;) {
        DrawRow<F, Span>(y, longSide, shortSide, k, buffers);
        if (++y == end)
            break;
        StepSide<F>(longSide, longEdge);
        StepSide<F>(shortSide, shortEdge);
    }
}

} // namespace engine_detail

// Fills one triangle: orders the vertices by y, rejects it when all x or all y are negative, steps the long
// side (top to bottom) and the short side (top to middle, then middle to bottom) and draws each row's span
// with Span, leaving the bottom vertex's row and every span's right end column undrawn.
template <Filler F, class Span = ReferenceSpan<F>>
void FillTriangle(FrameBuffers& buffers, const TriangleIn<F::ATTRS>& tri, const typename F::Constants& k,
                  RowRange rows = {})
{
    using V = VertexIn<F::ATTRS>;
    const V* v0 = &tri.v[0];
    const V* v1 = &tri.v[1];
    const V* v2 = &tri.v[2];
    // Exchange pairs out of order, restarting after a second-pair exchange: equal y never exchange, so
    // among equal y the input order stays.
    for (;;) {
        if (v0->p.y > v1->p.y)
            std::swap(v0, v1);
        if (v1->p.y > v2->p.y) {
            std::swap(v1, v2);
            continue;
        }
        break;
    }
    if ((v0->p.x < 0 && v1->p.x < 0 && v2->p.x < 0) || (v0->p.y < 0 && v1->p.y < 0 && v2->p.y < 0))
        return;
    const std::int32_t yTop = v0->p.y, yMid = v1->p.y, yBottom = v2->p.y;
    if (yBottom <= std::max(rows.first, 0) || yTop >= std::min(rows.end, FRAME_HEIGHT))
        return; // no row of the triangle is in the band (also the case of three equal y)
    const auto longEdge = engine_detail::MakeEdge<F>(*v0, *v2);
    const auto upperEdge = engine_detail::MakeEdge<F>(*v0, *v1);
    const auto lowerEdge = engine_detail::MakeEdge<F>(*v1, *v2);
    engine_detail::DrawPart<F, Span>(yTop, yMid, rows, *v0, longEdge, yTop, *v0, upperEdge, yTop, k, buffers);
    engine_detail::DrawPart<F, Span>(yMid, yBottom, rows, *v0, longEdge, yTop, *v1, lowerEdge, yMid, k,
                                     buffers);
}

} // namespace quorvex
