// Whole frames in the point, line, flat and Gouraud modes, by mesh and zoom.
#include <benchmark/benchmark.h>

#include "../bench_meshes.h"
#include "maps/tex_coords.h"
#include "maps/textures.h"
#include "pipeline/render_frame.h"

namespace quorvex {
namespace {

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
    bench::PrepareMesh(*model);
    GenerateTexCoords(*model, 0); // as at start-up: the planar projection and the stripes
    auto maps = bench::BuiltInLightMaps();
    BuildStripeTexture(maps->texture);
    auto buffers = std::make_unique<FrameBuffers>();
    FrameView view;
    view.renderMode = mode;
    view.scale = scale;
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
BENCHMARK_CAPTURE(RenderFrameBench, FlatTetrahedron800, ModeFlat, Scene::Tetrahedron, 800.0f);
BENCHMARK_CAPTURE(RenderFrameBench, GouraudTetrahedron800, ModeGouraud, Scene::Tetrahedron, 800.0f);
BENCHMARK_CAPTURE(RenderFrameBench, FlatSphere65535, ModeFlat, Scene::Sphere, 300.0f);
BENCHMARK_CAPTURE(RenderFrameBench, GouraudSphere65535, ModeGouraud, Scene::Sphere, 300.0f);
// The frame's fixed cost: clears, rotation and projection, no faces drawn.
BENCHMARK_CAPTURE(RenderFrameBench, NodesEmblem300, ModeNodes, Scene::Emblem, 300.0f);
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

} // namespace
} // namespace quorvex
