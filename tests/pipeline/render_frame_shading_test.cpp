// The corner values and face colours RenderFrame hands to the flat, Gouraud, textured and float-depth
// fillers.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <memory>

#include "maps/lights.h"
#include "model/built_in_meshes.h"
#include "model/normals.h"
#include "pipeline/corner_values.h"
#include "pipeline/render_frame.h"

namespace quorvex {
namespace {

// One triangle in the plane z = 0.25 (screen depth 1075 at scale 300), corners at screen (450, 300),
// (750, 300), (450, 600); the vertex normals are set per test. Marker maps tell which texel was read.
class ShadingFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        model = std::make_unique<ModelStore>();
        maps = std::make_unique<MapSet>();
        buffers = std::make_unique<FrameBuffers>();
        ResizeModel(*model, 3, 1);
        model->vertices[0] = {0.0f, 0.0f, 0.25f};
        model->vertices[1] = {1.0f, 0.0f, 0.25f};
        model->vertices[2] = {0.0f, 1.0f, 0.25f};
        model->faces[0] = {{0, 1, 2}};
        for (std::size_t i = 0; i < maps->sphereLightMap.texels.size(); ++i) {
            maps->sphereLightMap.texels[i] = static_cast<std::uint32_t>(i) * 0x9E3779B1u >> 8;
            maps->spotLightMap.texels[i] = static_cast<std::uint32_t>(i) * 0x85EBCA77u;
            maps->texture.texels[i] = static_cast<std::uint32_t>(i) * 0xC2B2AE3Du;
        }
    }
    void TexCoords(TexCoord t)
    {
        for (int i = 0; i < 3; ++i)
            model->texCoords[i] = t;
    }
    void Normals(Float3 n0, Float3 n1, Float3 n2)
    {
        model->vertexNormals[0] = n0;
        model->vertexNormals[1] = n1;
        model->vertexNormals[2] = n2;
    }
    void Render(RenderMode mode)
    {
        FrameView view;
        view.renderMode = mode;
        RenderFrame(view, *model, *maps, *buffers);
    }
    std::uint32_t Texel(int row, int column) const
    {
        return maps->sphereLightMap.texels[row * LIGHT_MAP_SIZE + column];
    }
    std::uint32_t SpotTexel(int row, int column) const
    {
        return maps->spotLightMap.texels[row * LIGHT_MAP_SIZE + column];
    }
    std::uint32_t TextureTexel(int row, int column) const
    {
        return maps->texture.texels[row * TEXTURE_SIZE + column];
    }
    std::uint32_t Pixel(int x, int y) const { return buffers->pixels[y * FRAME_WIDTH + x]; }
    bool NothingDrawn() const
    {
        return std::all_of(buffers->pixels.begin(), buffers->pixels.end(),
                           [](std::uint32_t p) { return p == 0; });
    }

    std::unique_ptr<ModelStore> model;
    std::unique_ptr<MapSet> maps;
    std::unique_ptr<FrameBuffers> buffers;
};

// Mean normal (0.5, -0.2, 0) of three different normals: column round(382.5) = 382, row 204; a
// normalised mean would read elsewhere.
TEST_F(ShadingFrame, FlatColourFromTheUnnormalisedMeanNormal)
{
    Normals({0.9f, -0.3f, 0.0f}, {0.3f, -0.3f, 0.0f}, {0.3f, 0.0f, 0.0f});
    Render(ModeFlat);
    EXPECT_EQ(Pixel(500, 350), Texel(204, 382) | 0xFF000000u);
    EXPECT_EQ(Pixel(450, 300), Texel(204, 382) | 0xFF000000u);
    EXPECT_EQ(buffers->depth[300 * FRAME_WIDTH + 450], 1075 * 256);
    EXPECT_EQ(Pixel(449, 300), 0u);
    EXPECT_EQ(Pixel(450, 600 - 1), Texel(204, 382) | 0xFF000000u);
}

// All corners alike: the face is one texel, read with the row from y and the column from x.
TEST_F(ShadingFrame, GouraudCornersReadTheirOwnTexel)
{
    Normals({0.2f, -0.6f, -0.77f}, {0.2f, -0.6f, -0.77f}, {0.2f, -0.6f, -0.77f});
    Render(ModeGouraud);
    const std::uint32_t expected = (Texel(102, 306) & 0x00FFFFFFu) | 0xFF000000u;
    EXPECT_EQ(Pixel(450, 300), expected);
    EXPECT_EQ(Pixel(600, 400), expected);
    EXPECT_EQ(buffers->depth[400 * FRAME_WIDTH + 600], 1075 * 256);
}

// The light-map coordinate is 255 n + 255 formed in double and rounded once: where single precision
// rounds 255 n to a tie first, the corner and the face mean read the next row.
TEST_F(ShadingFrame, LightMapCoordinatesAreRoundedOnceFromDouble)
{
    const float justAboveHalf = 0x1.000002p-1f; // 255 n + 255 = 382.5000152
    Normals({0.0f, justAboveHalf, 0.0f}, {0.0f, justAboveHalf, 0.0f}, {0.0f, justAboveHalf, 0.0f});
    Render(ModeGouraud);
    EXPECT_EQ(Pixel(500, 350) & 0x00FFFFFFu, Texel(383, 255) & 0x00FFFFFFu);
    Render(ModeFlat);
    EXPECT_EQ(Pixel(500, 350), Texel(383, 255) | 0xFF000000u);

    struct Case {
        const char* name;
        Float3 n0, n1, n2;
        std::int16_t u, v;
    };
    const Case cases[] = {
        {"tie to even", {0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, 382, 128},
        {"unit ends", {1, -1, 0}, {1, -1, 0}, {1, -1, 0}, 510, 0},
        {"just above a tie", {0, justAboveHalf, 0}, {0, justAboveHalf, 0}, {0, justAboveHalf, 0}, 255, 383},
        // The mean in floats leads to 297.5000x and 298; in double it stays below the tie.
        {"mean in double", {-0x1.000014p-1f, 0, 0}, {0x1.00002cp-2f, 0, 0}, {0x1.7ffff8p-1f, 0, 0}, 297, 255},
        {"beyond 16 bits", {1e30f, -1e30f, 0}, {1e30f, -1e30f, 0}, {1e30f, -1e30f, 0}, -32768, -32768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LightMapCoord mean = MeanLightMapCoord(c.n0, c.n1, c.n2);
        EXPECT_EQ(mean.u, c.u);
        EXPECT_EQ(mean.v, c.v);
        if (c.n0.x == c.n1.x && c.n0.x == c.n2.x) {
            const LightMapCoord corner = LightMapCoordOf(c.n0);
            EXPECT_EQ(corner.u, c.u);
            EXPECT_EQ(corner.v, c.v);
        }
    }
}

// Normals from a bad file: too long, or NaN. Reads stay inside the map, at its clamped edge.
TEST_F(ShadingFrame, LightMapReadsStayInsideTheMap)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Float3 normal;
        int row, column;
    };
    const Case cases[] = {
        {"long", {5.0f, -7.0f, 0.0f}, 0, 511},
        {"huge", {1e30f, 1e30f, 0.0f}, 0, 0}, // beyond 16 bits: -32768, clamped to 0
        {"nan", {nan, 0.5f, 0.0f}, 382, 0},
    };
    for (RenderMode mode : {ModeFlat, ModeGouraud}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Normals(c.normal, c.normal, c.normal);
            Render(mode);
            EXPECT_EQ(Pixel(500, 350) & 0x00FFFFFFu, Texel(c.row, c.column) & 0x00FFFFFFu) << int(mode);
        }
    }
}

TEST_F(ShadingFrame, NoFacesGiveAClearedFrame)
{
    Normals({0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f});
    Render(ModeFlat);
    ResizeModel(*model, 3, 0);
    for (RenderMode mode :
         {ModeFlat, ModeGouraud, ModeEnvironment, ModeTexture, ModeGouraudTexture, ModeFlatFloatDepth}) {
        Render(mode);
        const std::int32_t clear = mode == ModeFlatFloatDepth
                                       ? static_cast<std::int32_t>(DEPTH_CLEAR_FLOAT_BITS)
                                       : DEPTH_CLEAR_FIXED;
        for (std::uint32_t p : buffers->pixels)
            ASSERT_EQ(p, 0u);
        for (std::int32_t d : buffers->depth)
            ASSERT_EQ(d, clear) << int(mode);
    }
}

// Mode 3: each corner's texture coordinate is its light-map coordinate, read from the spot map with the
// row from n.y and the column from n.x; the texel goes to the frame with its fourth byte.
TEST_F(ShadingFrame, EnvironmentCornersReadTheSpotMapAtTheirNormals)
{
    struct Case {
        const char* name;
        Float3 normal;
        int row, column;
    };
    const Case cases[] = {
        {"towards the viewer", {0.0f, 0.0f, -1.0f}, 255, 255},
        {"away from the viewer", {0.0f, 0.0f, 1.0f}, 255, 255},
        {"left", {-1.0f, 0.0f, 0.0f}, 255, 0},
        {"right", {1.0f, 0.0f, 0.0f}, 255, 510},
        {"up and right", {0.2f, -0.6f, -0.77f}, 102, 306},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Normals(c.normal, c.normal, c.normal);
        Render(ModeEnvironment);
        EXPECT_EQ(Pixel(500, 350), SpotTexel(c.row, c.column));
        EXPECT_EQ(Pixel(450, 300), SpotTexel(c.row, c.column));
        EXPECT_EQ(buffers->depth[350 * FRAME_WIDTH + 500], 1075 * 256);
    }
}

// Normals of a bad file give coordinates off the map (NaN and beyond 16 bits give -32768; 1.006 gives
// 512): the face is skipped whole, whichever corner it is, and nothing outside the map is read.
TEST_F(ShadingFrame, EnvironmentFaceWithANormalOffTheMapIsSkipped)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Float3 good{0.0f, 0.0f, -1.0f};
    Normals(good, good, {1.004f, 0.0f, 0.0f}); // 511.02: still inside
    Render(ModeEnvironment);
    EXPECT_FALSE(NothingDrawn());
    for (Float3 bad : {Float3{nan, 0.0f, 0.0f}, Float3{0.0f, 1e30f, 0.0f}, Float3{1.006f, 0.0f, 0.0f},
                       Float3{0.0f, -1.004f, 0.0f}}) {
        for (int corner = 0; corner < 3; ++corner) {
            SCOPED_TRACE(testing::Message() << bad.x << " " << bad.y << ", corner " << corner);
            Float3 n[3] = {good, good, good};
            n[corner] = bad;
            Normals(n[0], n[1], n[2]);
            Render(ModeEnvironment);
            EXPECT_TRUE(NothingDrawn());
        }
    }
}

// Mode 5: the stored texture coordinates, u the column and v the row of the texture; one outside 0..511
// skips the face.
TEST_F(ShadingFrame, TextureCornersUseTheStoredCoordinates)
{
    Normals({0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f});
    TexCoords({7, 300});
    Render(ModeTexture);
    EXPECT_EQ(Pixel(500, 350), TextureTexel(300, 7));
    for (TexCoord bad : {TexCoord{512, 0}, TexCoord{3, -1}, TexCoord{-32768, -32768}}) {
        SCOPED_TRACE(testing::Message() << bad.u << ", " << bad.v);
        model->texCoords[1] = bad;
        Render(ModeTexture);
        EXPECT_TRUE(NothingDrawn());
    }
}

// Mode 6: the texel at the stored coordinate times the corner colour from the sphere map, byte by byte
// over 256. Coordinates off the map wrap through the linear index, still inside the texture.
TEST_F(ShadingFrame, GouraudTextureModulatesTheTexelByTheCornerColour)
{
    const Float3 n{0.2f, -0.6f, -0.77f};
    Normals(n, n, n);
    const std::uint32_t light = Texel(102, 306);
    const auto modulated = [&](std::uint32_t texel) {
        std::uint32_t rgb = 0;
        for (int shift : {0, 8, 16})
            rgb |= ((texel >> shift & 0xFF) * (light >> shift & 0xFF) / 256) << shift;
        return rgb;
    };
    struct Case {
        TexCoord t;
        int element;
    };
    const Case cases[] = {{{7, 300}, 300 * 512 + 7},
                          {{512, 4}, 5 * 512},
                          {{-32768, 30000}, (30000 * 512 - 32768) % (512 * 512)},
                          {{-1, -1}, 512 * 512 - 512 - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t.u << ", " << c.t.v);
        TexCoords(c.t);
        Render(ModeGouraudTexture);
        EXPECT_EQ(Pixel(500, 350) & 0x00FFFFFFu, modulated(maps->texture.texels[c.element]));
        EXPECT_EQ(buffers->depth[350 * FRAME_WIDTH + 500], 1075 * 256);
    }
}

// Mode 10: the depth is the projected z as a float, not rounded; the colour is mode 1's; the rest of the
// depth buffer holds 6000.1.
TEST_F(ShadingFrame, FloatDepthKeepsTheProjectedDepthUnrounded)
{
    for (int i = 0; i < 3; ++i)
        model->vertices[i].z = 0.2501f;
    Normals({0.9f, -0.3f, 0.0f}, {0.3f, -0.3f, 0.0f}, {0.3f, 0.0f, 0.0f});
    Render(ModeFlatFloatDepth);
    const float depth = 0.2501f * 300.0f + 1000.0f;
    ASSERT_NE(depth, 1075.0f);
    EXPECT_EQ(Pixel(500, 350), Texel(204, 382) | 0xFF000000u);
    EXPECT_EQ(std::bit_cast<float>(buffers->depth[350 * FRAME_WIDTH + 500]), depth);
    EXPECT_EQ(std::bit_cast<float>(buffers->depth[300 * FRAME_WIDTH + 450]), depth);
    EXPECT_EQ(static_cast<std::uint32_t>(buffers->depth[300 * FRAME_WIDTH + 449]), DEPTH_CLEAR_FLOAT_BITS);
}

// The built-in tetrahedron lit by the built-in lights draws a solid body in every solid mode, and the
// nearer face hides the farther one whatever the face order.
TEST(RenderFrameShading, TetrahedronIsDrawnDepthTested)
{
    auto model = std::make_unique<ModelStore>();
    auto maps = std::make_unique<MapSet>();
    LoadTetrahedron(*model);
    NormalizeToUnit(model->vertices.data(), model->vertexCount);
    ComputeFaceNormals(*model);
    ComputeVertexNormals(*model);
    LightSet lights;
    NormalizeLightDirections(lights);
    BuildSphereLightMap(lights, maps->sphereLightMap);
    BuildSpotLightMap(lights, maps->spotLightMap);
    maps->texture.texels.fill(0xFFFFFFFFu);
    for (int i = 0; i < static_cast<int>(model->vertexCount); ++i)
        model->texCoords[i] = {static_cast<std::int16_t>(100 * i), static_cast<std::int16_t>(511 - 90 * i)};
    for (RenderMode mode :
         {ModeFlat, ModeGouraud, ModeEnvironment, ModeTexture, ModeGouraudTexture, ModeFlatFloatDepth}) {
        auto forward = std::make_unique<FrameBuffers>();
        auto backward = std::make_unique<FrameBuffers>();
        FrameView view;
        view.renderMode = mode;
        view.rotationY = 37;
        view.rotationX = 201;
        RenderFrame(view, *model, *maps, *forward);
        std::reverse(model->faces.begin(), model->faces.begin() + model->faceCount);
        RenderFrame(view, *model, *maps, *backward);
        std::reverse(model->faces.begin(), model->faces.begin() + model->faceCount);
        int drawn = 0;
        for (std::size_t i = 0; i < forward->pixels.size(); ++i) {
            if (forward->pixels[i] != 0)
                ++drawn;
            ASSERT_EQ(forward->depth[i], backward->depth[i]) << i;
        }
        EXPECT_GT(drawn, 20000) << int(mode);
    }
}

// The line modes draw the face's first edge, corner 0 (450, 300) to corner 1 (750, 300): row 300 from
// column 450 (the start, the smaller x) to 749. Marker maps tell which texel each pixel shows.
class LineShadingFrame : public ShadingFrame {
protected:
    void SetUp() override
    {
        ShadingFrame::SetUp();
        for (std::uint32_t i = 0; i < 512 * 512; ++i) {
            maps->spotLightMap.texels[i] = 0x5A000000u | i;
            maps->texture.texels[i] = 0xC3000000u | i;
        }
        // (0.2, -0.6): column 306, row 102. (-0.5, 0.3): 127.5 rounds to 128; 331.50000304 to 332.
        Normals({0.2f, -0.6f, -0.77f}, {-0.5f, 0.3f, -0.81f}, {0.0f, 0.0f, -1.0f});
    }
    // The cells the frame wrote, all of them on the line at depth 1075.
    int DrawnOnTheLine() const
    {
        int drawn = 0;
        for (int i = 0; i < FRAME_PIXELS; ++i) {
            if (buffers->depth[i] == DEPTH_CLEAR_FIXED)
                continue;
            const int x = i % FRAME_WIDTH, y = i / FRAME_WIDTH;
            EXPECT_TRUE(y == 300 && x >= 450 && x < 750) << "(" << x << ", " << y << ")";
            EXPECT_EQ(buffers->depth[i], 1075 * 256);
            ++drawn;
        }
        return drawn;
    }
};

// a_start * 256 + j * ((a_end - a_start) * 256 / 300), truncated, over the 300 pixels of the line.
int Along(int start, int end, int j)
{
    return (start * 256 + j * ((end - start) * 256 / 300)) >> 8;
}

TEST_F(LineShadingFrame, GouraudLineShadesFromTheSphereTexelsOfCorners0And1)
{
    Render(ModeGouraudLine);
    const std::uint32_t c0 = Texel(102, 306), c1 = Texel(332, 128);
    EXPECT_EQ(DrawnOnTheLine(), 300);
    for (int j : {0, 1, 150, 299}) {
        SCOPED_TRACE(j);
        std::uint32_t expected = 0;
        for (int shift : {16, 8, 0})
            expected |= static_cast<std::uint32_t>(Along(c0 >> shift & 0xFF, c1 >> shift & 0xFF, j)) << shift;
        EXPECT_EQ(Pixel(450 + j, 300), expected); // top byte 0
    }
}

TEST_F(LineShadingFrame, EnvironmentLineReadsTheSpotMapAtTheLightMapCoordinates)
{
    Render(ModeEnvironmentLine);
    EXPECT_EQ(DrawnOnTheLine(), 300);
    for (int j : {0, 1, 150, 299}) {
        SCOPED_TRACE(j);
        const int u = Along(306, 128, j), v = Along(102, 332, j);
        EXPECT_EQ(Pixel(450 + j, 300), 0x5A000000u | static_cast<std::uint32_t>(v * 512 + u));
    }
    EXPECT_EQ(Pixel(450, 300), maps->spotLightMap.texels[102 * 512 + 306]);
}

TEST_F(LineShadingFrame, TexturedLineReadsTheTextureAtTheStoredCoordinates)
{
    model->texCoords[0] = {5, 7};
    model->texCoords[1] = {305, 7};  // one column per pixel
    model->texCoords[2] = {512, -1}; // corner 2 is never used
    Render(ModeTexturedLine);
    EXPECT_EQ(DrawnOnTheLine(), 300);
    for (int j : {0, 1, 150, 299})
        EXPECT_EQ(Pixel(450 + j, 300), 0xC3000000u | static_cast<std::uint32_t>(7 * 512 + 5 + j)) << j;
}

TEST_F(LineShadingFrame, TexturedLinesWithCoordinatesOffTheMapDrawNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Normals({nan, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f});
    Render(ModeEnvironmentLine);
    EXPECT_EQ(DrawnOnTheLine(), 0);
    Normals({1e30f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, -1.0f});
    Render(ModeEnvironmentLine);
    EXPECT_EQ(DrawnOnTheLine(), 0);

    for (TexCoord t1 : {TexCoord{512, 0}, TexCoord{0, 512}, TexCoord{-1, 3}, TexCoord{-32768, -32768}}) {
        model->texCoords[0] = {0, 0};
        model->texCoords[1] = t1;
        Render(ModeTexturedLine);
        EXPECT_EQ(DrawnOnTheLine(), 0) << t1.u << ", " << t1.v;
    }
}

} // namespace
} // namespace quorvex
