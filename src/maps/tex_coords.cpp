// Texture coordinates from one of four fixed projections of the mesh's vertex positions.
#include "maps/tex_coords.h"

#include <cassert>
#include <cmath>
#include <numbers>

#include "math/rounding.h"

namespace quorvex {

namespace {

// a * 256 + 256: a float times a power of two and the sum are exact in double, so only the one rounding to
// an integer remains (in single precision the sum would round first, and a half could appear or vanish).
// A unit-sized mesh reaches a = 1 on its largest axis, and 512 is one past the texture's last texel: the
// fillers skip every face with a corner there, so that one value becomes the last texel, 511. Any other
// coordinate off the texture (a damaged file's) stays as it is and its faces stay skipped.
std::int16_t PlanarTexel(float a)
{
    const std::int16_t t = RoundToInt16(static_cast<double>(a) * TEXCOORD_SCALE + TEXCOORD_SCALE);
    return t == PLANAR_EDGE_TEXEL + 1 ? PLANAR_EDGE_TEXEL : t;
}

template <float Float3::*A, float Float3::*B> void ProjectPlanar(ModelStore& model)
{
    for (std::size_t i = 0; i < model.vertexCount; ++i) {
        const Float3& p = model.vertices[i];
        model.texCoords[i] = {PlanarTexel(p.*A), PlanarTexel(p.*B)};
    }
}

// Longitude about the y axis from +z and latitude above the x-z plane, each in double and in the stated
// order: the angle, divided by the full (or half) turn, times 256, plus 256. Squares of finite floats stay
// finite in double, so only NaN reaches the rounding as something other than a number.
void ProjectSpherical(ModelStore& model)
{
    constexpr double PI = std::numbers::pi;
    for (std::size_t i = 0; i < model.vertexCount; ++i) {
        const double x = model.vertices[i].x, y = model.vertices[i].y, z = model.vertices[i].z;
        const double r = std::sqrt(x * x + y * y + z * z);
        const double u = std::atan2(x, z) / (2.0 * PI) * TEXCOORD_SCALE + TEXCOORD_SCALE;
        const double v = std::atan2(y, r) / PI * TEXCOORD_SCALE + TEXCOORD_SCALE;
        model.texCoords[i] = {RoundToInt16(u), RoundToInt16(v)};
    }
}

} // namespace

void GenerateTexCoords(ModelStore& model, std::uint8_t projection)
{
    assert(projection < TEX_COORD_PROJECTIONS);
    switch (projection) {
    case 0:
        ProjectPlanar<&Float3::x, &Float3::y>(model);
        break;
    case 1:
        ProjectPlanar<&Float3::y, &Float3::z>(model);
        break;
    case 2:
        ProjectPlanar<&Float3::z, &Float3::y>(model);
        break;
    default:
        ProjectSpherical(model);
        break;
    }
}

} // namespace quorvex
