// The chosen model file's bytes, kept for the whole run and parsed again on every return to the loaded model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/model_file.h"

namespace quorvex {

inline constexpr const char* MODEL_READ_ERROR = "Not an 3d object file or read error.";

struct ModelFileBuffer {
    std::string path;
    std::vector<std::uint8_t> bytes;
    ModelFileKind kind = FileKindAsc;
    bool loaded = false; // false: no file was chosen, the loaded-model scene is empty
};

// Reads the whole file and tells its kind from the first word. False when it cannot be opened, sized
// or read completely; the buffer is then left as it was.
bool ReadModelFile(const std::string& path, ModelFileBuffer& file);

} // namespace quorvex
