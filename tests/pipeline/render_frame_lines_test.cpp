// Frames drawn in row bands give the pixels of one call.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "../raster/frame_check.h"
#include "pipeline/render_frame.h"

namespace quorvex {
namespace {

// A scene that reaches every edge case of the line modes at once: vertices inside, on the frame's edges
// and far off, normals of every length and NaN, texture coordinates in and off the map.
void RandomScene(ModelStore& model, MapSet& maps, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const auto screen = [&](float size) {
        switch (gen() % 8) {
        case 0:
            return 0.0f;
        case 1:
            return size;
        case 2:
            return size * 40.0f * unit(gen);
        default:
            return size * 0.5f * (unit(gen) + 1.0f);
        }
    };
    ResizeModel(model, 3000, 6000);
    for (std::size_t i = 0; i < model.vertexCount; ++i) {
        // With scale 1 and no rotation, the model point (x - 450, y - 300) lands on (x, y).
        model.vertices[i] = {screen(900.0f) - 450.0f, screen(600.0f) - 300.0f, 200.0f * unit(gen)};
        model.vertexNormals[i] = {unit(gen), unit(gen), unit(gen)};
        if (gen() % 50 == 0)
            model.vertexNormals[i].x = std::numeric_limits<float>::quiet_NaN();
        model.texCoords[i] = {static_cast<std::int16_t>(gen() % 530 - 9),
                              static_cast<std::int16_t>(gen() % 530 - 9)};
    }
    for (std::size_t f = 0; f < model.faceCount; ++f) {
        const auto near = [&](std::uint16_t v) {
            return static_cast<std::uint16_t>((v + gen() % 7) % model.vertexCount);
        };
        const std::uint16_t v0 = static_cast<std::uint16_t>(gen() % model.vertexCount);
        // Most edges short, some across the frame.
        const std::uint16_t v1 =
            gen() % 16 ? near(v0) : static_cast<std::uint16_t>(gen() % model.vertexCount);
        model.faces[f] = {{v0, v1, near(v1)}};
    }
    for (std::uint32_t i = 0; i < 512 * 512; ++i) {
        maps.sphereLightMap.texels[i] = static_cast<std::uint32_t>(gen()) & 0x00FFFFFFu;
        maps.spotLightMap.texels[i] = static_cast<std::uint32_t>(gen());
        maps.texture.texels[i] = static_cast<std::uint32_t>(gen());
    }
}

TEST(RenderFrameLines, FramesDrawnInBandsOfOddHeightsEqualOneCall)
{
    auto model = std::make_unique<ModelStore>();
    auto maps = std::make_unique<MapSet>();
    RandomScene(*model, *maps, 3);
    std::vector<RowRange> bands;
    for (int first = 0, height = 1; first < FRAME_HEIGHT; first += height, height = (height + 4) % 37 | 1)
        bands.push_back({first, std::min(first + height, FRAME_HEIGHT)});
    std::vector<RowRange> reversed(bands.rbegin(), bands.rend());
    for (RenderMode mode :
         {ModeNodes, ModeGouraudLine, ModeEnvironmentLine, ModeTexturedLine, ModeSimpleLine}) {
        SCOPED_TRACE(ModeName(mode));
        FrameView view;
        view.renderMode = mode;
        view.scale = 1.0f;
        auto whole = std::make_unique<FrameBuffers>();
        RenderFrame(view, *model, *maps, *whole);
        int drawn = 0;
        for (std::uint32_t p : whole->pixels)
            drawn += p != 0;
        EXPECT_GT(drawn, 1000);
        for (const auto* order : {&bands, &reversed}) {
            auto banded = std::make_unique<FrameBuffers>();
            RenderFrameBands(view, *model, *maps, *banded, *order);
            EXPECT_TRUE(test::SameFrame(*banded, *whole));
        }
        // Drawing a band again changes nothing, so the bands above cannot show one that strays: each band
        // alone must draw its own rows and leave the others cleared.
        const auto cleared = test::ClearedBuffers();
        auto alone = std::make_unique<FrameBuffers>();
        for (const RowRange& band : bands) {
            SCOPED_TRACE(testing::Message() << "rows " << band.first << " to " << band.end - 1);
            RenderFrameBands(view, *model, *maps, *alone, {&band, 1});
            EXPECT_TRUE(test::SameFrame(*alone, *whole, band.first, band.end));
            EXPECT_TRUE(test::SameFrame(*alone, *cleared, 0, band.first));
            EXPECT_TRUE(test::SameFrame(*alone, *cleared, band.end, FRAME_HEIGHT));
        }
    }
}

} // namespace
} // namespace quorvex
