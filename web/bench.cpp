// The benchmark page's module: whole frames drawn on one thread, set up as the native RenderFrameAtLevel
// benchmarks set them up (bench/pipeline/render_frame_bench.cpp), for web/tools/bench.mjs to time in the
// browser beside them.
#include <emscripten.h>

#include <memory>

#include "../bench/bench_meshes.h"
#include "pipeline/render_frame.h"

namespace quorvex {
namespace {

struct BenchFrame {
    std::unique_ptr<ModelStore> model = std::make_unique<ModelStore>();
    std::unique_ptr<MapSet> maps;
    std::unique_ptr<FrameBuffers> buffers = std::make_unique<FrameBuffers>();
    FrameView view;
};

BenchFrame& TheFrame()
{
    static BenchFrame frame;
    return frame;
}

} // namespace
} // namespace quorvex

using namespace quorvex;

extern "C" {

// mesh 0: the emblem, 1: the 65,535-face sphere; the mode 0..13. False for either out of range.
EMSCRIPTEN_KEEPALIVE bool quorvex_bench_prepare(int mesh, int mode)
{
    if (mesh < 0 || mesh > 1 || mode < 0 || mode >= RENDER_MODE_COUNT)
        return false;
    BenchFrame& frame = TheFrame();
    if (mesh == 0)
        LoadEmblemMesh(*frame.model);
    else
        bench::LoadGridSphere(*frame.model);
    bench::PrepareStartMesh(*frame.model);
    frame.maps = bench::StartMaps();
    frame.view = FrameView{};
    frame.view.renderMode = static_cast<RenderMode>(mode);
    frame.view.scale = 300.0f;
    frame.view.rotationY = 21;
    frame.view.rotationX = 9;
    return true;
}

EMSCRIPTEN_KEEPALIVE int quorvex_bench_faces()
{
    return TheFrame().model->faceCount;
}

// Draws count frames of the prepared view; the page times the whole batch.
EMSCRIPTEN_KEEPALIVE void quorvex_bench_frames(int count)
{
    BenchFrame& frame = TheFrame();
    for (int i = 0; i < count; ++i)
        RenderFrame(frame.view, *frame.model, *frame.maps, *frame.buffers);
}

} // extern "C"
