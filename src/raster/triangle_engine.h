// The triangle engine shared by every filler: vertex ordering, rejection, side stepping, span rules, depth
// test.
#pragma once

#include <algorithm>
#include <bit>
#include <concepts>
#include <cstdint>

#include "math/exact_division.h"
#include "math/rounding.h"
#include "raster/frame_buffers.h"
#include "raster/row_range.h"
#include "raster/screen_point.h"

namespace quorvex {

// Vertex as a filler receives it: a screen point and N attributes, a[0] being the depth; signed 16-bit
// integers unless the filler's values are floats (ValueOf below).
template <int N, class A = std::int16_t> struct VertexIn {
    ScreenPoint p;
    A a[N] = {};
};

template <int N, class A = std::int16_t> struct TriangleIn {
    using Vertex = VertexIn<N, A>;
    Vertex v[3];
};

// One span after the span rules: pixels xFirst .. xFirst + count - 1 of row, inside the frame, count > 0.
// start[i] is attribute i at xFirst (24.8, or a float), step[i] its advance per pixel; start[0] is the depth.
template <int N, class V = Fixed8> struct SpanArgs {
    std::int32_t row = 0;
    std::int32_t xFirst = 0;
    std::int32_t count = 0;
    V start[N] = {};
    V step[N] = {};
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
    using Divisor = ExactDivisor; // made once per edge or span, used for each attribute
    static Divisor MakeDivisor(std::int32_t d) { return MakeExactDivisor(d); }
    static Fixed8 Edge(int /*attribute*/, std::int16_t aP, std::int16_t aQ, const Divisor& dy)
    {
        const std::int32_t diff = static_cast<std::int16_t>(aQ - aP);
        if (dy.d == 1.0)
            return diff * 256;                   // an edge of one row, as most of a dense mesh's are
        return DivideTruncating(diff * 256, dy); // |diff * 256| <= 2^23
    }
    // A span of one pixel (most spans of a dense mesh) divides by 1: its step is the difference, and the
    // pixel need not wait for the division.
    static Fixed8 Span(int /*attribute*/, Fixed8 diff, const Divisor& n)
    {
        if (n.d == 1.0)
            return diff;
        return DivideTruncating(diff, n);
    }
    // Closed form of `rows` additions of step; exact, as integer recurrences are.
    static Fixed8 Advance(Fixed8 start, Fixed8 step, std::int32_t rows)
    {
        return WrapAdd(start, WrapMul(step, rows));
    }
};

// The value hook: a filler's attribute values on the sides and in the spans, and its depth cells, are
// 24.8 integers unless it names F::Value (the float depth names float). 24.8 values enter from 16-bit
// vertex attributes times 256 and wrap modulo 2^32; float values enter as they are and round every
// operation to single precision.
template <class F> struct ValueSelect {
    using Type = Fixed8;
};
template <class F>
requires requires
{
    typename F::Value;
}
struct ValueSelect<F> {
    using Type = typename F::Value;
};
template <class F> using ValueOf = typename ValueSelect<F>::Type;
template <class F>
using InputOf = std::conditional_t<std::same_as<ValueOf<F>, Fixed8>, std::int16_t, ValueOf<F>>;
template <class F> using TriangleOf = TriangleIn<F::ATTRS, InputOf<F>>;
template <class F> using SpanOf = SpanArgs<F::ATTRS, ValueOf<F>>;

// The operations of the engine on attribute values, by value type.
constexpr Fixed8 EntryValue(std::int16_t a)
{
    return a * 256;
}
constexpr float EntryValue(float a)
{
    return a;
}
constexpr Fixed8 Difference(Fixed8 right, Fixed8 left)
{
    return WrapSub(right, left);
}
constexpr float Difference(float right, float left)
{
    return right - left;
}
// The bits of a side value that reach the span (SPAN_MASK); a float passes whole.
constexpr Fixed8 SpanBits(Fixed8 a, std::uint32_t mask)
{
    return static_cast<Fixed8>(static_cast<std::uint32_t>(a) & mask);
}
constexpr float SpanBits(float a, std::uint32_t)
{
    return a;
}
// The left clip: start advanced by `columns` steps, of which the span keeps the SPAN_MASK bits.
constexpr Fixed8 ClipStart(Fixed8 start, Fixed8 step, std::int32_t columns, std::uint32_t mask)
{
    return WrapAdd(start, SpanBits(WrapMul(step, columns), mask));
}
inline float ClipStart(float start, float step, std::int32_t columns, std::uint32_t)
{
    return start + step * static_cast<float>(columns); // |columns| < 2^24: exact as a float
}
// The depth test, strictly less, against a cell holding the same type's bits.
constexpr bool DepthPasses(Fixed8 depth, std::int32_t cell)
{
    return depth < cell;
}
inline bool DepthPasses(float depth, std::int32_t cell)
{
    return depth < std::bit_cast<float>(cell);
}
constexpr std::int32_t DepthCell(Fixed8 depth)
{
    return depth;
}
inline std::int32_t DepthCell(float depth)
{
    return std::bit_cast<std::int32_t>(depth);
}

// The attribute values of a span's pixels one after another, from pixel `from` on. 24.8 values add
// their step per pixel, which is exactly start + j * step.
template <class V, int N> struct PixelWalk {
    Fixed8 a[N];
    const Fixed8 (&step)[N];
    PixelWalk(const Fixed8 (&start)[N], const Fixed8 (&spanStep)[N], std::int32_t from) : step(spanStep)
    {
        for (int i = 0; i < N; ++i)
            a[i] = WrapAdd(start[i], WrapMul(step[i], from));
    }
    void Next()
    {
        for (int i = 0; i < N; ++i)
            a[i] = WrapAdd(a[i], step[i]);
    }
};

// Float values follow four lanes, the chain of roundings the float depth is defined by: lane r starts at
// start + r * step (product and sum each rounded), and pixel 4g + r has lane r after g additions of
// 4 * step, so pixel j + 4 is pixel j plus 4 * step. Every kernel level reproduces this chain, whatever
// its width. The walk keeps the next three pixels' values in order, in registers rather than in an array
// indexed by the lane.
template <int N> struct PixelWalk<float, N> {
    float a[N];
    float ahead[N][3]; // the values of the next three pixels
    float groupStep[N];
    PixelWalk(const float (&start)[N], const float (&step)[N], std::int32_t from)
    {
        for (int i = 0; i < N; ++i) {
            groupStep[i] = 4.0f * step[i];
            float values[4];
            for (int r = 0; r < 4; ++r) {
                const std::int32_t j = from + r;
                values[r] = start[i] + static_cast<float>(j % 4) * step[i];
                for (std::int32_t g = 0; g < j / 4; ++g)
                    values[r] += groupStep[i];
            }
            a[i] = values[0];
            for (int r = 0; r < 3; ++r)
                ahead[i][r] = values[r + 1];
        }
    }
    void Next()
    {
        for (int i = 0; i < N; ++i) {
            const float fourOn = a[i] + groupStep[i];
            a[i] = ahead[i][0];
            ahead[i][0] = ahead[i][1];
            ahead[i][1] = ahead[i][2];
            ahead[i][2] = fourOn;
        }
    }
};

// A filler: its attributes, their stepping, the bits of a side value that reach the span, and its pixel.
// The x of the sides steps by F::XStep when the filler names one, else by TruncatingStep (as index -1).
// SPAN_MASK[i] keeps the bits of attribute i that a span receives from a side and that the left clip
// advances it by: ~0 keeps the fraction, ~0xFF passes only the integer part (the Gouraud channels).
// A filler that refuses whole faces by their vertex attributes names F::Accepts(triangle).
// clang-format off
template <class F>
concept Filler = requires(const ValueOf<F>* a, const typename F::Constants& k, InputOf<F> v, ValueOf<F> x,
                          std::int32_t n, const typename F::Step::Divisor& d) {
    { F::ATTRS } -> std::convertible_to<int>;
    { F::SPAN_MASK[0] } -> std::convertible_to<std::uint32_t>;
    { F::Step::MakeDivisor(n) } -> std::same_as<typename F::Step::Divisor>;
    { F::Step::Edge(0, v, v, d) } -> std::same_as<ValueOf<F>>;
    { F::Step::Span(0, x, d) } -> std::same_as<ValueOf<F>>;
    { F::Step::Advance(x, x, n) } -> std::same_as<ValueOf<F>>;
    { F::Shade(a, k) } -> std::same_as<std::uint32_t>;
};
// clang-format on

// One pixel at a time through the filler's Shade: pixels from .. count - 1 of the span.
template <Filler F>
inline void DrawPixels(const SpanOf<F>& s, std::int32_t from, const typename F::Constants& k,
                       FrameBuffers& buffers)
{
    const std::int32_t cell = s.row * FRAME_WIDTH + s.xFirst;
    std::uint32_t* pixels = buffers.pixels.data() + cell;
    std::int32_t* depth = buffers.depth.data() + cell;
    PixelWalk<ValueOf<F>, F::ATTRS> walk(s.start, s.step, from);
    for (std::int32_t j = from;;) {
        if (DepthPasses(walk.a[0], depth[j])) {
            depth[j] = DepthCell(walk.a[0]);
            pixels[j] = F::Shade(walk.a, k);
        }
        if (++j >= s.count)
            break;
        walk.Next();
    }
}

// The plain one-pixel span: the reference every faster span must equal.
template <Filler F> struct ReferenceSpan {
    static void Draw(const SpanOf<F>& s, const typename F::Constants& k, FrameBuffers& buffers)
    {
        DrawPixels<F>(s, 0, k, buffers);
    }
};

// The reference for pixels `from` .. count - 1 of a span whose first pixels another kernel has drawn.
template <Filler F>
inline void DrawSpanTail(const SpanOf<F>& s, std::int32_t from, const typename F::Constants& k,
                         FrameBuffers& buffers)
{
    if (from < s.count)
        DrawPixels<F>(s, from, k, buffers);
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

// The set-up of a face is inlined into its filler whole: a call per edge or row costs more than its work on
// the small faces of dense meshes.
namespace engine_detail {

template <class F> struct Side {
    Fixed8 x = 0; // 24.8
    ValueOf<F> a[F::ATTRS] = {};
};

template <class F> struct Edge {
    std::int32_t dy = 0; // rows from its upper to its lower vertex
    Fixed8 dx = 0;       // steps per row, 24.8
    ValueOf<F> da[F::ATTRS] = {};
};

template <class F> using Vertex = typename TriangleOf<F>::Vertex;

template <class F> [[gnu::always_inline]] inline Edge<F> MakeEdge(const Vertex<F>& p, const Vertex<F>& q)
{
    Edge<F> e;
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
[[gnu::always_inline]] inline Side<F> SideAt(const Vertex<F>& v, const Edge<F>& e, std::int32_t rows)
{
    Side<F> s;
    s.x = XStepOf<F>::Advance(v.p.x * 256, e.dx, rows);
    for (int i = 0; i < F::ATTRS; ++i)
        s.a[i] = F::Step::Advance(EntryValue(v.a[i]), e.da[i], rows);
    return s;
}

template <class F> [[gnu::always_inline]] inline void StepSide(Side<F>& s, const Edge<F>& e)
{
    s.x = XStepOf<F>::Advance(s.x, e.dx, 1);
    for (int i = 0; i < F::ATTRS; ++i)
        s.a[i] = F::Step::Advance(s.a[i], e.da[i], 1);
}

// The span rules for one row between two sides; the row lies inside the frame.
template <class F, class Span>
[[gnu::always_inline]] inline void DrawRow(std::int32_t row, const Side<F>& sideA, const Side<F>& sideB,
                                           const typename F::Constants& k, FrameBuffers& buffers)
{
    const std::int32_t xA = sideA.x >> 8;
    const std::int32_t xB = sideB.x >> 8;
    if (xA == xB)
        return;
    const bool aIsLeft = xA < xB;
    const Side<F>& left = aIsLeft ? sideA : sideB;
    const Side<F>& right = aIsLeft ? sideB : sideA;
    const std::int32_t xL = aIsLeft ? xA : xB;
    const std::int32_t xR = aIsLeft ? xB : xA;
    if (xL > FRAME_WIDTH - 1 || xR <= 0)
        return;
    SpanOf<F> s;
    s.row = row;
    s.xFirst = std::max(xL, 0);
    s.count = std::min(xR, FRAME_WIDTH) - s.xFirst;
    // |xL|, |xR| < 2^24, so n fits; the steps come from the unclipped span. Left clip after the steps:
    // column 0 carries exactly what the unclipped span reaches there (less the fraction the mask drops).
    const auto n = F::Step::MakeDivisor(xR - xL);
    auto attributes = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            const auto aL = SpanBits(left.a[i], F::SPAN_MASK[i]);
            const auto aR = SpanBits(right.a[i], F::SPAN_MASK[i]);
            s.step[i] = F::Step::Span(i, Difference(aR, aL), n);
            s.start[i] = aL;
        }
        if (xL >= 0)
            return;
        for (int i = from; i < to; ++i)
            s.start[i] = ClipStart(s.start[i], s.step[i], -xL, F::SPAN_MASK[i]);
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
[[gnu::always_inline]] inline void DrawPart(std::int32_t yFrom, std::int32_t yTo, RowRange rows,
                                            const Vertex<F>& longStart, const Edge<F>& longEdge,
                                            std::int32_t longRow0, const Vertex<F>& shortStart,
                                            const Edge<F>& shortEdge, std::int32_t shortRow0,
                                            const typename F::Constants& k, FrameBuffers& buffers)
{
    const std::int32_t first = std::max({yFrom, rows.first, 0});
    const std::int32_t end = std::min({yTo, rows.end, FRAME_HEIGHT});
    if (first >= end)
        return;
    Side<F> longSide = SideAt<F>(longStart, longEdge, first - longRow0);
    Side<F> shortSide = SideAt<F>(shortStart, shortEdge, first - shortRow0);
    for (std::int32_t y = first;;) {
        DrawRow<F, Span>(y, longSide, shortSide, k, buffers);
        if (++y == end)
            break;
        StepSide<F>(longSide, longEdge);
        StepSide<F>(shortSide, shortEdge);
    }
}

} // namespace engine_detail

// Fills one triangle: orders the vertices by y, rejects it when all x or all y are negative (or when the
// filler's Accepts refuses it), steps the long side (top to bottom) and the short side (top to middle,
// then middle to bottom) and draws each row's span with Span, leaving the bottom vertex's row and every
// span's right end column undrawn.
template <Filler F, class Span = ReferenceSpan<F>>
void FillTriangle(FrameBuffers& buffers, const TriangleOf<F>& tri, const typename F::Constants& k,
                  RowRange rows = {})
{
    // Corners on one row draw no row, and corners on one column no span (every side steps by 0), so such
    // faces, a fifth of a million-face sphere's, stop before any set-up.
    const std::int32_t x0 = tri.v[0].p.x, x1 = tri.v[1].p.x, x2 = tri.v[2].p.x;
    const std::int32_t y0 = tri.v[0].p.y, y1 = tri.v[1].p.y, y2 = tri.v[2].p.y;
    if ((y0 == y1 && y1 == y2) || (x0 == x1 && x1 == x2))
        return;
    // A span may leave faces narrower than its NARROW_FACE columns to the one-pixel span: none of their
    // spans holds the groups that repay its set-up, and the reference engine around it is leaner.
    if constexpr (requires { Span::NARROW_FACE; }) {
        if (std::max({x0, x1, x2}) - std::min({x0, x1, x2}) < Span::NARROW_FACE) {
            FillTriangle<F, ReferenceSpan<F>>(buffers, tri, k, rows);
            return;
        }
    }
    if constexpr (requires { F::Accepts(tri); }) {
        if (!F::Accepts(tri))
            return;
    }
    using V = engine_detail::Vertex<F>;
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
    // Both sides of the upper part leave v0 on row yTop (a side advanced by 0 rows is its start), so that
    // row has no span and the part starts below it. A face whose only row it is then needs no edge at
    // all, as it draws nothing: a fifth of a million-face sphere's faces. Only the parts with rows in the
    // band and the frame form their edges, and a face with no row there (yBottom <= rowFirst or
    // yTop >= rowEnd) has neither part.
    const std::int32_t rowFirst = std::max(rows.first, 0), rowEnd = std::min(rows.end, FRAME_HEIGHT);
    const bool upper = std::max(yTop + 1, rowFirst) < std::min(yMid, rowEnd);
    const bool lower = std::max(yMid, rowFirst) < std::min(yBottom, rowEnd);
    if (!upper && !lower)
        return;
    const auto longEdge = engine_detail::MakeEdge<F>(*v0, *v2);
    if (upper) {
        const auto upperEdge = engine_detail::MakeEdge<F>(*v0, *v1);
        engine_detail::DrawPart<F, Span>(yTop + 1, yMid, rows, *v0, longEdge, yTop, *v0, upperEdge, yTop, k,
                                         buffers);
    }
    if (lower) {
        const auto lowerEdge = engine_detail::MakeEdge<F>(*v1, *v2);
        engine_detail::DrawPart<F, Span>(yMid, yBottom, rows, *v0, longEdge, yTop, *v1, lowerEdge, yMid, k,
                                         buffers);
    }
}

} // namespace quorvex
