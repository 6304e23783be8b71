// Small model files written by the tests, a folder of their own for each test, and the helper's settings.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "import/import_client.h"

namespace quorvex::test {

// A fresh folder named for the test and the process (other builds run the same tests at the same
// time), removed with everything in it at the end.
struct TempFolder {
    std::filesystem::path path;
    TempFolder()
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        path =
            std::filesystem::temp_directory_path() / (std::string("quorvex-") + info->test_suite_name() +
                                                      "-" + info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // Writes the file (folders on the way made) and returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path file = path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    // A shell script standing in for the helper.
    std::string Script(const std::string& name, const std::string& body) const
    {
        const std::string file = Write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod(file.c_str(), 0755);
        return file;
    }
};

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
