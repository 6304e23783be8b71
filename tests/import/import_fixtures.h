// Small model files written by the tests and the helper's settings.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "../test_files.h"
#include "import/import_client.h"

namespace quorvex::test {

// The helper built beside the program, with the default limits.
inline ImportSettings RealHelper()
{
    ImportSettings settings;
    settings.helperPath = QUORVEX_IMPORT_BINARY;
    return settings;
}

// A unit square in the z = 0 plane as one OBJ quad: 4 vertices, 2 triangles once triangulated.
inline const char* QUAD_OBJ = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";

// Points and lines only.
inline const char* POINTS_OBJ = "v 0 0 0\nv 1 0 0\nv 1 1 0\np 1\np 2\np 3\n";

// One triangle (0,0,0) (1,0,0) (0,1,0) in a glTF whose scene has node 0 (translated by 10 in x, with
// child node 2 scaled by 2) and node 1 (untransformed), all three showing the same mesh. BUFFER is
// replaced by the buffer's uri.
inline const char* NODES_GLTF = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1]}],
"nodes": [{"mesh": 0, "translation": [10, 0, 0], "children": [2]}, {"mesh": 0}, {"mesh": 0, "scale": [2, 2, 2]}],
"meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
"buffers": [{"byteLength": 36, "uri": "BUFFER"}],
"bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}],
"accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]}]})";
inline const char* TRIANGLE_BUFFER_BASE64 = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";

// The glTF above with its buffer named by uri.
inline std::string NodesGltf(const std::string& uri)
{
    std::string text = NODES_GLTF;
    text.replace(text.find("BUFFER"), 6, uri);
    return text;
}

// The 36 bytes of that buffer, for a file of its own.
inline std::string TriangleBuffer()
{
    std::string bytes;
    for (const float value : {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f})
        for (int i = 0; i < 4; ++i) // little-endian, as glTF stores it
            bytes += static_cast<char>(std::bit_cast<std::uint32_t>(value) >> (8 * i));
    return bytes;
}

} // namespace quorvex::test
