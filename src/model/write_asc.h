// Writer of the ASC export: the mesh as shown (transformed vertices, stored faces) as CR LF text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "model/model_store.h"
#include "model/replace_file.h"

namespace quorvex {

// Appends value in unsigned decimal: no sign, no padding, "0" for zero.
void AppendUnsigned(std::string& out, std::uint32_t value);

// Appends |x| as its integer part, a '.', and one to six fraction digits of the exact binary value,
// truncated, stopping at the first digit after which nothing is left ("450.0", "0.100000"). When the
// sign bit is set (-0.0 included) the last character of out becomes the '-', so out must not be empty.
// Infinities and NaN, which no frame produces, are written as 0.0 with their sign so that the text
// still reads back.
void AppendReal(std::string& out, float x);

// The whole export text of model: vertexCount vertices from transformedVertices, faceCount faces.
std::string BuildAscText(const ModelStore& model);

// Writes BuildAscText(model) to target (the program passes "object.asc"), replacing an earlier file
// only once the new one is complete.
ModelWriteResult WriteAscModel(const ModelStore& model, const std::filesystem::path& target);

} // namespace quorvex
