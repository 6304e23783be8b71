// Every baked map the frame pipeline reads.
#pragma once

#include "maps/light_map.h"
#include "maps/texture_map.h"

namespace quorvex {

// Large (3.3 MB): create it once, on the heap.
struct MapSet {
    LightMap sphereLightMap;
    LightMap spotLightMap;
    TextureMap texture;
    HeightMap heightMap;
};

} // namespace quorvex
