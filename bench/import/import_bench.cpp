// Reading and preparing 100,000 faces: OBJ, binary PLY and binary STL through the import helper, beside
// the same files imported in this process (the difference is what the helper adds: its start, the
// record through the pipe, the checks) and the same mesh as ASC text through our own reader. Each read
// ends with the mesh prepared as the viewer prepares it (unit scaling, normals, texture coordinates).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/model_file.h"
#include "import/assimp_import.h"
#include "maps/mesh_change.h"
#include "model/write_asc.h"

namespace quorvex {
namespace {

// 250 x 200 quads of two triangles: 100,000 faces on 251 x 201 vertices, a little relief in z.
constexpr std::uint32_t COLUMNS = 250, ROWS = 200;

Float3 GridPoint(std::uint32_t x, std::uint32_t y)
{
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>((x * 37 + y * 11) % 13) * 0.25f};
}

std::uint32_t GridIndex(std::uint32_t x, std::uint32_t y)
{
    return y * (COLUMNS + 1) + x;
}

template <class Visit> void ForEachTriangle(Visit visit)
{
    for (std::uint32_t y = 0; y < ROWS; ++y)
        for (std::uint32_t x = 0; x < COLUMNS; ++x) {
            visit(GridIndex(x, y), GridIndex(x + 1, y), GridIndex(x, y + 1));
            visit(GridIndex(x + 1, y), GridIndex(x + 1, y + 1), GridIndex(x, y + 1));
        }
}

void Put32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (8 * i));
}

void PutPoint(std::string& out, const Float3& p)
{
    for (const float c : {p.x, p.y, p.z})
        Put32(out, std::bit_cast<std::uint32_t>(c));
}

std::string ObjText()
{
    std::string text;
    char line[96];
    for (std::uint32_t y = 0; y <= ROWS; ++y)
        for (std::uint32_t x = 0; x <= COLUMNS; ++x) {
            const Float3 p = GridPoint(x, y);
            std::snprintf(line, sizeof line, "v %g %g %g\n", p.x, p.y, p.z);
            text += line;
        }
    ForEachTriangle([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        std::snprintf(line, sizeof line, "f %u %u %u\n", a + 1, b + 1, c + 1);
        text += line;
    });
    return text;
}

std::string PlyBytes()
{
    std::string bytes =
        "ply\nformat binary_little_endian 1.0\nelement vertex " + std::to_string((COLUMNS + 1) * (ROWS + 1)) +
        "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
        std::to_string(2 * COLUMNS * ROWS) + "\nproperty list uchar int vertex_indices\nend_header\n";
    for (std::uint32_t y = 0; y <= ROWS; ++y)
        for (std::uint32_t x = 0; x <= COLUMNS; ++x)
            PutPoint(bytes, GridPoint(x, y));
    ForEachTriangle([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        bytes += static_cast<char>(3);
        for (const std::uint32_t i : {a, b, c})
            Put32(bytes, i);
    });
    return bytes;
}

// Every facet with its own three corners, as STL has it; the normals are left 0, which readers accept.
std::string StlBytes()
{
    std::string bytes(80, ' ');
    Put32(bytes, 2 * COLUMNS * ROWS);
    ForEachTriangle([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        PutPoint(bytes, {0, 0, 0});
        for (const std::uint32_t i : {a, b, c})
            PutPoint(bytes, GridPoint(i % (COLUMNS + 1), i / (COLUMNS + 1)));
        bytes += std::string(2, '\0');
    });
    return bytes;
}

// The grid as the ASC writer writes a mesh (its transformed vertices are the ones written).
std::string AscText()
{
    auto model = std::make_unique<ModelStore>();
    ResizeModel(*model, (COLUMNS + 1) * (ROWS + 1), 2 * COLUMNS * ROWS);
    for (std::uint32_t y = 0; y <= ROWS; ++y)
        for (std::uint32_t x = 0; x <= COLUMNS; ++x)
            model->transformedVertices[GridIndex(x, y)] = GridPoint(x, y);
    std::uint32_t f = 0;
    ForEachTriangle([&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        model->faces[f++] = {{a, b, c}};
    });
    return BuildAscText(*model);
}

// The four files, written once into a folder of this process's own and removed at the end.
struct GridFiles {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quorvex_bench_import_" + std::to_string(::getpid()));
    GridFiles()
    {
        std::filesystem::create_directories(folder);
        for (const auto& [name, bytes] : {std::pair{"grid.obj", ObjText()},
                                          {"grid.ply", PlyBytes()},
                                          {"grid.stl", StlBytes()},
                                          {"grid.asc", AscText()}})
            std::ofstream(folder / name, std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    ~GridFiles()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string Path(const char* name) const { return (folder / name).string(); }
};

const GridFiles& Files()
{
    static const GridFiles files;
    return files;
}

void Count(benchmark::State& state, const ModelStore& model)
{
    state.counters["vertices"] = model.vertexCount;
    state.counters["faces"] = model.faceCount;
    if (model.faceCount != 2 * COLUMNS * ROWS)
        state.SkipWithError("the mesh did not come back whole");
}

// As the viewer reads a file: the whole file, the helper (for every format but our own two), the mesh
// into the store, the mesh-change sequence.
void ReadAsTheViewerDoes(benchmark::State& state, const char* name)
{
    const std::string path = Files().Path(name);
    ImportSettings settings;
    settings.helperPath = QUORVEX_IMPORT_BINARY;
    auto model = std::make_unique<ModelStore>();
    for (auto _ : state) {
        ModelFileBuffer file;
        std::string note;
        if (const FileReadResult read = ReadModelWithMesh(path, settings, file, *model, note); !read.ok) {
            state.SkipWithError(read.reason.c_str());
            return;
        }
        RunMeshChangeSequence(*model, 0);
        benchmark::DoNotOptimize(model->texCoords.data());
    }
    Count(state, *model);
}

// The same import in this process, which the viewer never does: the library's read and the merge,
// then the store and the mesh-change sequence.
void ImportInThisProcess(benchmark::State& state, const char* name)
{
    const std::string path = Files().Path(name);
    auto model = std::make_unique<ModelStore>();
    for (auto _ : state) {
        const ImportRecord record = ImportWithAssimp(path, false);
        FillModelStore(record.mesh, *model);
        RunMeshChangeSequence(*model, 0);
        benchmark::DoNotOptimize(model->texCoords.data());
    }
    Count(state, *model);
}

void BM_ReadThroughHelper(benchmark::State& state, const char* name)
{
    ReadAsTheViewerDoes(state, name);
}
BENCHMARK_CAPTURE(BM_ReadThroughHelper, obj, "grid.obj")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadThroughHelper, ply, "grid.ply")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ReadThroughHelper, stl, "grid.stl")->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportInProcess(benchmark::State& state, const char* name)
{
    ImportInThisProcess(state, name);
}
BENCHMARK_CAPTURE(BM_ImportInProcess, obj, "grid.obj")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportInProcess, ply, "grid.ply")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImportInProcess, stl, "grid.stl")->Unit(benchmark::kMillisecond)->UseRealTime();

// The helper started and ended with the smallest answer it gives: what every import pays before reading.
void BM_HelperStart(benchmark::State& state)
{
    ImportSettings settings;
    settings.helperPath = QUORVEX_IMPORT_BINARY;
    for (auto _ : state) {
        const ImportResult result = ListImportExtensions(settings);
        if (!result.ok) {
            state.SkipWithError(result.reason.c_str());
            return;
        }
        benchmark::DoNotOptimize(result.record.text.data());
    }
}
BENCHMARK(BM_HelperStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadAscOwnReader(benchmark::State& state)
{
    ReadAsTheViewerDoes(state, "grid.asc");
}
BENCHMARK(BM_ReadAscOwnReader)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace quorvex
