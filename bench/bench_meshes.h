// Meshes the benchmarks draw: the built-in emblem and a generated sphere of 65,535 small faces.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "math/geometry.h"
#include "model/built_in_meshes.h"
#include "model/model_store.h"

namespace quorvex::bench {

inline std::unique_ptr<ModelStore> EmblemModel()
{
    auto model = std::make_unique<ModelStore>();
    LoadEmblemMesh(*model);
    NormalizeToUnit(model->vertices.data(), model->vertexCount);
    return model;
}

// A latitude-longitude sphere of 128 x 256 quads, two faces each, less one face: 65,535 faces over
// 33,153 vertices, every face a few pixels large at the start zoom.
inline std::unique_ptr<ModelStore> SphereModel()
{
    constexpr int ROWS = 128, COLUMNS = 256;
    auto model = std::make_unique<ModelStore>();
    for (int r = 0; r <= ROWS; ++r)
        for (int c = 0; c <= COLUMNS; ++c) {
            const double lat = 3.14159265358979 * r / ROWS, lon = 6.28318530717959 * c / COLUMNS;
            model->vertices[model->vertexCount++] = {static_cast<float>(std::sin(lat) * std::cos(lon)),
                                                     static_cast<float>(std::cos(lat)),
                                                     static_cast<float>(std::sin(lat) * std::sin(lon))};
        }
    const auto at = [](int r, int c) { return static_cast<std::uint16_t>(r * (COLUMNS + 1) + c); };
    for (int r = 0; r < ROWS; ++r)
        for (int c = 0; c < COLUMNS; ++c) {
            if (model->faceCount < MAX_FACES)
                model->faces[model->faceCount++] = {{at(r, c), at(r + 1, c), at(r, c + 1)}};
            if (model->faceCount < MAX_FACES)
                model->faces[model->faceCount++] = {{at(r + 1, c), at(r + 1, c + 1), at(r, c + 1)}};
        }
    NormalizeToUnit(model->vertices.data(), model->vertexCount);
    return model;
}

} // namespace quorvex::bench
