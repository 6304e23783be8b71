// The depth-tested lines alone, without the frame around them: one short line per face of the grid
// sphere, beside the full clear they are drawn after.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "../bench_meshes.h"
#include "math/rounding.h"
#include "pipeline/render_frame.h"
#include "raster/depth_line.h"

namespace quorvex {
namespace {

enum class Kind { ClearOnly, Gouraud, Textured };

// Face corner 1 to corner 0 of the unit sphere at scale 300 in the frame's middle, unturned: the lines of
// the line modes' sphere frames, with made-up colours and map coordinates from the normals.
struct SphereLines {
    std::vector<std::pair<GouraudLineEnd, GouraudLineEnd>> gouraud;
    std::vector<std::pair<TexturedLineEnd, TexturedLineEnd>> textured;
};

const SphereLines& Lines()
{
    static const SphereLines lines = [] {
        auto model = std::make_unique<ModelStore>();
        bench::LoadGridSphere(*model);
        bench::PrepareMesh(*model);
        SphereLines l;
        const auto corner = [&](std::uint32_t i, auto make) {
            const Float3& v = model->vertices[i];
            const Float3& n = model->vertexNormals[i];
            const ScreenPoint p{RoundToInt16(450.0 + 300.0 * v.x), RoundToInt16(300.0 + 300.0 * v.y)};
            return make(p, RoundToInt16(300.0 * v.z), RoundToInt16(255.0 * n.x + 255.0),
                        RoundToInt16(255.0 * n.y + 255.0));
        };
        const auto gouraud = [](ScreenPoint p, std::int16_t z, std::int16_t u, std::int16_t v) {
            return MakeGouraudVertex(p, z, static_cast<std::int16_t>(u / 2), static_cast<std::int16_t>(v / 2),
                                     128);
        };
        for (std::size_t f = 0; f < model->faceCount; ++f) {
            const Face& face = model->faces[f];
            l.gouraud.push_back({corner(face.v[1], gouraud), corner(face.v[0], gouraud)});
            l.textured.push_back(
                {corner(face.v[1], MakeTexturedLineEnd), corner(face.v[0], MakeTexturedLineEnd)});
        }
        return l;
    }();
    return lines;
}

void SphereLinesBench(benchmark::State& state, Kind kind)
{
    const SphereLines& lines = Lines();
    const auto maps = bench::BuiltInLightMaps();
    auto buffers = std::make_unique<FrameBuffers>();
    FrameView view;
    view.renderMode = ModeGouraudLine;
    for (auto _ : state) {
        PrepareBuffers(view, *buffers);
        if (kind == Kind::Gouraud)
            for (const auto& [a, b] : lines.gouraud)
                DrawGouraudLine(*buffers, a, b);
        if (kind == Kind::Textured)
            for (const auto& [a, b] : lines.textured)
                DrawTexturedLine(*buffers, a, b, maps->spotLightMap.texels.data());
        benchmark::DoNotOptimize(buffers->pixels.data());
    }
    state.counters["lines"] = static_cast<double>(lines.gouraud.size());
}

BENCHMARK_CAPTURE(SphereLinesBench, ClearOnly, Kind::ClearOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SphereLinesBench, Gouraud, Kind::Gouraud)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SphereLinesBench, Textured, Kind::Textured)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace quorvex
