// The pixels of one group for the fillers that read maps, for every SIMD level; only the *_sse2.cpp and
// *_avx2.cpp files include this.
#pragma once

#include <algorithm>

#include "raster/bump_textured_triangle.h"
#include "raster/bump_triangle.h"
#include "raster/double_textured_triangle.h"

namespace quorvex {

// L is the lane type's record of span_sse2.h or span_avx2.h; MapElements, GatherTexels, GatherBytes,
// ModulateBytes, the comparisons and the shifts are found by argument-dependent lookup in its namespace
// (pixels_sse2.h or pixels_avx2.h and the value types), so each level's instantiation stays its own. Every
// function gives, lane by lane, what its scalar namesake gives.
template <class L> struct MapLanes {
    using V = typename L::V;
    static V Mask() { return L::Broadcast(static_cast<std::int32_t>(MAP_ELEMENT_MASK)); }

    // LinearMapIndex: (v >> 8) * 512 + (u >> 8), modulo 2^32
    static V Linear(V u, V v)
    {
        return ShiftLeft<9>(ShiftRightArithmetic<8>(v)) + ShiftRightArithmetic<8>(u);
    }

    // Whether the lanes all lie within [lo, lo + width), lo the smaller of the first and the last lane
    // (the ends of the group when its lanes step through one row of a map); their offsets from lo.
    static bool Window(V e, std::int32_t width, std::int32_t& lo, V& offset)
    {
        lo = std::min(FirstLane(e), LastLane(e));
        offset = e - L::Broadcast(lo);
        const V within = CompareLess(L::Broadcast(-1), offset) & CompareLess(offset, L::Broadcast(width));
        return PassBits(within) == L::ALL_PASS;
    }

    // The four height neighbours of elements i (0 .. 262143), each at its index modulo 512 * 512.
    static void Neighbours(const std::uint8_t* heights, V i, V& left, V& right, V& up, V& down)
    {
        // Where the lane type can shuffle bytes and the lanes lie within 14 consecutive texels away from
        // the map's first and last row: three 16-byte windows (the row, the rows above and below) hold
        // every neighbour.
        if constexpr (requires(V a) { ShuffleBytes(heights, a); }) {
            std::int32_t lo;
            V offset;
            if (Window(i, 14, lo, offset) && lo >= MAP_SIZE + 1 &&
                lo + MAP_SIZE + 15 <= static_cast<std::int32_t>(MAP_ELEMENT_MASK)) {
                const std::uint8_t* row = heights + lo - 1; // byte k of the window: texel lo - 1 + k
                left = ShuffleBytes(row, offset);
                right = ShuffleBytes(row, offset + L::Broadcast(2));
                up = ShuffleBytes(row - MAP_SIZE, offset + L::Broadcast(1));
                down = ShuffleBytes(row + MAP_SIZE, offset + L::Broadcast(1));
                return;
            }
        }
        // Away from the map's first and last row no neighbour wraps, and one word read at i - 1 holds
        // both the left and the right neighbour (bytes 0 and 2): three reads a lane instead of four.
        const V byte = L::Broadcast(0xFF);
        const V fromRow1 = i - L::Broadcast(MAP_SIZE); // in 0 .. 261116 for the interior
        const V interior = CompareLess(L::Broadcast(-1), fromRow1) &
                           CompareLess(fromRow1, L::Broadcast(MAP_ELEMENT_MASK + 1 - 2 * MAP_SIZE - 3));
        if (PassBits(interior) == L::ALL_PASS) {
            const V sides = GatherWords(heights, i - L::Broadcast(1));
            left = sides & byte;
            right = ShiftRightLogical<16>(sides) & byte;
            up = GatherWords(heights, fromRow1) & byte;
            down = GatherWords(heights, i + L::Broadcast(MAP_SIZE)) & byte;
        } else {
            left = GatherBytes(heights, (i - L::Broadcast(1)) & Mask());
            right = GatherBytes(heights, (i + L::Broadcast(1)) & Mask());
            up = GatherBytes(heights, fromRow1 & Mask());
            down = GatherBytes(heights, (i + L::Broadcast(MAP_SIZE)) & Mask());
        }
    }

    // BumpLightLookup. Lanes whose displaced read leaves the light map read its first texel and are
    // then cleared to black.
    static V BumpLight(V u, V v, V lu, V lv, const BumpMaps& maps)
    {
        V left, right, up, down;
        Neighbours(maps.heights, MapElements(u, v), left, right, up, down);
        const V column = ShiftRightArithmetic<8>(lu) + (left - right);
        const V row = ShiftRightArithmetic<8>(lv) + (up - down);
        // Both inside 0..511 exactly when neither has a bit above the lowest nine (negatives included).
        const V inside = CompareEqual((column | row) & L::Broadcast(~(MAP_SIZE - 1)), L::Broadcast(0));
        const V element = Select(inside, ShiftLeft<9>(row) + column, L::Broadcast(0));
        return GatherTexels(maps.lightMap, element) & inside;
    }
};

template <class L> struct DoubleTexturedPixels {
    using V = typename L::V;
    using D = DoubleTexturedFill;
    // The texels and light texels of every lane (the masked elements keep lanes past a span's end inside
    // the maps), multiplied byte by byte.
    static V Pixels(const V* lanes, const DoubleTexturedMaps& k)
    {
        const V texels = GatherTexels(k.texture, MapElements(lanes[D::U], lanes[D::V]));
        const V light = GatherTexels(k.lightMap, MapElements(lanes[D::LU], lanes[D::LV]));
        return ModulateBytes(texels, light);
    }
};

template <class L> struct BumpPixels {
    using V = typename L::V;
    using B = BumpFill;
    static V Pixels(const V* lanes, const BumpMaps& k)
    {
        return MapLanes<L>::BumpLight(lanes[B::U], lanes[B::V], lanes[B::LU], lanes[B::LV], k);
    }
};

template <class L> struct BumpTexturedPixels {
    using V = typename L::V;
    using B = BumpTexturedFill;
    // Every lane reads its texel, also where the light is black: the product is black there as well.
    static V Pixels(const V* lanes, const BumpTexturedMaps& k)
    {
        const V light = MapLanes<L>::BumpLight(lanes[B::U], lanes[B::V], lanes[B::LU], lanes[B::LV], k.bump);
        const V texels = GatherTexels(k.texture, MapElements(lanes[B::TU], lanes[B::TV]));
        return ModulateBytes(light, texels);
    }
};

} // namespace quorvex
