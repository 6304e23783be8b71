// The two model file formats: telling them apart, what a reader reports, and reading either.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "model/model_store.h"

namespace quorvex {

enum ModelFileKind : std::uint8_t {
    FileKind3ds = 0,
    FileKindAsc = 1,
    FileKindImported = 2, // another format, read by the import helper: never parsed from bytes here
};

// FileKind3ds when the first little-endian 16-bit word is 0x4D4D (the 3DS main chunk id), FileKindAsc
// for every other file. A file of fewer than two bytes has no first word and is FileKindAsc: the ASC
// reader finds no counts in it and yields an empty mesh with a Damaged status.
ModelFileKind ModelFileKindOf(std::span<const std::uint8_t> bytes);

enum class ModelReadStatus : std::uint8_t {
    Complete,        // every record was read
    Damaged,         // malformed bytes ended the read or lost records; the mesh read so far is kept
    LimitReached,    // the next object would pass the limit of vertices or faces; the whole objects before it
                     // are kept
    FirstObjectOnly, // an ASC file of several objects: the first was read whole, the others are left out
};

// What a reader says besides the mesh. The library prints nothing: the caller shows message (one line,
// without the file name, empty when Complete) on stderr.
struct ModelReadResult {
    ModelReadStatus status = ModelReadStatus::Complete;
    std::uint32_t droppedFaces = 0; // faces left out because an index was at or past their object's vertices
    std::uint32_t nonFiniteCoordinates = 0; // NaN or infinite coordinates, read as 0 (Damaged)
    std::string message;
};

// Replaces the mesh of model (vertexCount, faceCount, vertices, faces) with the mesh in bytes, read by
// the reader of kind (FileKind3ds or FileKindAsc; an imported file's mesh comes from its import, not
// from bytes). Every stored face index is below vertexCount.
ModelReadResult ReadModel(ModelFileKind kind, std::span<const std::uint8_t> bytes, ModelStore& model);

} // namespace quorvex
