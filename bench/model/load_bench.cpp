// A model loaded as the viewer loads one: the file read whole, parsed, then the mesh-change sequence (unit
// scaling, face and vertex normals, texture coordinates); a generated 1,048,576-face sphere as ASC text,
// also opened in a running viewer, and heart.3ds of the shared folder when it is there.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "../bench_meshes.h"
#include "app/model_file.h"
#include "app/viewer.h"
#include "maps/mesh_change.h"
#include "model/write_asc.h"
#include "pipeline/render_frame.h"

namespace quorvex {
namespace {

void LoadFile(benchmark::State& state, const std::filesystem::path& path)
{
    auto model = std::make_unique<ModelStore>();
    for (auto _ : state) {
        ModelFileBuffer file;
        if (!ReadModelFile(path.string(), ImportSettings{}, file).ok) {
            state.SkipWithError("the file cannot be read");
            return;
        }
        ReadModel(file.kind, file.bytes.Span(), *model);
        RunMeshChangeSequence(*model, 0);
        benchmark::DoNotOptimize(model->texCoords.data());
    }
    state.counters["vertices"] = model->vertexCount;
    state.counters["faces"] = model->faceCount;
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    // What the mesh takes: the store's arrays, and the frame's scratch beside them.
    const auto bytes = [](const auto& array) { return array.capacity() * sizeof(array[0]); };
    const std::size_t store = bytes(model->vertices) + bytes(model->faces) + bytes(model->faceNormals) +
                              bytes(model->vertexNormals) + bytes(model->transformedVertices) +
                              bytes(model->transformedNormals) + bytes(model->texCoords);
    FrameRenderer renderer;
    ReserveFrameRenderer(renderer, *model);
    const CornerScratch& scratch = renderer.scratch;
    const std::size_t frame = bytes(scratch.points) + bytes(scratch.groupRows) + bytes(scratch.faceColours) +
                              bytes(scratch.cornerColours) + scratch.recordCapacity * MAX_CORNER_RECORD;
    state.counters["storeBytesPerFace"] = static_cast<double>(store) / model->faceCount;
    state.counters["frameBytesPerFace"] = static_cast<double>(frame) / model->faceCount;
}

// The sphere exported as the program exports a mesh, at the start scale and turn: the screen coordinates
// as text, six fraction digits and all. Written to a temporary file, removed with the record.
struct SphereAscFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("quorvex_bench_" + std::to_string(::getpid()) + "_sphere.asc");
    SphereAscFile()
    {
        auto model = std::make_unique<ModelStore>();
        bench::LoadGridSphere(*model, 1048576);
        for (std::size_t i = 0; i < model->vertexCount; ++i) {
            const Float3& v = model->vertices[i];
            model->transformedVertices[i] = {v.x * 300.0f + 450.0f, v.y * 300.0f + 300.0f,
                                             v.z * 300.0f + 1000.0f};
        }
        const std::string text = BuildAscText(*model);
        std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    ~SphereAscFile() { std::filesystem::remove(path); }
};

void BM_LoadAscSphere1048576(benchmark::State& state)
{
    const SphereAscFile file;
    LoadFile(state, file.path);
}
BENCHMARK(BM_LoadAscSphere1048576)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file opened as a drop or O opens it in a running viewer (shown before: the emblem): the read
// that decides whether it holds a mesh, and what showing it takes. About the load above when the mesh
// is parsed once.
void BM_OpenAscSphere1048576(benchmark::State& state)
{
    const SphereAscFile file;
    std::unique_ptr<Viewer> viewer = CreateViewer();
    StartSettings settings;
    settings.scene = SceneEmblem;
    settings.seed = 1;
    StartUp(*viewer, settings);
    for (auto _ : state) {
        if (!OpenModelFile(*viewer, file.path.string()).ok) {
            state.SkipWithError("the file cannot be opened");
            return;
        }
        benchmark::DoNotOptimize(viewer->model.texCoords.data());
    }
}
BENCHMARK(BM_OpenAscSphere1048576)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef QUORVEX_MODELS_DIR
void BM_LoadHeart3ds(benchmark::State& state)
{
    LoadFile(state, std::filesystem::path(QUORVEX_MODELS_DIR) / "3ds/heart.3ds");
}
BENCHMARK(BM_LoadHeart3ds)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace
} // namespace quorvex
