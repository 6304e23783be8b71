// The texture-coordinate projections over 65,535 vertices: the grid sphere's, repeated.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_meshes.h"
#include "maps/tex_coords.h"

namespace quorvex {
namespace {

void TexCoordsBench(benchmark::State& state)
{
    auto model = std::make_unique<ModelStore>();
    bench::LoadGridSphere(*model);
    bench::PrepareMesh(*model);
    // The sphere has 32,984 vertices; the projections read nothing but positions, so repeats serve.
    const std::uint32_t sphere = model->vertexCount;
    ResizeModel(*model, 65535, model->faceCount);
    for (std::size_t i = sphere; i < model->vertexCount; ++i)
        model->vertices[i] = model->vertices[i % sphere];
    const auto projection = static_cast<std::uint8_t>(state.range(0));
    for (auto _ : state) {
        GenerateTexCoords(*model, projection);
        benchmark::DoNotOptimize(model->texCoords.data());
    }
    state.SetItemsProcessed(state.iterations() * model->vertexCount);
}

BENCHMARK(TexCoordsBench)
    ->Name("GenerateTexCoords")
    ->ArgName("projection")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quorvex
