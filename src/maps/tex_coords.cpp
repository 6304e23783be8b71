// Texture coordinates from one of four fixed projections of the mesh's vertex positions.
#include "maps/tex_coords.h"

namespace quorvex {

// TODO(maps): the four projections; until then every vertex gets the texture's centre.
void GenerateTexCoords(ModelStore& model, std::uint8_t /*projection*/)
{
    for (std::size_t i = 0; i < model.vertexCount; ++i)
        model.texCoords[i] = {256, 256};
}

} // namespace quorvex
