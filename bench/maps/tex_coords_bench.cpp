// The texture-coordinate projections over 65,535 vertices: the grid sphere's, repeated.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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
    // A growth keeps no entry, so the sphere's vertices are set aside first.
    const std::vector<Float3> sphere(model->vertices.begin(), model->vertices.begin() + model->vertexCount);
    ResizeModel(*model, 65535, model->faceCount);
    for (std::size_t i = 0; i < model->vertexCount; ++i)
        model->vertices[i] = sphere[i % sphere.size()];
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
