// A mesh of over a million faces through every stage: read from ASC text, prepared, drawn on one thread
// and on several, and exported again in both formats.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../raster/frame_check.h"
#include "bench_meshes.h"
#include "maps/mesh_change.h"
#include "model/read_3ds.h"
#include "model/read_asc.h"
#include "model/write_3ds.h"
#include "model/write_asc.h"
#include "pipeline/render_frame.h"

namespace quorvex {
namespace {

std::span<const std::uint8_t> Bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void ExpectSameFaces(const ModelStore& expected, const ModelStore& read)
{
    ASSERT_EQ(read.faceCount, expected.faceCount);
    for (std::size_t j = 0; j < expected.faceCount; ++j)
        for (int k = 0; k < 3; ++k)
            ASSERT_EQ(read.faces[j].v[k], expected.faces[j].v[k]) << "face " << j;
}

TEST(LargeMesh, AMillionFacesLoadDrawAndExport)
{
    // The 1,048,576-face sphere as a file holds it: screen-sized coordinates.
    auto model = std::make_unique<ModelStore>();
    {
        auto generated = std::make_unique<ModelStore>();
        bench::LoadGridSphere(*generated, 1048576);
        for (std::size_t i = 0; i < generated->vertexCount; ++i) {
            const Float3& v = generated->vertices[i];
            generated->transformedVertices[i] = {v.x * 300.0f, v.y * 300.0f, v.z * 300.0f};
        }
        const std::string file = BuildAscText(*generated);
        const ModelReadResult read = ReadAscModel(Bytes(file), *model);
        EXPECT_EQ(read.status, ModelReadStatus::Complete) << read.message;
        ASSERT_EQ(model->vertexCount, generated->vertexCount);
        ExpectSameFaces(*generated, *model);
    }
    RunMeshChangeSequence(*model, 0);

    auto maps = bench::StartMaps();
    auto alone = std::make_unique<FrameBuffers>();
    auto shared = std::make_unique<FrameBuffers>();
    FrameRenderer renderer;
    StartFrameRenderer(renderer, 4);
    ReserveFrameRenderer(renderer, *model);
    FrameView view;
    view.rotationY = 21;
    view.rotationX = 9;
    for (RenderMode mode : {ModeGouraud, ModeTexture}) {
        SCOPED_TRACE(static_cast<int>(mode));
        view.renderMode = mode;
        RenderFrame(view, *model, *maps, *alone);
        RenderFrame(view, *model, *maps, *shared, renderer);
        ASSERT_TRUE(test::SameFrame(*alone, *shared));
        // The sphere covers a disc of radius 300 about the centre.
        EXPECT_NE(alone->pixels[300 * FRAME_WIDTH + 450], 0u);
        EXPECT_NE(alone->pixels[300 * FRAME_WIDTH + 700], 0u);
        EXPECT_EQ(alone->pixels[300 * FRAME_WIDTH + 800], 0u);
    }

    // The export of the frame's vertices, read back: the same faces, the 3DS one split into objects.
    auto again = std::make_unique<ModelStore>();
    const std::string text = BuildAscText(*model);
    EXPECT_EQ(ReadAscModel(Bytes(text), *again).status, ModelReadStatus::Complete);
    EXPECT_EQ(again->vertexCount, model->vertexCount);
    ExpectSameFaces(*model, *again);
    const std::vector<std::uint8_t> image = Build3dsImage(*model);
    EXPECT_EQ(Read3dsModel(image, *again).status, ModelReadStatus::Complete);
    ASSERT_EQ(again->faceCount, model->faceCount);
    for (std::size_t j = 0; j < model->faceCount; j += 997)
        for (int k = 0; k < 3; ++k) {
            const Float3& w = model->transformedVertices[model->faces[j].v[k]];
            const Float3& r = again->vertices[again->faces[j].v[k]];
            ASSERT_TRUE(w.x == r.x && w.y == r.y && w.z == r.z) << "face " << j << ", corner " << k;
        }
}

} // namespace
} // namespace quorvex
