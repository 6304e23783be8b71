// Whole frames as the viewer draws them (row bands on the worker pool, the clear cut to what the last frame
// wrote), in every render mode, by mesh and thread count, over a full turn of the model.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../bench_meshes.h"
#include "pipeline/render_frame.h"

namespace quorvex {
namespace {

enum class Mesh { Emblem, Sphere, Sphere262144, Sphere1048576, Hubble };

constexpr const char* HUBBLE = "3ds/hubble.3ds"; // in the shared model folder

bool LoadMesh(Mesh mesh, ModelStore& model)
{
    switch (mesh) {
    case Mesh::Emblem:
        LoadEmblemMesh(model);
        break;
    case Mesh::Sphere:
        bench::LoadGridSphere(model);
        break;
    case Mesh::Sphere262144:
        bench::LoadGridSphere(model, 262144);
        break;
    case Mesh::Sphere1048576:
        bench::LoadGridSphere(model, 1048576);
        break;
    case Mesh::Hubble:
        if (!bench::LoadSharedModel(HUBBLE, model))
            return false;
        break;
    }
    bench::PrepareStartMesh(model);
    return true;
}

void RenderFrameThreads(benchmark::State& state, RenderMode mode, Mesh mesh, int threads)
{
    auto model = std::make_unique<ModelStore>();
    if (!LoadMesh(mesh, *model)) {
        state.SkipWithError("model file missing");
        return;
    }
    const auto maps = bench::StartMaps();
    auto buffers = std::make_unique<FrameBuffers>();
    auto renderer = std::make_unique<FrameRenderer>();
    StartFrameRenderer(*renderer, threads);
    ReserveFrameRenderer(*renderer, *model);
    if (const char* e = std::getenv("BANDROWS"))
        renderer->bandRows = std::atoi(e);
    FrameView view;
    view.renderMode = mode;
    view.rotationX = 9;
    std::int32_t angle = 0;
    for (auto _ : state) {
        view.rotationY = angle;
        angle = (angle + 1) & 255;
        RenderFrame(view, *model, *maps, *buffers, *renderer);
        benchmark::DoNotOptimize(buffers->pixels.data());
    }
    state.counters["faces"] = model->faceCount;
    state.counters["threads"] = threads;
    // the team the frames settled on
    state.counters["team"] = renderer->team.current < 0 ? 1 : TeamSizeOf(renderer->team.current, threads);
}

[[maybe_unused]] const bool REGISTERED = [] {
    std::vector<int> counts = {1, 2, 4, 8};
    const int all = UsableCoreCount();
    std::erase_if(counts, [&](int n) { return n > all; });
    if (counts.back() != all)
        counts.push_back(all);
    std::vector<std::pair<Mesh, const char*>> meshes = {{Mesh::Emblem, "Emblem"},
                                                        {Mesh::Sphere, "Sphere65535"}};
#ifdef QUORVEX_MODELS_DIR
    if (std::filesystem::exists(std::filesystem::path(QUORVEX_MODELS_DIR) / HUBBLE))
        meshes.push_back({Mesh::Hubble, "Hubble"});
#endif
    const auto add = [](Mesh mesh, const char* meshName, int m, int threads) {
        const std::string name = std::string("RenderFrameThreads/") + bench::MODE_BENCH_NAMES[m] + meshName +
                                 "/threads:" + std::to_string(threads);
        benchmark::RegisterBenchmark(name.c_str(), RenderFrameThreads, static_cast<RenderMode>(m), mesh,
                                     threads)
            ->UseRealTime()
            ->Unit(benchmark::kMicrosecond);
    };
    for (const auto& [mesh, meshName] : meshes)
        for (int m = 0; m < RENDER_MODE_COUNT; ++m)
            for (int threads : counts)
                add(mesh, meshName, m, threads);
    // How the frame grows with the mesh: the larger spheres in the flat, Gouraud, environment, texture and
    // bump-texture modes, on one thread and on every core.
    for (const auto& [mesh, meshName] :
         {std::pair{Mesh::Sphere262144, "Sphere262144"}, std::pair{Mesh::Sphere1048576, "Sphere1048576"}})
        for (int m : {ModeFlat, ModeGouraud, ModeEnvironment, ModeTexture, ModeBumpTexture})
            for (int threads : {1, all})
                add(mesh, meshName, m, threads);
    return true;
}();

} // namespace
} // namespace quorvex
