// Whole frames in the point, line, flat, Gouraud, textured, float-depth, bump and double-textured modes,
// by mesh and zoom, and by kernel level.
#include <benchmark/benchmark.h>

#include <string>

#include "../bench_meshes.h"
#include "pipeline/render_frame.h"
#include "raster/triangle_kernels.h"

namespace quorvex {
namespace {

// Times RenderFrame on one fixed view, with render mode, mesh and scale chosen by each
// registration. RenderFrameBench loads and prepares the model, maps and buffers before its loop,
// so only the drawing is timed. RenderFrameAtLevel wraps it, selecting a kernel level first and
// putting the best one back afterwards. That selection outlives the call, which is why the other
// benchmarks depend on its being restored.
enum class Scene { Emblem, Tetrahedron, Sphere };

void RenderFrameBench(benchmark::State& state, RenderMode mode, Scene scene, float scale)
{
    auto model = std::make_unique<ModelStore>();
    switch (scene) {
    case Scene::Emblem:
        LoadEmblemMesh(*model);
        break;
    case Scene::Tetrahedron:
        LoadTetrahedron(*model);
        break;
    case Scene::Sphere:
        bench::LoadGridSphere(*model);
        break;
    }
    // Has to follow the loading: the grid sphere arrives as bare positions, and this adds the unit
    // scaling, normals and texture coordinates. One preparation serves all the modes.
    bench::PrepareStartMesh(*model);
    const auto maps = bench::StartMaps();
    auto buffers = std::make_unique<FrameBuffers>();
    FrameView view;
    view.renderMode = mode;
    view.scale = scale;
    // A fixed turn about both axes, so that each mode and kernel level draws the same view of a
    // mesh.
    view.rotationY = 21;
    view.rotationX = 9;
    for (auto _ : state) {
        RenderFrame(view, *model, *maps, *buffers);
        benchmark::DoNotOptimize(buffers->pixels.data());
    }
    state.counters["faces"] = model->faceCount;
}

BENCHMARK_CAPTURE(RenderFrameBench, FlatEmblem300, ModeFlat, Scene::Emblem, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, GouraudEmblem300, ModeGouraud, Scene::Emblem, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, FlatTetrahedron300, ModeFlat, Scene::Tetrahedron, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, GouraudTetrahedron300, ModeGouraud, Scene::Tetrahedron, 300.0f);
// Same mesh and view as at 300, only larger, so the added time comes from filling pixels and not
// from more faces.
BENCHMARK_CAPTURE(RenderFrameBench, FlatTetrahedron800, ModeFlat, Scene::Tetrahedron, 800.0f);
BENCHMARK_CAPTURE(RenderFrameBench, GouraudTetrahedron800, ModeGouraud, Scene::Tetrahedron, 800.0f);
// The opposite case: very many small faces, where the work done per face outweighs the work per
// pixel.
BENCHMARK_CAPTURE(RenderFrameBench, FlatSphere65535, ModeFlat, Scene::Sphere, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, GouraudSphere65535, ModeGouraud, Scene::Sphere, 300.0f);
// The frame's fixed cost: clears, rotation and projection, no faces drawn.
BENCHMARK_CAPTURE(RenderFrameBench, NodesEmblem300, ModeNodes, Scene::Emblem, 300.0f);
// Beside NodesEmblem300 this shows how the cost without faces grows with the vertex count.
BENCHMARK_CAPTURE(RenderFrameBench, NodesSphere65535, ModeNodes, Scene::Sphere, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, SimpleLineEmblem300, ModeSimpleLine, Scene::Emblem, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, SimpleLineSphere65535, ModeSimpleLine, Scene::Sphere, 300.0f);
// The depth-tested lines, one per face.
BENCHMARK_CAPTURE(RenderFrameBench, GouraudLineEmblem300, ModeGouraudLine, Scene::Emblem, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, EnvironmentLineEmblem300, ModeEnvironmentLine, Scene::Emblem, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, TexturedLineEmblem300, ModeTexturedLine, Scene::Emblem, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, GouraudLineSphere65535, ModeGouraudLine, Scene::Sphere, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, EnvironmentLineSphere65535, ModeEnvironmentLine, Scene::Sphere, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, TexturedLineSphere65535, ModeTexturedLine, Scene::Sphere, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, BumpEmblem300, ModeBump, Scene::Emblem, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, BumpSphere65535, ModeBump, Scene::Sphere, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, DoubleTextureEmblem300, ModeDoubleTexture, Scene::Emblem, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, DoubleTextureSphere65535, ModeDoubleTexture, Scene::Sphere, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, BumpTextureEmblem300, ModeBumpTexture, Scene::Emblem, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, BumpTextureSphere65535, ModeBumpTexture, Scene::Sphere, 300.0f);

// The same frame with the kernels of one level, so that each level stands beside the reference in one
// run; the best level is restored afterwards for the benchmarks that take the active kernels.
void RenderFrameAtLevel(benchmark::State& state, RenderMode mode, Scene scene, KernelLevel level)
{
    // An unsupported level is reported as an error entry and never reaches the loop, so no time of
    // other kernels appears under its name.
    if (!UseKernelLevel(level)) {
        state.SkipWithError("kernel level not supported");
        return;
    }
    RenderFrameBench(state, mode, scene, 300.0f);
    // Best first, stopping at the first level accepted: where Avx2 is refused, Sse2 is taken. If
    // both are refused, only the reference kernels can have been selected above, and they stay.
    for (KernelLevel best : {KernelLevel::Avx2, KernelLevel::Sse2})
        if (UseKernelLevel(best))
            break;
}

// Initialized before main, and after the macro registrations above it, since statics of one file
// are initialized in order.
const bool REGISTERED_AT_LEVELS = [] {
    const RenderMode modes[] = {ModeFlat,    ModeGouraud,        ModeEnvironment,
                                ModeTexture, ModeGouraudTexture, ModeFlatFloatDepth,
                                ModeBump,    ModeDoubleTexture,  ModeBumpTexture};
    const struct {
        const char* name;
        Scene scene;
    } scenes[] = {{"Emblem300", Scene::Emblem}, {"Sphere65535", Scene::Sphere}};
    const struct {
        const char* name;
        KernelLevel level;
    } levels[] = {
        {"Reference", KernelLevel::Reference}, {"Sse2", KernelLevel::Sse2}, {"Avx2", KernelLevel::Avx2}};
    // 9 modes by 2 scenes by 3 levels give 54 benchmarks, with the levels innermost so that the
    // times to compare stand together. The flat mode on the emblem with Sse2 is named
    // RenderFrameAtLevel/FlatEmblem300/Sse2.
    for (RenderMode m : modes)
        for (const auto& s : scenes)
            for (const auto& l : levels)
                benchmark::RegisterBenchmark(
                    (std::string("RenderFrameAtLevel/") + bench::MODE_BENCH_NAMES[m] + s.name + "/" + l.name)
                        .c_str(),
                    RenderFrameAtLevel, m, s.scene, l.level);
    return true;
}();

} // namespace
} // namespace quorvex
