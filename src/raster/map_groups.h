// The pixels of one group for the fillers that read maps, for every SIMD level; only the *_sse2.cpp and
// *_avx2.cpp files include this.
#pragma once

#include "raster/bump_textured_triangle.h"
#include "raster/bump_triangle.h"
#include "raster/double_textured_triangle.h"

namespace quorvex {

// L is the lane type's record of span_sse2.h or span_avx2.h; Gather, GatherBytes, ModulateBytes, the
// comparisons and the shifts are found by argument-dependent lookup in its namespace, so each level's
// instantiation stays its own. Every function gives, lane by lane, what its scalar namesake gives.
template <class L> struct MapLanes {
    using V = typename L::V;
    static V Mask() { return L::Broadcast(static_cast<std::int32_t>(MAP_INDEX_MASK)); }

    // LinearMapIndex: (v >> 8) * 512 + (u >> 8), modulo 2^32
    static V Linear(V u, V v)
    {
        return ShiftLeft<9>(ShiftRightArithmetic<8>(v)) + ShiftRightArithmetic<8>(u);
    }

    // MapElement: the linear index modulo 512 * 512
    static V Elements(V u, V v) { return Linear(u, v) & Mask(); }

    // BumpLightLookup. Lanes whose displaced read leaves the light map read its first texel and are
    // then cleared to black.
    static V BumpLight(V u, V v, V lu, V lv, const BumpMaps& maps)
    {
        const V i = Elements(u, v);
        const V byte = L::Broadcast(0xFF);
        V left, right, up, down;
        // Away from the map's first and last row no neighbour wraps, and one word read at i - 1 holds
        // both the left and the right neighbour (bytes 0 and 2): three reads a lane instead of four.
        const V fromRow1 = i - L::Broadcast(MAP_SIZE); // in 0 .. 261116 for the interior
        const V interior = CompareLess(L::Broadcast(-1), fromRow1) &
                           CompareLess(fromRow1, L::Broadcast(MAP_INDEX_MASK + 1 - 2 * MAP_SIZE - 3));
        if (PassBits(interior) == L::ALL_PASS) {
            const V sides = GatherWords(maps.heights, i - L::Broadcast(1));
            left = sides & byte;
            right = ShiftRightLogical<16>(sides) & byte;
            up = GatherWords(maps.heights, fromRow1) & byte;
            down = GatherWords(maps.heights, i + L::Broadcast(MAP_SIZE)) & byte;
        } else {
            left = GatherBytes(maps.heights, (i - L::Broadcast(1)) & Mask());
            right = GatherBytes(maps.heights, (i + L::Broadcast(1)) & Mask());
            up = GatherBytes(maps.heights, fromRow1 & Mask());
            down = GatherBytes(maps.heights, (i + L::Broadcast(MAP_SIZE)) & Mask());
        }
        const V column = ShiftRightArithmetic<8>(lu) + (left - right);
        const V row = ShiftRightArithmetic<8>(lv) + (up - down);
        // Both inside 0..511 exactly when neither has a bit above the lowest nine (negatives included).
        const V inside = CompareEqual((column | row) & L::Broadcast(~(MAP_SIZE - 1)), L::Broadcast(0));
        const V element = Select(inside, ShiftLeft<9>(row) + column, L::Broadcast(0));
        return Gather(maps.lightMap, element) & inside;
    }
};

template <class L> struct DoubleTexturedPixels {
    using V = typename L::V;
    using D = DoubleTexturedFill;
    // The texels and light texels of every lane (the masked elements keep lanes past a span's end inside
    // the maps), multiplied byte by byte.
    static V Pixels(const V* lanes, const DoubleTexturedMaps& k)
    {
        const V texels = Gather(k.texture, MapLanes<L>::Elements(lanes[D::U], lanes[D::V]));
        const V light = Gather(k.lightMap, MapLanes<L>::Elements(lanes[D::LU], lanes[D::LV]));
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
        const V texels = Gather(k.texture, MapLanes<L>::Elements(lanes[B::TU], lanes[B::TV]));
        return ModulateBytes(light, texels);
    }
};

} // namespace quorvex
