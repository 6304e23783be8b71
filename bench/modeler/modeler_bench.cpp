// What every modeler drag costs: the panel redraw followed by a builder with its mesh-change sequence.
#include <benchmark/benchmark.h>

#include <memory>

#include "modeler/lathe_bodies.h"
#include "modeler/sweep_tubes.h"

namespace quorvex {
namespace {

// Times the profile panel's redraw alone, then followed by the lathe or the sweep builder. A
// ModelerScene owns the modeler state, panel and model store of one run, and its constructor fills
// in the profile nodes before anything is drawn or built. Each pass reuses the same scene.
struct ModelerScene {
    ModelerState modeler;
    std::unique_ptr<ProfilePanel> panel = std::make_unique<ProfilePanel>();
    std::unique_ptr<ModelStore> model = std::make_unique<ModelStore>();
    // Only BuildLatheBodies is given these two tables; the sweep builder works without them.
    std::int32_t bodyAngles[3][3] = {{17, 200, 0}, {64, 0, 0}, {0, 255, 0}};
    std::int32_t bodyPositions[3][3] = {{0, 0, 0}, {-40, 0, 0}, {0, 0, 120}};

    ModelerScene()
    {
        // The same seed in each scene gives the three benchmarks the same nodes, so the redraw
        // time can be subtracted from the other two.
        RandomGenerator random{1};
        RandomizeProfileNodes(modeler, random);
    }
};

// The texture-coordinate projection of the mesh-change sequence: 0 (planar, the start) or 3 (spherical).
std::uint8_t Projection(const benchmark::State& state)
{
    return static_cast<std::uint8_t>(state.range(0));
}

void RedrawProfilePanelOnly(benchmark::State& state)
{
    ModelerScene scene;
    for (auto _ : state) {
        RedrawProfilePanel(scene.modeler, *scene.panel);
        benchmark::DoNotOptimize(scene.panel->pixels.data());
    }
}

void RedrawThenBuildLatheBodies(benchmark::State& state)
{
    ModelerScene scene;
    for (auto _ : state) {
        RedrawProfilePanel(scene.modeler, *scene.panel);
        benchmark::DoNotOptimize(BuildLatheBodies(scene.modeler, {scene.bodyAngles, scene.bodyPositions},
                                                  Projection(state), *scene.model));
    }
    state.counters["faces"] = scene.model->faceCount;
}

void RedrawThenBuildSweepTubes(benchmark::State& state)
{
    ModelerScene scene;
    for (auto _ : state) {
        RedrawProfilePanel(scene.modeler, *scene.panel);
        BuildSweepTubes(scene.modeler, Projection(state), *scene.model);
        benchmark::DoNotOptimize(scene.model->vertexNormals.data());
    }
    state.counters["faces"] = scene.model->faceCount;
}

// No Arg here: this benchmark does not call Projection, which reads state.range(0) and so needs
// one.
BENCHMARK(RedrawProfilePanelOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(RedrawThenBuildLatheBodies)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(RedrawThenBuildSweepTubes)->Arg(0)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvex
