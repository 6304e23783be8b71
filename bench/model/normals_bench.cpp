// The mesh-change sequence (unit scaling and both normals) on 65,535 faces.
#include <benchmark/benchmark.h>

#include "../bench_meshes.h"

namespace quorvex {
namespace {

void MeshChange65535(benchmark::State& state)
{
    auto model = std::make_unique<ModelStore>();
    bench::LoadGridSphere(*model);
    for (auto _ : state) {
        bench::PrepareMesh(*model);
        benchmark::DoNotOptimize(model->vertexNormals.data());
    }
    state.counters["faces"] = model->faceCount;
}

BENCHMARK(MeshChange65535)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvex
