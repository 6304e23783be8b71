// A thumbnail from the file's bytes to the shrunk image, as --thumbnail makes it (without the PNG
// encoding, which is the window layer's): the viewer's records, the read, the start-up on one thread,
// the pose, one frame, the crop and the shrink. The largest shared models, and the emblem of the icons.
#include <benchmark/benchmark.h>

#include <string>

#include "app/model_file.h"
#include "app/thumbnail.h"
#include "app/viewer.h"

namespace quorvex {
namespace {

// path: a model file, or empty for the emblem padded square, as the icons are made.
void Thumbnail(benchmark::State& state, const std::string& path, int size)
{
    ThumbnailSettings settings;
    settings.size = size;
    settings.square = path.empty();
    ArgbImage image;
    for (auto _ : state) {
        std::unique_ptr<Viewer> viewer = CreateViewer();
        StartSettings start;
        start.scene = path.empty() ? SceneEmblem : SceneLoadedModel;
        start.seed = 1;
        if (!path.empty() && !ReadModelFile(path, ImportSettings{}, viewer->file).ok) {
            state.SkipWithError("cannot read the model");
            return;
        }
        StartUp(*viewer, start);
        std::string error;
        if (!RenderThumbnail(*viewer, settings, image, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(image.pixels.data());
    }
    state.counters["width"] = image.width;
    state.counters["height"] = image.height;
}

BENCHMARK_CAPTURE(Thumbnail, Emblem48, std::string(), 48)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Thumbnail, Emblem256, std::string(), 256)->Unit(benchmark::kMillisecond);

#ifdef QUORVEX_MODELS_DIR
// The shared models, registered only when their folder is there.
#define SHARED_MODEL(name) std::string(QUORVEX_MODELS_DIR "/" name)
BENCHMARK_CAPTURE(Thumbnail, Cube01Asc, SHARED_MODEL("asc/cube01.asc"), 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Thumbnail, Hubble, SHARED_MODEL("3ds/hubble.3ds"), 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Thumbnail, Bunny, SHARED_MODEL("3ds/bunny-res1.3ds"), 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Thumbnail, Heart, SHARED_MODEL("3ds/heart.3ds"), 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Thumbnail, CarBody, SHARED_MODEL("3ds/car-body.3ds"), 256)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Thumbnail, CarBody1024, SHARED_MODEL("3ds/car-body.3ds"), 1024)
    ->Unit(benchmark::kMillisecond);
#undef SHARED_MODEL
#endif

} // namespace
} // namespace quorvex
