// The double-textured triangle: a texture texel multiplied by a spot light-map texel at every pixel.
#pragma once

#include <cstdint>

#include "raster/bump_triangle.h"
#include "raster/map_texels.h"
#include "raster/triangle_engine.h"

namespace quorvex {

// The two maps, 512 x 512 texels each, row after row; the caller keeps them alive.
struct DoubleTexturedMaps {
    const std::uint32_t* texture = nullptr;
    const std::uint32_t* lightMap = nullptr; // the spot light map
};

// The bump filler's attributes and stepping: depth, u, v (texture coordinate), lu, lv (light-map
// coordinate), 24.8. Both maps are read at the linear index modulo 512 * 512, so a coordinate of 512
// runs on into the next row.
struct DoubleTexturedFill {
    static constexpr int ATTRS = BumpFill::ATTRS;
    static constexpr int DEPTH = BumpFill::DEPTH, U = BumpFill::U, V = BumpFill::V, LU = BumpFill::LU,
                         LV = BumpFill::LV;
    static constexpr std::uint32_t SPAN_MASK[ATTRS] = {~0u, ~0u, ~0u, ~0u, ~0u};
    using Step = MapCoordStep;
    using Constants = DoubleTexturedMaps;
    static std::uint32_t Shade(const Fixed8* a, const Constants& k)
    {
        return ModulateTexels(k.texture[MapElement(a[U], a[V])], k.lightMap[MapElement(a[LU], a[LV])]);
    }
};

using DoubleTexturedTriangle = BumpTriangle; // per corner: screen point, depth, u, v, lu, lv

// Fills the triangle with the texture lit by the light map, byte by byte floor(t * l / 256), all four
// bytes; depth-tested, on the rows of `rows` only.
void FillDoubleTexturedTriangle(FrameBuffers& buffers, const DoubleTexturedTriangle& tri,
                                const DoubleTexturedMaps& maps, RowRange rows = {});

} // namespace quorvex
