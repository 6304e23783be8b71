// The texture-coordinate projections over 65,535 vertices: the grid sphere's, repeated to the store's limit.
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
    for (std::size_t i = model->vertexCount; i < MAX_VERTICES; ++i)
        model->vertices[i] = model->vertices[i % model->vertexCount];
    model->vertexCount = MAX_VERTICES;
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
