// Corner values that the frame pipeline forms from a rotated normal: the light-map coordinate.
#pragma once

#include <algorithm>
#include <cstdint>

#include "maps/light_map.h"
#include "math/geometry.h"
#include "math/rounding.h"
#include "raster/screen_point.h"

namespace quorvex {

// A projected vertex's screen point: x and y rounded to the nearest integer, ties to even; outside the
// 16-bit range -32768.
inline ScreenPoint ToScreenPoint(const Float3& projected)
{
    return {RoundToInt16(projected.x), RoundToInt16(projected.y)};
}

// 255 n + 255 per axis, formed in double and rounded once (ties to even): 0..510 for unit normals;
// outside the 16-bit range (and NaN) -32768. Single precision would round 255 n first and then the sum,
// which moves ties: n = 0x1.000002p-1 gives 382.5 in floats (so 382) against 382.50000152 (383).
inline LightMapCoord LightMapCoordOf(double nx, double ny)
{
    return {RoundToInt16(255.0 * nx + 255.0), RoundToInt16(255.0 * ny + 255.0)};
}

inline LightMapCoord LightMapCoordOf(const Float3& n)
{
    return LightMapCoordOf(static_cast<double>(n.x), static_cast<double>(n.y));
}

// The flat modes' coordinate: the plain mean of the three rotated corner normals (not normalised again),
// summed and divided in double, the three floats being exact there.
inline LightMapCoord MeanLightMapCoord(const Float3& n0, const Float3& n1, const Float3& n2)
{
    const double mx = (static_cast<double>(n0.x) + n1.x + n2.x) / 3.0;
    const double my = (static_cast<double>(n0.y) + n1.y + n2.y) / 3.0;
    return LightMapCoordOf(mx, my);
}

// The element of a 512 x 512 light map at a coordinate, row from v and column from u. Coordinates of
// non-unit or NaN normals from bad model files are clamped into the map.
inline std::int32_t LightMapElement(LightMapCoord l)
{
    const std::int32_t u = std::clamp<std::int32_t>(l.u, 0, LIGHT_MAP_SIZE - 1);
    const std::int32_t v = std::clamp<std::int32_t>(l.v, 0, LIGHT_MAP_SIZE - 1);
    return v * LIGHT_MAP_SIZE + u;
}

} // namespace quorvex
