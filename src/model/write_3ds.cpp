// Writer of the 3DS export file image.
#include "model/write_3ds.h"

#include <bit>

#include "model/read_3ds.h"

namespace quorvex {
namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

void PutChunkHeader(std::vector<std::uint8_t>& out, std::uint16_t id, std::uint32_t length)
{
    PutU16(out, id);
    PutU32(out, length);
}

} // namespace

std::vector<std::uint8_t> Build3dsImage(const ModelStore& model)
{
    const std::uint32_t v = model.vertexCount, f = model.faceCount;
    // v, f <= 65535, so every length stays below 2^21.
    const std::uint32_t total = 41 + 12 * v + 8 * f;
    std::vector<std::uint8_t> out;
    out.reserve(total);
    PutChunkHeader(out, CHUNK_MAIN, total);
    PutChunkHeader(out, CHUNK_EDITOR, total - 6);
    PutChunkHeader(out, CHUNK_OBJECT, total - 12);
    out.push_back(0); // empty object name
    PutChunkHeader(out, CHUNK_TRIMESH, total - 19);
    PutChunkHeader(out, CHUNK_VERTICES, 8 + 12 * v);
    PutU16(out, v);
    for (std::uint32_t i = 0; i < v; ++i) {
        const Float3& p = model.transformedVertices[i];
        PutU32(out, std::bit_cast<std::uint32_t>(p.x));
        PutU32(out, std::bit_cast<std::uint32_t>(p.y));
        PutU32(out, std::bit_cast<std::uint32_t>(p.z));
    }
    PutChunkHeader(out, CHUNK_FACES, 8 + 8 * f);
    PutU16(out, f);
    for (std::uint32_t j = 0; j < f; ++j) {
        for (std::uint32_t index : model.faces[j].v)
            PutU16(out, index);
        PutU16(out, 0);
    }
    return out;
}

ModelWriteResult Write3dsModel(const ModelStore& model, const std::filesystem::path& target)
{
    return ReplaceFile(target, Build3dsImage(model));
}

} // namespace quorvex
