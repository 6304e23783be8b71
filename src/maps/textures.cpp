// The two procedural textures.
#include "maps/textures.h"

#include <algorithm>
#include <array>

#include "math/geometry.h"
#include "math/rounding.h"
#include "model/built_in_meshes.h"
#include "raster/draw_line.h"

namespace quorvex {

void BuildStripeTexture(TextureMap& texture)
{
    std::array<std::uint32_t, TEXTURE_SIZE> row;
    for (int column = 0; column < TEXTURE_SIZE; ++column)
        row[column] = column % 32 < 16 ? STRIPE_WHITE : STRIPE_RED;
    for (int r = 0; r < TEXTURE_SIZE; ++r)
        std::copy(row.begin(), row.end(), texture.texels.begin() + r * TEXTURE_SIZE);
}

namespace {

struct TexelPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The product and the sum in double, rounded once, ties to even; AND 511 keeps every end in the texture.
TexelPoint EmblemTexel(const Float3& p)
{
    constexpr double CENTRE = TEXTURE_SIZE / 2;
    return {RoundToInt32(p.x * EMBLEM_TEXTURE_SCALE + CENTRE) & (TEXTURE_SIZE - 1),
            RoundToInt32(p.y * EMBLEM_TEXTURE_SCALE + CENTRE) & (TEXTURE_SIZE - 1)};
}

} // namespace

void BuildEmblemTexture(TextureMap& texture)
{
    // A scratch copy: the model store keeps whatever mesh is shown.
    std::array<Float3, EMBLEM_VERTEX_COUNT> vertices;
    const std::size_t count = LoadEmblemVertices(vertices.data());
    NormalizeToUnit(vertices.data(), count);
    texture.texels.fill(EMBLEM_BACKGROUND);
    // The target is the caller's texture alone, so the frame's or the panel's target stays as it was.
    const DrawTarget target{texture.texels.data(), TEXTURE_SIZE, TEXTURE_SIZE};
    for (const auto& face : EMBLEM_FACES) {
        const TexelPoint a = EmblemTexel(vertices[face[0]]);
        const TexelPoint b = EmblemTexel(vertices[face[1]]);
        const TexelPoint c = EmblemTexel(vertices[face[2]]);
        DrawLine(target, a.x, a.y, b.x, b.y);
        DrawLine(target, a.x, a.y, c.x, c.y);
        DrawLine(target, b.x, b.y, c.x, c.y);
    }
}

} // namespace quorvex
