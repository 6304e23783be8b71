// Thumbnails: the pose and its fit, which pixels are the mesh's, the crop and the shrink.
#include "app/thumbnail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "../raster/frame_check.h"
#include "pipeline/render_frame.h"

using namespace quorvex;
using test::ClearedBuffers;

namespace {

// Cells x0..x1 - 1 of rows y0..y1 - 1 drawn in colour at some depth.
void Draw(FrameBuffers& buffers, int x0, int y0, int x1, int y1, std::uint32_t colour)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            buffers.pixels[y * FRAME_WIDTH + x] = colour;
            buffers.depth[y * FRAME_WIDTH + x] = 1000 * 256;
        }
}

// Inclusive bounds of the pixels with any alpha; x1 < 0 when there are none.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Box OpaqueBox(const ArgbImage& image)
{
    Box box;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.pixels[static_cast<std::size_t>(y) * image.width + x] >> 24 != 0) {
                box.x0 = std::min(box.x0, x);
                box.x1 = std::max(box.x1, x);
                box.y0 = std::min(box.y0, y);
                box.y1 = std::max(box.y1, y);
            }
    return box;
}

} // namespace

TEST(Thumbnail, CropsToTheMeshPixelsWithAMarginAndKeepsThemExactlyWhenNotShrunk)
{
    auto buffers = ClearedBuffers();
    Draw(*buffers, 100, 200, 300, 250, 0x00336699); // 200 x 50
    Draw(*buffers, 120, 210, 130, 220, 0xFF000000); // black with its depth, top byte set: still the mesh's
    ArgbImage image;
    ASSERT_TRUE(CropAndShrink(*buffers, ModeEnvironment, {4096, false}, image));
    // 4 % of the longer side on every side, never enlarged.
    ASSERT_EQ(image.width, 200 + 2 * 8);
    ASSERT_EQ(image.height, 50 + 2 * 8);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int fx = x - 8 + 100, fy = y - 8 + 200;
            const bool inside = fx >= 100 && fx < 300 && fy >= 200 && fy < 250;
            const bool black = fx >= 120 && fx < 130 && fy >= 210 && fy < 220;
            const std::uint32_t expected = !inside ? 0u : black ? 0xFF000000u : 0xFF336699u;
            ASSERT_EQ(image.pixels[static_cast<std::size_t>(y) * image.width + x], expected)
                << x << ", " << y;
        }
}

TEST(Thumbnail, MeshPixelsAreThoseWithAWrittenDepthOrAColour)
{
    auto buffers = ClearedBuffers();
    buffers->pixels[5] = 0x00FFFFFF; // a node: colour, no depth
    buffers->depth[6] = 200 * 256;   // a black face: depth, no colour
    buffers->pixels[7] = 0xFF000000; // a filler's top byte alone is no colour
    EXPECT_TRUE(IsMeshPixel(*buffers, ModeNodes, 5));
    EXPECT_TRUE(IsMeshPixel(*buffers, ModeEnvironment, 6));
    EXPECT_FALSE(IsMeshPixel(*buffers, ModeEnvironment, 7));
    EXPECT_FALSE(IsMeshPixel(*buffers, ModeEnvironment, 8));
    // The float-depth mode clears to other bits: the fixed clear value there is a written depth.
    EXPECT_TRUE(IsMeshPixel(*buffers, ModeFlatFloatDepth, 8));
    buffers->depth[8] = static_cast<std::int32_t>(DEPTH_CLEAR_FLOAT_BITS);
    EXPECT_FALSE(IsMeshPixel(*buffers, ModeFlatFloatDepth, 8));

    ArgbImage image;
    EXPECT_FALSE(CropAndShrink(*ClearedBuffers(), ModeEnvironment, {256, false}, image));
}

TEST(Thumbnail, ShrinksToTheSizeWithTheAspectKeptOrPadsToASquare)
{
    const struct {
        const char* name;
        int x0, y0, x1, y1; // the mesh's cells
        ThumbnailSettings settings;
        int width, height;
    } cases[] = {
        {"wide", 0, 0, 900, 300, {256, false}, 256, 98},   // crop 972 x 372 (margin reaches past the frame)
        {"tall", 400, 0, 500, 600, {100, false}, 23, 100}, // crop 148 x 648
        {"smallest size", 10, 10, 610, 310, {16, false}, 16, 9}, // margin 43, a pixel of the 16
        {"square", 0, 0, 900, 300, {64, true}, 64, 64},
        {"one pixel", 450, 300, 451, 301, {256, false}, 3, 3},
        {"one pixel squared", 450, 300, 451, 301, {48, true}, 48, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto buffers = ClearedBuffers();
        Draw(*buffers, c.x0, c.y0, c.x1, c.y1, 0x0080FF40);
        ArgbImage image;
        ASSERT_TRUE(CropAndShrink(*buffers, ModeFlat, c.settings, image));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(image.width) * image.height);
        // Centred, with transparent margins on every side and the colour kept inside.
        const Box box = OpaqueBox(image);
        ASSERT_GE(box.x1, 0);
        EXPECT_GE(box.x0, 1);
        EXPECT_GE(box.y0, 1);
        EXPECT_LE(box.x1, image.width - 2);
        EXPECT_LE(box.y1, image.height - 2);
        EXPECT_LE(std::abs(box.x0 - (image.width - 1 - box.x1)), 1);
        EXPECT_LE(std::abs(box.y0 - (image.height - 1 - box.y1)), 1);
        const std::uint32_t middle =
            image.pixels[static_cast<std::size_t>((box.y0 + box.y1) / 2) * image.width +
                         (box.x0 + box.x1) / 2];
        EXPECT_EQ(middle & 0x00FFFFFF, 0x0080FF40u);
    }
}

TEST(Thumbnail, ShrinkAveragesCoveredAreaWithoutDarkeningEdges)
{
    // 3 x 2 pixels: two opaque red, one half-transparent blue, three transparent.
    ArgbImage source{3, 2, {0xFFFF0000, 0xFFFF0000, 0x800000FF, 0, 0, 0}};
    ArgbImage one;
    ShrinkImage(source, 1, 1, one);
    ASSERT_EQ(one.pixels.size(), 1u);
    // Alpha (255 + 255 + 128) / 6 = 106.3; the colour is the alpha-weighted mean of the covered pixels.
    EXPECT_EQ(one.pixels[0] >> 24, 106u);
    EXPECT_EQ((one.pixels[0] >> 16) & 0xFF, std::lround(255.0 * 510 / 638));
    EXPECT_EQ(one.pixels[0] & 0xFF, std::lround(255.0 * 128 / 638));
    EXPECT_EQ((one.pixels[0] >> 8) & 0xFF, 0u);

    // A 3 to 2 shrink splits the middle column between both outputs: the edge of an opaque white
    // half gets partial alpha, still white, never grey.
    ArgbImage edge{3, 1, {0xFFFFFFFF, 0, 0}};
    ArgbImage two;
    ShrinkImage(edge, 2, 1, two);
    EXPECT_EQ(two.pixels[0], 0xAAFFFFFFu); // 1 of 1.5 pixels covered
    EXPECT_EQ(two.pixels[1], 0u);

    // The same size copies the image.
    ArgbImage same;
    ShrinkImage(source, 3, 2, same);
    EXPECT_EQ(same.pixels, source.pixels);
}

TEST(Thumbnail, PoseTurnsAboutTheVerticalThenTiltsAndFitsTheBoundingSphere)
{
    auto model = std::make_unique<ModelStore>();
    // The corners of a cube: radius sqrt 3.
    ResizeModel(*model, 8, 0);
    for (int i = 0; i < 8; ++i) {
        model->vertices[i] = {i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f};
        model->vertexNormals[i] = model->vertices[i];
        NormalizeVector(model->vertexNormals[i]);
    }
    const ViewFit fit = PoseForThumbnail(*model);
    EXPECT_NEAR(fit.scale, 600 * (0.5 - VIEW_FIT_MARGIN) / std::sqrt(3.0), 1e-3);
    EXPECT_EQ(fit.centreX, 450.0f);
    EXPECT_EQ(fit.centreY, 300.0f);
    for (int i : {0, 1, 4, 5}) {
        // The top (y = -1, up the screen) stays above the bottom and, seen from above, comes nearer.
        EXPECT_LT(model->vertices[i].y, model->vertices[i + 2].y);
        EXPECT_LT(model->vertices[i].z, model->vertices[i + 2].z);
        // Turned about the vertical alone, the top and bottom corners stay one above the other.
        EXPECT_NEAR(model->vertices[i].x, model->vertices[i + 2].x, 1e-6);
    }
    // An eighth of a turn about the vertical brings the front's top left corner to the middle, and the
    // tilt makes it the nearest.
    EXPECT_NEAR(model->vertices[0].x, 0.0f, 1e-6);
    for (int i = 1; i < 8; ++i)
        EXPECT_GT(model->vertices[i].z, model->vertices[0].z) << i;
    for (int i = 0; i < 8; ++i) {
        const Float3& v = model->vertices[i];
        // The sphere is kept, and inside the frame with its margin.
        EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), std::sqrt(3.0f), 1e-5);
        EXPECT_LT(std::abs(v.x * fit.scale), FRAME_WIDTH / 2.0f);
        EXPECT_LT(std::abs(v.y * fit.scale), FRAME_HEIGHT * 0.46f);
        // Normals turn with their vertices.
        Float3 expected = v;
        NormalizeVector(expected);
        EXPECT_NEAR(model->vertexNormals[i].x, expected.x, 1e-6);
        EXPECT_NEAR(model->vertexNormals[i].y, expected.y, 1e-6);
        EXPECT_NEAR(model->vertexNormals[i].z, expected.z, 1e-6);
    }
}
