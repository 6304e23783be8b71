// Meshes and maps shared by the benchmarks.
#pragma once

#include <cmath>
#include <memory>
#include <string>

#include "app/model_file.h"
#include "maps/height_map.h"
#include "maps/lights.h"
#include "maps/map_set.h"
#include "maps/tex_coords.h"
#include "maps/textures.h"
#include "model/built_in_meshes.h"
#include "model/normals.h"
#include "pipeline/render_mode.h"

namespace quorvex::bench {

inline constexpr int SPHERE_FACES = 65535;

// The render modes in benchmark names, by mode number: the enumerators without their prefix.
inline constexpr const char* MODE_BENCH_NAMES[RENDER_MODE_COUNT] = {
    "Nodes",          "Flat",          "Gouraud",     "Environment", "Bump",           "Texture",
    "GouraudTexture", "DoubleTexture", "BumpTexture", "GouraudLine", "FlatFloatDepth", "EnvironmentLine",
    "TexturedLine",   "SimpleLine"};

// A model file of the shared folder (relative to it, e.g. "3ds/hubble.3ds"), read into model as the viewer
// reads it; false when the folder is not there or the file cannot be read.
inline bool LoadSharedModel(const std::string& relative, ModelStore& model)
{
#ifdef QUORVEX_MODELS_DIR
    ModelFileBuffer file;
    if (!ReadModelFile(std::string(QUORVEX_MODELS_DIR) + "/" + relative, ImportSettings{}, file).ok)
        return false;
    ReadModel(file.kind, file.bytes.Span(), model);
    return true;
#else
    (void)relative;
    (void)model;
    return false;
#endif
}

// A latitude-longitude sphere of latitudes x longitudes quads, two triangles each, and `repeats` copies of
// the first triangle after them. Raw vertices, not yet scaled or given normals.
inline void LoadGridSphere(ModelStore& model, int latitudes, int longitudes, int repeats)
{
    ResizeModel(model, static_cast<std::uint32_t>((latitudes + 1) * longitudes),
                static_cast<std::uint32_t>(2 * latitudes * longitudes + repeats));
    for (int i = 0; i <= latitudes; ++i) {
        const double theta = M_PI * i / latitudes;
        for (int j = 0; j < longitudes; ++j) {
            const double phi = 2.0 * M_PI * j / longitudes;
            model.vertices[i * longitudes + j] = {static_cast<float>(std::sin(theta) * std::cos(phi)),
                                                  static_cast<float>(std::cos(theta)),
                                                  static_cast<float>(std::sin(theta) * std::sin(phi))};
        }
    }
    std::size_t f = 0;
    for (int i = 0; i < latitudes; ++i) {
        for (int j = 0; j < longitudes; ++j) {
            const auto at = [&](int row, int column) {
                return static_cast<std::uint32_t>(row * longitudes + column % longitudes);
            };
            model.faces[f++] = {{at(i, j), at(i + 1, j), at(i + 1, j + 1)}};
            model.faces[f++] = {{at(i, j), at(i + 1, j + 1), at(i, j + 1)}};
        }
    }
    for (int r = 0; r < repeats; ++r)
        model.faces[f++] = model.faces[0];
}

// 151 x 217 quads (65,534 triangles) and one repeated triangle: 65,535 faces, all small at scale 300.
inline void LoadGridSphere(ModelStore& model)
{
    LoadGridSphere(model, 151, 217, 1);
}

// The larger spheres of the frame benchmarks: 256 x 512 quads (262,144 faces) and 512 x 1024 quads
// (1,048,576 faces), the faces shrinking with their count.
inline void LoadGridSphere(ModelStore& model, std::uint32_t faces)
{
    if (faces == 262144)
        LoadGridSphere(model, 256, 512, 0);
    else if (faces == 1048576)
        LoadGridSphere(model, 512, 1024, 0);
    else
        LoadGridSphere(model);
}

// The mesh-change sequence without the texture coordinates.
inline void PrepareMesh(ModelStore& model)
{
    NormalizeToUnit(model.vertices.data(), model.vertexCount);
    ComputeFaceNormals(model);
    ComputeVertexNormals(model);
}

// The whole mesh-change sequence, with the texture coordinates of the planar projection as at start-up.
inline void PrepareStartMesh(ModelStore& model)
{
    PrepareMesh(model);
    GenerateTexCoords(model, 0);
}

inline std::unique_ptr<MapSet> BuiltInLightMaps()
{
    auto maps = std::make_unique<MapSet>();
    LightSet lights;
    NormalizeLightDirections(lights);
    BuildSphereLightMap(lights, maps->sphereLightMap);
    BuildSpotLightMap(lights, maps->spotLightMap);
    return maps;
}

// The light maps, the stripe texture and the noise height map, as the program starts with them.
inline std::unique_ptr<MapSet> StartMaps()
{
    auto maps = BuiltInLightMaps();
    BuildStripeTexture(maps->texture);
    RandomGenerator random;
    BuildHeightMap(maps->heightMap, HEIGHT_FROM_NOISE, maps->texture, random);
    return maps;
}

} // namespace quorvex::bench
