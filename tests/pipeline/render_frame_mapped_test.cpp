// The corner values RenderFrame hands to the bump, double-textured and bump-textured fillers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "maps/lights.h"
#include "maps/mesh_change.h"
#include "maps/textures.h"
#include "model/built_in_meshes.h"
#include "pipeline/render_frame.h"

namespace quorvex {
namespace {

// One triangle in the plane z = 0.25 (screen depth 1075 at scale 300), corners at screen (450, 300),
// (750, 300), (450, 600); normals and texture coordinates alike at every corner, so each face reads one
// height neighbourhood, one texel and one light texel.
class MappedFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResizeModel(*model, 3, 1);
        model->vertices[0] = {0.0f, 0.0f, 0.25f};
        model->vertices[1] = {1.0f, 0.0f, 0.25f};
        model->vertices[2] = {0.0f, 1.0f, 0.25f};
        model->faces[0] = {{0, 1, 2}};
        maps->heightMap.heights.fill(7);
    }
    void Corners(Float3 normal, TexCoord t)
    {
        for (int i = 0; i < 3; ++i) {
            model->vertexNormals[i] = normal;
            model->texCoords[i] = t;
        }
    }
    void Render(RenderMode mode)
    {
        FrameView view;
        view.renderMode = mode;
        RenderFrame(view, *model, *maps, *buffers);
    }
    std::uint32_t Pixel(int x, int y) const { return buffers->pixels[y * FRAME_WIDTH + x]; }
    // Every pixel of the frame is 0 or the given colour; the face's pixels are that colour, their depth
    // written.
    void ExpectFace(std::uint32_t colour) const
    {
        for (int i = 0; i < FRAME_PIXELS; ++i) {
            if (buffers->pixels[i] != 0) {
                ASSERT_EQ(buffers->pixels[i], colour) << "at " << i % FRAME_WIDTH << ", " << i / FRAME_WIDTH;
            }
        }
        EXPECT_EQ(Pixel(500, 350), colour);
        EXPECT_EQ(Pixel(451, 301), colour);
        EXPECT_EQ(buffers->depth[350 * FRAME_WIDTH + 500], 1075 * 256);
    }

    std::unique_ptr<ModelStore> model = std::make_unique<ModelStore>();
    std::unique_ptr<MapSet> maps = std::make_unique<MapSet>();
    std::unique_ptr<FrameBuffers> buffers = std::make_unique<FrameBuffers>();
};

// A face turned to the viewer reads the light texel at row 255, column 255; with the initial lights that
// is blue 255, green 255, red 55 (fourth byte 0xFF). Over a flat height map the bump mode shows it as it
// is; on a white texel both textured modes show floor(255 * 255 / 256) = 254, 254 and floor(55 * 255 /
// 256) = 54 (and 254 in the fourth byte).
TEST_F(MappedFrame, CentreLightTexelOnWhite)
{
    LightSet lights;
    NormalizeLightDirections(lights);
    BuildSpotLightMap(lights, maps->spotLightMap);
    ASSERT_EQ(maps->spotLightMap.texels[255 * 512 + 255], 0xFF37FFFFu);
    maps->texture.texels.fill(0xFFFFFFFFu);
    Corners({0.0f, 0.0f, -1.0f}, {100, 200});
    Render(ModeBump);
    ExpectFace(0xFF37FFFFu);
    Render(ModeDoubleTexture);
    ExpectFace(0xFE36FEFEu);
    Render(ModeBumpTexture);
    ExpectFace(0xFE36FEFEu);
}

// The light-map coordinate is 255 n + 255 formed in double and rounded once (n.y = 0x1.000002p-1 gives
// row 383, not 382); the stored texture coordinate chooses the texel, and in the bump-textured mode also
// the height neighbourhood: a height rising by 5 to the right of texel (40, 60) reads 5 columns left.
TEST_F(MappedFrame, CornersCarryTheLightAndTextureCoordinates)
{
    for (std::uint32_t i = 0; i < 512 * 512; ++i) {
        maps->spotLightMap.texels[i] = i * 0x9E3779B1u >> 8 | 0xFF000000u;
        maps->texture.texels[i] = i * 0x85EBCA77u;
    }
    const auto modulate = [](std::uint32_t a, std::uint32_t b) {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= (((a >> shift) & 0xFF) * ((b >> shift) & 0xFF) / 256) << shift;
        return out;
    };
    const std::uint32_t light = maps->spotLightMap.texels[383 * 512 + 255];
    const std::uint32_t texel = maps->texture.texels[60 * 512 + 40];
    Corners({0.0f, 0x1.000002p-1f, 0.0f}, {40, 60});
    Render(ModeBump);
    ExpectFace(light);
    Render(ModeDoubleTexture);
    ExpectFace(modulate(texel, light));
    maps->heightMap.heights[60 * 512 + 41] = 12;
    Render(ModeBumpTexture);
    ExpectFace(modulate(maps->spotLightMap.texels[383 * 512 + 250], texel));
}

// Normals and texture coordinates from a bad file: the light-map coordinate of a NaN or huge normal is
// -32768, that of a long one far outside 0..510, texture coordinates may be anything. The bump reads stay
// in the height map through the linear wrap and turn black off the light map; the texture and light
// reads of the double-textured mode wrap. Light map and texture are each one colour, so a read outside
// them (into the neighbouring maps of the set) shows.
TEST_F(MappedFrame, CoordinatesFromABadFileReadInsideTheMaps)
{
    maps->sphereLightMap.texels.fill(0xFF0000FFu);
    maps->spotLightMap.texels.fill(0xFF808080u);
    maps->texture.texels.fill(0xFFFFFFFFu);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr std::uint32_t LIT = 0xFE7F7F7Fu; // 0xFF808080 on white
    struct Case {
        const char* name;
        Float3 normal;
        TexCoord t;
        std::uint32_t bump, doubled, both;
    };
    const Case cases[] = {
        {"nan normal", {nan, 0.5f, 0.0f}, {100, 100}, 0u, LIT, 0u},
        {"huge normal", {1e30f, -1e30f, 0.0f}, {100, 100}, 0u, LIT, 0u},
        {"long normal", {5.0f, -7.0f, 0.0f}, {100, 100}, 0u, LIT, 0u},
        {"lowest and highest coordinates", {0.0f, 0.0f, -1.0f}, {-32768, 32767}, 0xFF808080u, LIT, LIT},
        {"highest and lowest coordinates", {0.0f, 0.0f, -1.0f}, {32767, -32768}, 0xFF808080u, LIT, LIT},
        {"just past the map", {0.0f, 0.0f, -1.0f}, {512, 511}, 0xFF808080u, LIT, LIT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Corners(c.normal, c.t);
        Render(ModeBump);
        ExpectFace(c.bump);
        Render(ModeDoubleTexture);
        ExpectFace(c.doubled);
        Render(ModeBumpTexture);
        ExpectFace(c.both);
    }
}

// Every mesh has a vertex at exactly +1 once scaled to unit size; the planar projections must keep its
// coordinate on the texture, or every face that touches it is skipped. With all faces drawn, the textured
// triangles cover the depth buffer exactly as the flat ones do, and the textured lines as the Gouraud
// lines (the same engine and the same line walk, only the colour differs), in every planar projection.
TEST(TexturedFrame, NoFaceOfABuiltInMeshIsSkippedAtTheStartAngle)
{
    const auto model = std::make_unique<ModelStore>();
    const auto maps = std::make_unique<MapSet>();
    BuildStripeTexture(maps->texture);
    const auto depthOf = [&](RenderMode mode) {
        const auto buffers = std::make_unique<FrameBuffers>();
        FrameView view;
        view.renderMode = mode;
        RenderFrame(view, *model, *maps, *buffers);
        return std::vector<std::int32_t>(buffers->depth.begin(), buffers->depth.end());
    };
    const struct {
        const char* name;
        void (*load)(ModelStore&);
    } meshes[] = {{"emblem", LoadEmblemMesh}, {"tetrahedron", LoadTetrahedron}};
    for (const auto& mesh : meshes)
        for (std::uint8_t projection = 0; projection < 3; ++projection) {
            SCOPED_TRACE(std::string(mesh.name) + ", projection " + std::to_string(projection));
            mesh.load(*model);
            RunMeshChangeSequence(*model, projection);
            const std::vector<std::int32_t> flat = depthOf(ModeFlat), textured = depthOf(ModeTexture);
            const std::vector<std::int32_t> gouraudLines = depthOf(ModeGouraudLine);
            const std::vector<std::int32_t> texturedLines = depthOf(ModeTexturedLine);
            std::size_t holes = 0, lineGaps = 0;
            for (std::size_t i = 0; i < flat.size(); ++i) {
                holes += flat[i] != textured[i];
                lineGaps += gouraudLines[i] != texturedLines[i];
            }
            EXPECT_EQ(holes, 0u);
            EXPECT_EQ(lineGaps, 0u);
        }
}

} // namespace
} // namespace quorvex
