// Reader of binary 3DS files: the triangle meshes of all named objects, merged in file order.
#pragma once

#include <cstdint>
#include <span>

#include "model/model_file.h"
#include "model/model_store.h"

namespace quorvex {

inline constexpr std::uint16_t CHUNK_MAIN = 0x4D4D;
inline constexpr std::uint16_t CHUNK_EDITOR = 0x3D3D;
inline constexpr std::uint16_t CHUNK_OBJECT = 0x4000;
inline constexpr std::uint16_t CHUNK_TRIMESH = 0x4100;
inline constexpr std::uint16_t CHUNK_VERTICES = 0x4110;
inline constexpr std::uint16_t CHUNK_FACES = 0x4120;

// Replaces the mesh of model by the merged meshes of bytes. Vertices are copied bit for bit; face
// indices are offset by the vertices of earlier objects. Only bytes inside the span are read.
// - An object without a triangle mesh (camera, light) is skipped by its length.
// - A mesh's face list may come before or after its vertex list.
// - A chunk whose length runs past its parent's end (a truncated file: past the file's end) is read up
//   to that end: every whole record before the damage is kept (Damaged; the message says how many
//   bytes were missing and how many objects were kept whole).
// - A chunk length below the 6-byte header, or a header cut off, loses the rest of its parent (Damaged).
// - A count larger than its chunk holds is cut to the records present (Damaged).
// - A NaN or infinite coordinate is stored as 0 (Damaged, counted in nonFiniteCoordinates).
// - A face with an index at or past its own object's vertex count is dropped (counted in droppedFaces).
// - Each object holds at most 65,535 vertices and faces (16-bit counts); their indices are offset by the
//   vertices of earlier objects in 32 bits.
// - The object that would take the mesh past limit vertices or faces, and all after it, are left out
//   (LimitReached).
// The store is sized once, for the records the file's lists hold.
ModelReadResult Read3dsModel(std::span<const std::uint8_t> bytes, ModelStore& model,
                             std::uint32_t limit = MAX_VERTICES);

} // namespace quorvex
