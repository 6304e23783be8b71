// Reader of binary 3DS files: a bounded walk over the main, editor, object and mesh chunks.
#include "model/read_3ds.h"

#include <bit>
#include <cstring>
#include <string>
#include <string_view>

#include "model/read_notes.h"

namespace quorvex {
namespace {

constexpr std::ptrdiff_t CHUNK_HEADER = 6;

// Every read checks the bytes left first; a failed read leaves the cursor where it was.
struct Cursor {
    const std::uint8_t* at;
    const std::uint8_t* end;
};

bool ReadU16(Cursor& c, std::uint16_t& value)
{
    if (c.end - c.at < 2)
        return false;
    value = static_cast<std::uint16_t>(c.at[0] | c.at[1] << 8);
    c.at += 2;
    return true;
}

bool ReadU32(Cursor& c, std::uint32_t& value)
{
    if (c.end - c.at < 4)
        return false;
    value = std::uint32_t{c.at[0]} | std::uint32_t{c.at[1]} << 8 | std::uint32_t{c.at[2]} << 16 |
            std::uint32_t{c.at[3]} << 24;
    c.at += 4;
    return true;
}

bool ReadF32(Cursor& c, float& value)
{
    std::uint32_t bits;
    if (!ReadU32(c, bits))
        return false;
    value = std::bit_cast<float>(bits);
    return true;
}

struct Chunk {
    std::uint16_t id = 0;
    Cursor body{}; // the chunk's own data and sub-chunks, header excluded
};

struct Walk {
    const std::uint8_t* fileStart;
    ModelStore& model;
    ReadNotes notes;
    bool stopped = false;
    std::uint32_t meshObjects = 0; // objects whose mesh was added

    // A fault at a byte of the file; the text names the offset so that the file can be inspected.
    void Fault(const std::uint8_t* at, std::string_view text)
    {
        std::string line = "at byte ";
        AppendNumber(line, static_cast<std::uint64_t>(at - fileStart)) += ": ";
        notes.Fault(line.append(text));
    }

    // The object being read does not fit beside the earlier ones; the walk ends before it.
    bool LimitReached()
    {
        std::string text = "the mesh would pass ";
        AppendNumber(text, MAX_VERTICES) += " vertices or faces at mesh object ";
        AppendNumber(text, meshObjects + 1) += "; kept the ";
        AppendNumber(text, meshObjects) += " before it (";
        AppendNumber(text, model.vertexCount) += " vertices, ";
        AppendNumber(text, model.faceCount) += " faces)";
        notes.Fault(text);
        notes.limitReached = true;
        return false;
    }

    void Stop(const std::uint8_t* at, std::string_view text)
    {
        Fault(at, text);
        stopped = true;
    }
};

// Takes the next chunk of the run in c and moves c past it. False at the end of the run, and when the
// chunk header or length is unsound, which stops the walk: a length below the header, or one running
// past the run (the parent's end, never past the file), or fewer header bytes than a chunk needs.
bool NextChunk(Cursor& c, Chunk& chunk, Walk& walk)
{
    if (c.at == c.end)
        return false;
    Cursor head = c;
    std::uint32_t length;
    if (!ReadU16(head, chunk.id) || !ReadU32(head, length)) {
        walk.Stop(c.at, "a chunk header is cut off by its parent's end");
        return false;
    }
    if (length < CHUNK_HEADER || length > static_cast<std::uint64_t>(c.end - c.at)) {
        std::string text = "chunk 0x";
        AppendNumber(text, chunk.id, 16) += " has length ";
        AppendNumber(text, length) +=
            length < CHUNK_HEADER ? ", below its header" : ", past its parent's end";
        walk.Stop(c.at, text);
        return false;
    }
    chunk.body = {head.at, c.at + length};
    c.at += length;
    return true;
}

// Forward search of one run for a chunk id, skipping the others by their lengths.
bool FindChunk(Cursor& c, std::uint16_t id, Chunk& found, Walk& walk)
{
    while (NextChunk(c, found, walk))
        if (found.id == id)
            return true;
    return false;
}

// The count word of a vertex or face chunk and the number of whole records its chunk holds.
std::uint16_t ReadRecordCount(Chunk& chunk, std::ptrdiff_t recordSize, Walk& walk)
{
    std::uint16_t count = 0;
    const std::uint8_t* start = chunk.body.at;
    ReadU16(chunk.body, count); // a chunk too short for its count holds no records
    const auto room = (chunk.body.end - chunk.body.at) / recordSize;
    if (count > room) {
        std::string text = "chunk 0x";
        AppendNumber(text, chunk.id, 16) += " holds ";
        AppendNumber(text, static_cast<std::uint64_t>(room)) += " of its ";
        AppendNumber(text, count) += " records";
        walk.Fault(start - CHUNK_HEADER, text);
        count = static_cast<std::uint16_t>(room);
    }
    return count;
}

// Appends the first triangle mesh of one object. False when the walk must stop.
bool ReadObject(Chunk& object, Walk& walk)
{
    ModelStore& model = walk.model;
    Cursor& body = object.body;
    const void* nameEnd = std::memchr(body.at, 0, static_cast<std::size_t>(body.end - body.at));
    if (nameEnd == nullptr)
        return true; // a name filling the whole object leaves no room for a mesh
    body.at = static_cast<const std::uint8_t*>(nameEnd) + 1;

    Chunk mesh, list;
    if (!FindChunk(body, CHUNK_TRIMESH, mesh, walk))
        return !walk.stopped; // a camera or a light: skipped by its length
    if (!FindChunk(mesh.body, CHUNK_VERTICES, list, walk))
        return !walk.stopped;

    const std::uint16_t vertexCount = ReadRecordCount(list, 12, walk);
    if (model.vertexCount + std::size_t{vertexCount} > MAX_VERTICES)
        return walk.LimitReached();
    Float3* vertices = model.vertices.data() + model.vertexCount;
    for (std::uint16_t i = 0; i < vertexCount; ++i) {
        ReadF32(list.body, vertices[i].x);
        ReadF32(list.body, vertices[i].y);
        ReadF32(list.body, vertices[i].z);
    }

    // Faces are searched after the vertex list only, so a face list in front of it is not found; a
    // mesh without faces keeps its vertices.
    std::size_t kept = 0;
    if (FindChunk(mesh.body, CHUNK_FACES, list, walk)) {
        const std::uint16_t faceCount = ReadRecordCount(list, 8, walk);
        const std::size_t room = MAX_FACES - model.faceCount;
        Face* faces = model.faces.data() + model.faceCount;
        for (std::uint16_t j = 0; j < faceCount; ++j) {
            std::uint16_t a = 0, b = 0, c = 0, flags = 0; // the count was cut to the records present
            ReadU16(list.body, a);
            ReadU16(list.body, b);
            ReadU16(list.body, c);
            ReadU16(list.body, flags);
            if (a >= vertexCount || b >= vertexCount || c >= vertexCount) {
                ++walk.notes.droppedFaces;
                continue;
            }
            if (kept == room)
                return walk.LimitReached(); // nothing of this object is counted
            // base + index < MAX_VERTICES, checked above, so the sums fit 16 bits
            const auto base = model.vertexCount;
            faces[kept++] = {{static_cast<std::uint16_t>(a + base), static_cast<std::uint16_t>(b + base),
                              static_cast<std::uint16_t>(c + base)}};
        }
    }
    model.vertexCount = static_cast<std::uint16_t>(model.vertexCount + vertexCount);
    model.faceCount = static_cast<std::uint16_t>(model.faceCount + kept);
    ++walk.meshObjects;
    return !walk.stopped;
}

void WalkFile(Walk& walk, Cursor file)
{
    Chunk main;
    Cursor head = file;
    std::uint16_t id = 0;
    if (!ReadU16(head, id) || id != CHUNK_MAIN) {
        walk.Stop(file.at, "no 3DS main chunk");
        return;
    }
    if (!NextChunk(file, main, walk))
        return;
    Chunk editor;
    if (!FindChunk(main.body, CHUNK_EDITOR, editor, walk)) {
        if (!walk.stopped)
            walk.Stop(main.body.at, "no editor chunk in the main chunk");
        return;
    }
    Chunk child;
    while (NextChunk(editor.body, child, walk))
        if (child.id == CHUNK_OBJECT && !ReadObject(child, walk))
            return;
}

} // namespace

ModelReadResult Read3dsModel(std::span<const std::uint8_t> bytes, ModelStore& model)
{
    model.vertexCount = 0;
    model.faceCount = 0;
    Walk walk{bytes.data(), model, {}};
    WalkFile(walk, {bytes.data(), bytes.data() + bytes.size()});
    return FinishRead(std::move(walk.notes));
}

} // namespace quorvex
