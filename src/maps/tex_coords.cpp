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
constexpr double PI = std::numbers::pi;

double LongitudeTexel(double angle)
{
    return angle / (2.0 * PI) * TEXCOORD_SCALE + TEXCOORD_SCALE;
}

double LatitudeTexel(double angle)
{
    return angle / PI * TEXCOORD_SCALE + TEXCOORD_SCALE;
}

#if defined(QUORVEX_SETTLE_ANGLES)
// v moved by n ulps, down for negative n.
double UlpsAway(double v, int n)
{
    for (int i = 0; i < (n < 0 ? -n : n); ++i)
        v = std::nextafter(v, n < 0 ? -INFINITY : INFINITY);
    return v;
}
#endif

template <double (*Texel)(double)> std::int16_t AngleTexel(double y, double x)
{
    const double angle = std::atan2(y, x);
#if defined(QUORVEX_SETTLE_ANGLES)
    // Built against another C library than the desktop's (the web page's), whose atan2 differs from it in
    // the last bit for about one call in five. Both lie within an ulp of the exact angle and every step
    // after it is monotonic, so the texel can differ only when values a few ulps either side round to
    // different texels; there, the angle formed in quad precision and rounded once decides.
    constexpr int MARGIN_ULPS = 4;
    if (RoundToInt16(Texel(UlpsAway(angle, -MARGIN_ULPS))) !=
        RoundToInt16(Texel(UlpsAway(angle, MARGIN_ULPS)))) {
        const long double exact = std::atan2(static_cast<long double>(y), static_cast<long double>(x));
        return RoundToInt16(Texel(static_cast<double>(exact)));
    }
#endif
    return RoundToInt16(Texel(angle));
}

void ProjectSpherical(ModelStore& model)
{
    for (std::size_t i = 0; i < model.vertexCount; ++i) {
        const double x = model.vertices[i].x, y = model.vertices[i].y, z = model.vertices[i].z;
        const double r = std::sqrt(x * x + y * y + z * z);
        model.texCoords[i] = {AngleTexel<LongitudeTexel>(x, z), AngleTexel<LatitudeTexel>(y, r)};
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
