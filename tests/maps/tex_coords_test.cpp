// The four texture-coordinate projections: hand-worked corners, ties, and what bad coordinates give.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "maps/tex_coords.h"
#include "model/built_in_meshes.h"

namespace quorvex {
namespace {

constexpr float NAN_F = std::numeric_limits<float>::quiet_NaN();
constexpr float INF_F = std::numeric_limits<float>::infinity();

struct Case {
    const char* name;
    Float3 p;
    std::int16_t u, v;
};

// Projects each case's vertex alone, with a sentinel behind it that must stay untouched.
void ExpectProjections(std::uint8_t projection, const std::vector<Case>& cases)
{
    auto model = std::make_unique<ModelStore>();
    ResizeModel(*model, 2, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResizeModel(*model, 1, 0);
        model->vertices[0] = c.p;
        model->texCoords[1] = {7, 9};
        GenerateTexCoords(*model, projection);
        EXPECT_EQ(model->texCoords[0].u, c.u);
        EXPECT_EQ(model->texCoords[0].v, c.v);
        EXPECT_EQ(model->texCoords[1].u, 7);
        EXPECT_EQ(model->texCoords[1].v, 9);
    }
}

// a * 256 + 256 rounded once, ties to even. (2^-9 + 2^-28) * 256 + 256 = 256.5 + 2^-20: in single precision
// the sum rounds to the tie 256.5 first and then to 256; formed in double it is 257. Whatever rounds to 512,
// one past the last texel, becomes 511: 1 - 2^-10 gives 511.75 and 1 + 2^-9 the tie 512.5, both 512 first.
// 1 + 2^-8 gives 513: off the texture as any damaged coordinate is, and left as it is.
TEST(TexCoords, PlanarCornersTiesAndTheSinglePrecisionTrap)
{
    const float nearHalf = 0x1p-9f + 0x1p-28f;
    ExpectProjections(0, {
                             {"centre", {0.0f, 0.0f, 0.0f}, 256, 256},
                             {"exactly one gives the last texel", {1.0f, -1.0f, 0.5f}, 511, 0},
                             {"just below one", {1.0f - 0x1p-10f, 1.0f - 0x1p-8f, 0.0f}, 511, 511},
                             {"the tie above one", {1.0f + 0x1p-9f, 0.0f, 0.0f}, 511, 256},
                             {"past the edge stays", {1.0f + 0x1p-8f, -1.0f - 0x1p-8f, 0.0f}, 513, -1},
                             {"half a texel rounds to even", {0.5f / 256, 1.5f / 256, 0.0f}, 256, 258},
                             {"just above a half", {nearHalf, -nearHalf, 0.0f}, 257, 255},
                             {"quarter", {0.25f, -0.75f, 9.0f}, 320, 64},
                         });
    // The other two pick their axes, (y, z) and (z, y), and end at the last texel alike.
    ExpectProjections(1, {{"u from y, v from z", {0.5f, 0.25f, -0.25f}, 320, 192},
                          {"the edge", {0.0f, 1.0f, 1.0f}, 511, 511}});
    ExpectProjections(2, {{"u from z, v from y", {0.5f, 0.25f, -0.25f}, 192, 320},
                          {"the edge", {0.0f, 0.5f, 1.0f}, 511, 384}});
}

// What a damaged mesh's coordinates give: everything outside -32768..32767 and NaN becomes -32768. 127 is
// the first whole coordinate past the range (127 * 256 + 256 = 32768); -129 gives exactly -32768.
TEST(TexCoords, NanAndHugeCoordinatesBecomeTheOutOfRangeValue)
{
    ExpectProjections(0, {
                             {"NaN", {NAN_F, 0.0f, 0.0f}, -32768, 256},
                             {"infinities", {INF_F, -INF_F, 0.0f}, -32768, -32768},
                             {"huge", {1e30f, -3e38f, 0.0f}, -32768, -32768},
                             {"last in range", {126.99f, -128.99f, 0.0f}, 32765, -32765},
                             {"first past the range", {127.0f, -130.0f, 0.0f}, -32768, -32768},
                             {"lowest in range", {-129.0f, 0.0f, 0.0f}, -32768, 256},
                         });
    // The spherical angles of a huge point are finite (its squares fit in double); NaN spreads to both.
    ExpectProjections(3, {
                             {"NaN", {NAN_F, 0.0f, 1.0f}, -32768, -32768},
                             {"huge on the x axis", {3e38f, 0.0f, 0.0f}, 320, 256},
                             // atan(1 / sqrt 3) = pi / 6: v = 256 / 6 + 256 = 298.67
                             {"huge on all axes", {3e38f, 3e38f, 3e38f}, 288, 299},
                             {"infinite x", {INF_F, 0.0f, 1.0f}, 320, 256},
                         });
}

// u = atan2(x, z) / 2 pi * 256 + 256, v = atan2(y, r) / pi * 256 + 256. The last two cases round one way in
// double and the other in single precision; their exact values, from quadruple precision, are
// u = 173.499989, v = 278.796 and u = 251.124, v = 296.500012.
TEST(TexCoords, SphericalAxesAndCorners)
{
    ExpectProjections(3,
                      {
                          {"origin", {0.0f, 0.0f, 0.0f}, 256, 256},
                          {"positive z axis", {0.0f, 0.0f, 0.7f}, 256, 256},
                          {"straight above", {0.0f, 0.5f, 0.0f}, 256, 320},
                          {"straight below", {0.0f, -0.5f, 0.0f}, 256, 192},
                          {"positive x axis", {1.0f, 0.0f, 0.0f}, 320, 256},
                          {"negative x axis", {-1.0f, 0.0f, 0.0f}, 192, 256},
                          {"negative z axis", {0.0f, 0.0f, -1.0f}, 384, 256},
                          {"negative z axis from -0", {-0.0f, 0.0f, -1.0f}, 128, 256},
                          {"between x and z", {1.0f, 0.0f, 1.0f}, 288, 256},
                          // atan(1 / sqrt 2) / pi * 256 = 50.15
                          {"raised between x and z", {1.0f, 1.0f, 0.0f}, 320, 306},
                          {"u just below a half", {-0x1.9dcb5p-2f, 0x1.1432ap-3f, -0x1.93ebe8p-3f}, 173, 279},
                          {"v just above a half", {-0x1.d1b41p-4f, 0x1.3acd08p-1f, 0x1.e41278p-1f}, 251, 297},
                      });
}

// The normalised tetrahedron: the factor is close enough to 1 not to move the rounding; vertex 2 at
// y = 1 gets the last row, 511.
TEST(TexCoords, NormalisedTetrahedronPlanar)
{
    auto model = std::make_unique<ModelStore>();
    LoadTetrahedron(*model);
    NormalizeToUnit(model->vertices.data(), model->vertexCount);
    GenerateTexCoords(*model, 0);
    EXPECT_EQ(model->texCoords[0].u, 0);
    EXPECT_EQ(model->texCoords[0].v, 0);
    EXPECT_EQ(model->texCoords[2].u, 256);
    EXPECT_EQ(model->texCoords[2].v, 511);
}

} // namespace
} // namespace quorvex
