// Reader of ASC text files: a keyword scanner over the first object's counts, vertices and faces.
#pragma once

#include <cstdint>
#include <span>

#include "model/model_file.h"
#include "model/model_store.h"

namespace quorvex {

// Replaces the mesh of model by the first object of bytes. Only bytes inside the span are read; no
// locale is involved. Reals keep at most seven fraction digits (truncated) and are rounded once to the
// nearest float.
// - A keyword or number missing before the end stops the read with the whole records read so far
//   (Damaged); the counts are those of the records read.
// - A header count above limit leaves the mesh empty (LimitReached): the one object does not fit.
// - A face with an index at or past vertexCount is dropped (counted in droppedFaces).
// - A count or index too large for 32 bits reads as too large, never wrapped.
// - A count past what the bytes after it could hold is cut to that before the store is sized, so no
//   count reserves more memory than the file could fill.
ModelReadResult ReadAscModel(std::span<const std::uint8_t> bytes, ModelStore& model,
                             std::uint32_t limit = MAX_VERTICES);

} // namespace quorvex
