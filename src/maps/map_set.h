// Every baked map the frame pipeline reads.
#pragma once

#include "maps/light_map.h"

namespace quorvex {

// Large (2 MB): create it once, on the heap.
struct MapSet {
    LightMap sphereLightMap;
    LightMap spotLightMap;
};

} // namespace quorvex
