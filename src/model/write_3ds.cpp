// Writer of the 3DS export file image.
#include "model/write_3ds.h"

#include <array>
#include <bit>
#include <cassert>
#include <numeric>
#include <span>

#include "model/little_endian.h"
#include "model/read_3ds.h"

namespace quorvex {
namespace {

// length must count these six header bytes as well as everything nested in the chunk.
void PutChunkHeader(std::vector<std::uint8_t>& out, std::uint16_t id, std::uint32_t length)
{
    PutU16(out, id);
    PutU32(out, length);
}

// A 3DS list's count is 16 bits: an object holds at most this many vertices and faces.
constexpr std::uint32_t OBJECT_RECORDS = 65535;

using ObjectFace = std::array<std::uint16_t, 3>; // indices into the object's own vertices

// One object with an empty name and its one triangle mesh: the store's vertices of the given indices in
// that order, then the faces, flags 0.
void PutObject(std::vector<std::uint8_t>& out, const ModelStore& model,
               std::span<const std::uint32_t> vertices, std::span<const ObjectFace> faces)
{
    const auto v = static_cast<std::uint32_t>(vertices.size()), f = static_cast<std::uint32_t>(faces.size());
    assert(v <= OBJECT_RECORDS && f <= OBJECT_RECORDS);
    // v, f <= 65535, so every length stays below 2^21.
    const std::uint32_t length = 29 + 12 * v + 8 * f;
    PutChunkHeader(out, CHUNK_OBJECT, length);
    out.push_back(0); // empty object name
    PutChunkHeader(out, CHUNK_TRIMESH, length - 7);
    PutChunkHeader(out, CHUNK_VERTICES, 8 + 12 * v);
    PutU16(out, v);
    for (std::uint32_t i : vertices) {
        const Float3& p = model.transformedVertices[i];
        PutU32(out, std::bit_cast<std::uint32_t>(p.x));
        PutU32(out, std::bit_cast<std::uint32_t>(p.y));
        PutU32(out, std::bit_cast<std::uint32_t>(p.z));
    }
    PutChunkHeader(out, CHUNK_FACES, 8 + 8 * f);
    PutU16(out, f);
    for (const ObjectFace& face : faces) {
        for (std::uint16_t index : face)
            PutU16(out, index);
        PutU16(out, 0);
    }
}

// A mesh too large for one object: runs of consecutive faces, each as long as its vertices and faces fit
// one object, every object listing the vertices its faces name in the order they are first named (a
// vertex shared across a split is listed in both; one that no face names in none).
void PutSplitObjects(std::vector<std::uint8_t>& out, const ModelStore& model)
{
    constexpr std::uint32_t NONE = 0xFFFFFFFFu;
    std::vector<std::uint32_t> objectOf(model.vertexCount, NONE); // the last object that listed the vertex
    std::vector<std::uint16_t> localIndex(model.vertexCount);
    std::vector<std::uint32_t> vertices;
    std::vector<ObjectFace> faces;
    vertices.reserve(OBJECT_RECORDS);
    faces.reserve(OBJECT_RECORDS);
    std::uint32_t object = 0;
    for (std::uint32_t j = 0; j < model.faceCount; ++j) {
        const Face& face = model.faces[j];
        std::uint32_t added = 0;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = face.v[k];
            added += objectOf[i] != object && (k == 0 || i != face.v[0]) && (k < 2 || i != face.v[1]);
        }
        if (faces.size() == OBJECT_RECORDS || vertices.size() + added > OBJECT_RECORDS) {
            PutObject(out, model, vertices, faces);
            vertices.clear();
            faces.clear();
            ++object;
        }
        ObjectFace local;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t i = face.v[k];
            if (objectOf[i] != object) {
                objectOf[i] = object;
                localIndex[i] = static_cast<std::uint16_t>(vertices.size());
                vertices.push_back(i);
            }
            local[k] = localIndex[i];
        }
        faces.push_back(local);
    }
    if (!faces.empty())
        PutObject(out, model, vertices, faces);
}

void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out[at + k] = static_cast<std::uint8_t>(v >> 8 * k);
}

} // namespace

std::vector<std::uint8_t> Build3dsImage(const ModelStore& model)
{
    const std::uint32_t v = model.vertexCount, f = model.faceCount;
    std::vector<std::uint8_t> out;
    // One object's bytes, and for a split a little more for the vertices listed twice.
    out.reserve(41 + 12 * std::size_t{v} + 8 * std::size_t{f});
    PutChunkHeader(out, CHUNK_MAIN, 0); // the lengths are set once the objects are in
    PutChunkHeader(out, CHUNK_EDITOR, 0);
    if (v <= OBJECT_RECORDS && f <= OBJECT_RECORDS) {
        // The whole mesh as one object, the vertices in stored order, unused ones included.
        std::vector<std::uint32_t> all(v);
        std::iota(all.begin(), all.end(), 0u);
        std::vector<ObjectFace> faces(f);
        for (std::uint32_t j = 0; j < f; ++j)
            for (int k = 0; k < 3; ++k)
                faces[j][k] = static_cast<std::uint16_t>(model.faces[j].v[k]); // below v <= 65535
        PutObject(out, model, all, faces);
    } else {
        PutSplitObjects(out, model);
    }
    // At most 16,777,215 faces in objects of at least 21,845 (each face lists at most three new vertices):
    // under 800 objects of under 1.4 MB each, well inside 32 bits.
    assert(out.size() <= 0xFFFFFFFFu);
    SetU32(out, 2, static_cast<std::uint32_t>(out.size()));
    SetU32(out, 8, static_cast<std::uint32_t>(out.size() - 6));
    return out;
}

ModelWriteResult Write3dsModel(const ModelStore& model, const std::filesystem::path& target)
{
    // The temporary vector outlives the call, so the span over it stays valid.
    return ReplaceFile(target, Build3dsImage(model));
}

} // namespace quorvex
