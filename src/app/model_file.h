// The chosen model file's bytes, kept for the whole run and parsed again on every return to the loaded model.
#pragma once

#include <cstdint>
#include <string>

#include "app/whole_file.h"
#include "model/model_file.h"

namespace quorvex {

inline constexpr const char* MODEL_READ_ERROR = "Not an 3d object file or read error.";

// The size field of the described buffer is 32 bits wide.
inline constexpr std::uint64_t MAX_MODEL_FILE_BYTES = 0xFFFFFFFFu;

struct ModelFileBuffer {
    std::string path;
    FileBytes bytes;
    ModelFileKind kind = FileKindAsc;
    bool loaded = false; // false: no file was chosen, the loaded-model scene is empty
};

// Keeps bytes as the model file named name, its kind told from the first word.
void KeepModelFile(const std::string& name, FileBytes bytes, ModelFileBuffer& file);

// Reads the whole file (ReadWholeFile, up to MAX_MODEL_FILE_BYTES) and tells its kind from the first
// word. On failure the buffer is left as it was and reason says why.
FileReadResult ReadModelFile(const std::string& path, ModelFileBuffer& file);

// Why a read that gave these counts (and the reader's message) is no model to show, or empty when it is
// one. A mesh without a face draws nothing in any mode, so vertices alone hold no mesh either. For every
// reader of model files, so that they all refuse the same files.
std::string MeshlessReason(std::uint32_t vertexCount, std::uint32_t faceCount,
                           const std::string& readerMessage);

// Parses the file's bytes into model with the reader of its kind. Not ok (with MeshlessReason, and model
// left with no vertex and no face) when they hold no mesh; otherwise note is the reader's message: what a
// damaged file lost (empty when it read cleanly).
FileReadResult ReadModelMesh(const ModelFileBuffer& file, ModelStore& model, std::string& note);

} // namespace quorvex
