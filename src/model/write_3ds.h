// Writer of the 3DS export: the smallest file the reader accepts, holding the mesh as shown.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "model/model_store.h"
#include "model/replace_file.h"

namespace quorvex {

// The file image: main, editor, one object with an empty name, one triangle mesh with its vertex list
// (transformedVertices, bit for bit) and face list (the stored faces, flags 0); 41 + 12 V + 8 F bytes,
// little-endian whatever the host. A 3DS list holds at most 65,535 records, so a larger mesh is split
// into consecutive objects of at most 65,535 vertices and faces each: the faces in stored order, each
// object listing the vertices its faces name (a vertex shared across a split in both), so that the file
// reads back as the same faces with the same corners.
std::vector<std::uint8_t> Build3dsImage(const ModelStore& model);

// Writes Build3dsImage(model) to target (the program passes "object.3ds"), replacing an earlier file
// only once the new one is complete.
ModelWriteResult Write3dsModel(const ModelStore& model, const std::filesystem::path& target);

} // namespace quorvex
