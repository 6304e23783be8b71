// The double-textured pixels of one group, for every SIMD level; only the *_sse2.cpp and *_avx2.cpp
// files include this.
#pragma once

#include "raster/double_textured_triangle.h"

namespace quorvex {

// L is the lane type's record of span_sse2.h or span_avx2.h; Gather, ModulateBytes and the shifts are
// found by argument-dependent lookup in its namespace, so each level's instantiation stays its own.
template <class L> struct DoubleTexturedPixels {
    using V = typename L::V;
    // lane i: the element of a 24.8 coordinate pair, ((v >> 8) * 512 + (u >> 8)) & 0x3FFFF, as MapElement
    static V Elements(V u, V v)
    {
        return (ShiftLeft<9>(ShiftRightArithmetic<8>(v)) + ShiftRightArithmetic<8>(u)) &
               L::Broadcast(static_cast<std::int32_t>(MAP_INDEX_MASK));
    }
    // The texels and light texels of every lane (the masked elements keep lanes past a span's end inside
    // the maps), multiplied byte by byte.
    static V Pixels(const V* lanes, const DoubleTexturedMaps& k)
    {
        using D = DoubleTexturedFill;
        const V texels = Gather(k.texture, Elements(lanes[D::U], lanes[D::V]));
        const V light = Gather(k.lightMap, Elements(lanes[D::LU], lanes[D::LV]));
        return ModulateBytes(texels, light);
    }
};

} // namespace quorvex
