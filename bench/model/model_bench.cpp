// Reading, preparing and exporting meshes of the largest size the store holds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "math/geometry.h"
#include "model/model_file.h"
#include "model/read_3ds.h"
#include "model/read_asc.h"
#include "model/write_3ds.h"
#include "model/write_asc.h"

namespace quorvex {
namespace {

// 65,535 vertices and faces with screen-like coordinates, as an export of a full 3DS object would hold.
constexpr std::uint32_t FULL = 65535;
// Built on the first call and then shared by the benchmarks that read, normalize and export. The
// fixed seed gives every run the same mesh.
const ModelStore& FullMesh()
{
    static const std::unique_ptr<ModelStore> model = [] {
        auto m = std::make_unique<ModelStore>();
        ResizeModel(*m, FULL, FULL);
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> x(0.0f, 900.0f), y(0.0f, 600.0f), z(700.0f, 1300.0f);
        for (std::size_t i = 0; i < FULL; ++i) {
            // The braces fix the order of the three draws, x then y then z, so the sequence from
            // the one generator is well defined.
            m->transformedVertices[i] = {x(rng), y(rng), z(rng)};
            // BuildAscText writes the transformed vertices, while BM_NormalizeToUnitFull copies
            // the raw ones, so both arrays hold the same points.
            m->vertices[i] = m->transformedVertices[i];
        }
        // Both bounds are inclusive: indices run from 0 to 65,534, and FULL itself would point
        // past the last vertex.
        std::uniform_int_distribution<std::uint32_t> index(0, FULL - 1);
        for (std::size_t j = 0; j < FULL; ++j)
            for (std::uint32_t& v : m->faces[j].v)
                v = index(rng);
        return m;
    }();
    return *model;
}

// The bytes of a model file made in memory from FullMesh; a kind other than FileKind3ds gives ASC
// text.
std::vector<std::uint8_t> Generated(ModelFileKind kind)
{
    if (kind == FileKind3ds)
        return Build3dsImage(FullMesh());
    const std::string text = BuildAscText(FullMesh());
    return {text.begin(), text.end()};
}

// One store reused by the reading benchmarks, so it still holds the previous mesh until ReadModel
// fills it again.
ModelStore& Store()
{
    static const std::unique_ptr<ModelStore> store = std::make_unique<ModelStore>();
    return *store;
}

// Times the parsing of bytes already in memory, so no disk access is counted; with prepare, the
// unit scaling is timed as well.
void ReadBytes(benchmark::State& state, ModelFileKind kind, const std::vector<std::uint8_t>& bytes,
               bool prepare)
{
    ModelStore& model = Store();
    for (auto _ : state) {
        ReadModel(kind, bytes, model);
        // Scales in place; the next pass parses the bytes again, so it starts from the file's
        // coordinates and not from scaled ones.
        if (prepare)
            NormalizeToUnit(model.vertices.data(), model.vertexCount);
        benchmark::DoNotOptimize(model.vertices[0]);
    }
    state.counters["vertices"] = model.vertexCount;
    state.counters["faces"] = model.faceCount;
    // The total over all passes, from which the library reports bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Read3dsGenerated(benchmark::State& state)
{
    // The argument is built before ReadBytes enters its timed loop, and the temporary lives until
    // the call returns.
    ReadBytes(state, FileKind3ds, Generated(FileKind3ds), false);
}
void BM_ReadAscGenerated(benchmark::State& state)
{
    ReadBytes(state, FileKindAsc, Generated(FileKindAsc), false);
}
void BM_Read3dsGeneratedAndNormalize(benchmark::State& state)
{
    ReadBytes(state, FileKind3ds, Generated(FileKind3ds), true);
}
void BM_ReadAscGeneratedAndNormalize(benchmark::State& state)
{
    ReadBytes(state, FileKindAsc, Generated(FileKindAsc), true);
}
BENCHMARK(BM_Read3dsGenerated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAscGenerated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read3dsGeneratedAndNormalize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAscGeneratedAndNormalize)->Unit(benchmark::kMillisecond);

void BM_NormalizeToUnitFull(benchmark::State& state)
{
    std::vector<Float3> points(FullMesh().vertices.begin(), FullMesh().vertices.end());
    for (auto _ : state) {
        state.PauseTiming();
        // NormalizeToUnit changes the points in place, so each pass restores them first; otherwise
        // the second would scale a mesh already at unit size. The copy runs with the timer paused.
        std::copy(FullMesh().vertices.begin(), FullMesh().vertices.end(), points.begin());
        state.ResumeTiming();
        benchmark::DoNotOptimize(NormalizeToUnit(points.data(), points.size()));
    }
}
BENCHMARK(BM_NormalizeToUnitFull)->Unit(benchmark::kMillisecond);

void BM_BuildAscTextFull(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(BuildAscText(FullMesh()));
}
void BM_Build3dsImageFull(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Build3dsImage(FullMesh()));
}
BENCHMARK(BM_BuildAscTextFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Build3dsImageFull)->Unit(benchmark::kMillisecond);

// The whole export to a file, flushed to disk and renamed: what F8 costs.
void WriteToFile(benchmark::State& state,
                 ModelWriteResult (*write)(const ModelStore&, const std::filesystem::path&), const char* name)
{
    // The process id keeps two runs at the same time from writing to one file.
    const std::filesystem::path target =
        std::filesystem::temp_directory_path() / ("quorvex_bench_" + std::to_string(::getpid()) + "_" + name);
    for (auto _ : state)
        if (!write(FullMesh(), target).ok)
            state.SkipWithError("write failed");
    // Removed only after the timed loop, so later passes replace the file left by the one before.
    std::filesystem::remove(target);
}
void BM_WriteAscModelFull(benchmark::State& state)
{
    WriteToFile(state, WriteAscModel, "object.asc");
}
void BM_Write3dsModelFull(benchmark::State& state)
{
    WriteToFile(state, Write3dsModel, "object.3ds");
}
BENCHMARK(BM_WriteAscModelFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write3dsModelFull)->Unit(benchmark::kMillisecond);

#ifdef QUORVEX_MODELS_DIR
// The largest shared file of each format, read and then prepared, registered only when present.
const bool REGISTERED_REAL_FILES = [] {
    // Runs during static initialization, because the benchmark names depend on which files the
    // folders hold.
    for (const ModelFileKind kind : {FileKind3ds, FileKindAsc}) {
        const std::filesystem::path folder =
            std::filesystem::path(QUORVEX_MODELS_DIR) / (kind == FileKind3ds ? "3ds" : "asc");
        // Iterating over a missing folder would throw, and an exception here would end the program
        // before main.
        if (!std::filesystem::is_directory(folder))
            continue;
        std::filesystem::path largest;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (largest.empty() || entry.file_size() > std::filesystem::file_size(largest))
                largest = entry.path();
        if (largest.empty())
            continue;
        for (const bool prepare : {false, true}) {
            const std::string name =
                std::string(kind == FileKind3ds ? "BM_Read3dsFile/" : "BM_ReadAscFile/") +
                largest.filename().string() + (prepare ? "/AndNormalize" : "");
            // Captured by value, since the benchmark runs after these loop variables are gone.
            benchmark::RegisterBenchmark(name.c_str(), [largest, kind, prepare](benchmark::State& state) {
                // Read before the timed loop, and only if this benchmark is run.
                std::ifstream in(largest, std::ios::binary);
                const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
                ReadBytes(state, kind, bytes, prepare);
            })->Unit(benchmark::kMillisecond);
        }
    }
    // The value carries nothing; the constant exists so that its initializer runs.
    return true;
}();
#endif

} // namespace
} // namespace quorvex
