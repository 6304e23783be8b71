// Reader of binary 3DS files: a bounded walk over the main, editor, object and mesh chunks.
#include "model/read_3ds.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <string>
#include <string_view>

#include "model/little_endian.h"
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
    value = LoadU16(c.at);
    c.at += 2;
    return true;
}

bool ReadU32(Cursor& c, std::uint32_t& value)
{
    if (c.end - c.at < 4)
        return false;
    value = LoadU32(c.at);
    c.at += 4;
    return true;
}

struct Chunk {
    std::uint16_t id = 0;
    Cursor body{};    // the chunk's own data and sub-chunks, header excluded
    bool cut = false; // its length ran past its parent's end: the body ends there
};

struct Walk {
    const std::uint8_t* fileStart;
    const std::uint8_t* fileEnd;
    ModelStore& model;
    std::uint32_t limit; // of the merged mesh's vertices and of its faces
    // The first of the two walks only adds up the lists' counts, each cut to the records its chunk holds,
    // so that the second, which reads them, can size the store once: never for more than the file's bytes
    // could fill, since the lists lie in separate chunks.
    bool counting = false;
    std::uint64_t vertexTotal = 0, faceTotal = 0;
    ReadNotes notes{};
    bool inMainChunk = false;       // the file is 3DS and its main chunk was entered
    std::uint32_t wholeObjects = 0; // mesh objects read without a fault inside them
    std::uint32_t partObjects = 0;  // mesh objects that gave what they held before a fault
    std::uint32_t vertices = 0;     // of the merged mesh so far
    std::uint32_t faces = 0;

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
        AppendNumber(text, limit) += " vertices or faces at mesh object ";
        AppendNumber(text, wholeObjects + partObjects + 1) += "; kept the ";
        AppendNumber(text, wholeObjects + partObjects) += " before it (";
        AppendNumber(text, vertices) += " vertices, ";
        AppendNumber(text, faces) += " faces); left out it and every mesh object after it";
        notes.Fault(text);
        notes.limitReached = true;
        return false;
    }
};

std::string& AppendBytes(std::string& text, std::uint64_t count)
{
    return AppendCount(text, count, "byte", "bytes");
}

// Takes the next chunk of the run in c and moves c past it; false at the end of the run. A chunk whose
// length runs past the run (the parent's end, or the file's) is cut there and still taken, so that a
// truncated file keeps every whole record before the cut. A header cut off by the run's end, or a
// length below the header, has no end to skip to: the rest of the run is lost and the parent's walk
// goes on after it.
bool NextChunk(Cursor& c, Chunk& chunk, Walk& walk)
{
    if (c.at == c.end)
        return false;
    Cursor head = c;
    std::uint32_t length;
    if (!ReadU16(head, chunk.id) || !ReadU32(head, length)) {
        std::string text = "a chunk header is cut off after ";
        AppendBytes(text, static_cast<std::uint64_t>(c.end - c.at)) +=
            c.end == walk.fileEnd ? " by the end of the file" : " by its parent's end";
        walk.Fault(c.at, text);
        c.at = c.end;
        return false;
    }
    std::string text;
    const auto named = [&text, &chunk]() -> std::string& {
        return AppendNumber(text = "chunk 0x", chunk.id, 16);
    };
    if (length < CHUNK_HEADER) {
        AppendNumber(named() += " has length ", length) +=
            ", below its header; the rest of its parent is lost";
        walk.Fault(c.at, text);
        c.at = c.end;
        return false;
    }
    const auto room = static_cast<std::uint64_t>(c.end - c.at);
    chunk.cut = length > room;
    if (chunk.cut) {
        AppendBytes(named() += " runs ", length - room) +=
            c.end == walk.fileEnd ? " past the end of the file" : " past its parent's end";
        walk.Fault(c.at, text);
    }
    const std::uint8_t* end = chunk.cut ? c.end : c.at + length;
    chunk.body = {head.at, end};
    c.at = end;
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

// The vertex and face lists of one mesh, in either order: the first vertex list, and the first face
// list after it, or else the one before it.
struct MeshLists {
    Chunk vertices, faces;
    bool hasVertices = false, hasFaces = false, facesAfterVertices = false;
};

MeshLists FindMeshLists(Chunk& mesh, Walk& walk)
{
    MeshLists lists;
    Chunk child;
    while (NextChunk(mesh.body, child, walk)) {
        if (child.id == CHUNK_VERTICES && !lists.hasVertices) {
            lists.vertices = child;
            lists.hasVertices = true;
        } else if (child.id == CHUNK_FACES &&
                   (!lists.hasFaces || (lists.hasVertices && !lists.facesAfterVertices))) {
            lists.faces = child;
            lists.hasFaces = true;
            lists.facesAfterVertices = lists.hasVertices;
        }
    }
    return lists;
}

// Copies count vertex records bit for bit, except that a coordinate that is not finite (all exponent
// bits set), which would make the box and with it the unit scaling useless, is stored as 0. Returns how
// many were. The caller has cut count to the whole records the list holds.
std::uint32_t CopyVertices(Cursor& list, std::uint16_t count, Float3* vertices)
{
    assert(list.end - list.at >= 12 * std::ptrdiff_t{count});
    std::uint32_t nonFinite = 0;
    const auto coordinate = [&list, &nonFinite]() {
        const std::uint32_t bits = LoadU32(list.at);
        list.at += 4;
        const bool finite = (bits & 0x7F800000u) != 0x7F800000u;
        nonFinite += !finite;
        return finite ? std::bit_cast<float>(bits) : 0.0f;
    };
    for (std::uint16_t i = 0; i < count; ++i) {
        vertices[i].x = coordinate();
        vertices[i].y = coordinate();
        vertices[i].z = coordinate();
    }
    return nonFinite;
}

// Appends the first triangle mesh of one object (or, counting, adds up its lists). False when the walk
// must stop.
bool ReadObject(Chunk& object, Walk& walk)
{
    ModelStore& model = walk.model;
    const std::uint32_t faultsBefore = walk.notes.faults;
    Cursor& body = object.body;
    const void* nameEnd = std::memchr(body.at, 0, static_cast<std::size_t>(body.end - body.at));
    if (nameEnd == nullptr)
        return true; // a name filling the whole object leaves no room for a mesh
    body.at = static_cast<const std::uint8_t*>(nameEnd) + 1;

    Chunk mesh;
    if (!FindChunk(body, CHUNK_TRIMESH, mesh, walk))
        return true; // a camera or a light: skipped by its length
    MeshLists lists = FindMeshLists(mesh, walk);
    if (!lists.hasVertices && !lists.hasFaces)
        return true;

    // A face list without a vertex list names no vertex: its faces are all dropped, and counted.
    const std::uint16_t vertexCount = lists.hasVertices ? ReadRecordCount(lists.vertices, 12, walk) : 0;
    if (walk.counting) {
        walk.vertexTotal += vertexCount;
        walk.faceTotal += lists.hasFaces ? ReadRecordCount(lists.faces, 8, walk) : 0;
        return true;
    }
    if (walk.vertices + std::uint64_t{vertexCount} > walk.limit)
        return walk.LimitReached();
    Float3* vertices = model.vertices.data() + walk.vertices;
    walk.notes.nonFiniteCoordinates += CopyVertices(lists.vertices.body, vertexCount, vertices);

    std::size_t kept = 0;
    if (lists.hasFaces) {
        Chunk& list = lists.faces;
        const std::uint16_t faceCount = ReadRecordCount(list, 8, walk);
        const std::size_t room = walk.limit - walk.faces;
        Face* faces = model.faces.data() + walk.faces;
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
            // base + index < limit <= MAX_VERTICES, checked above: the sums fit 32 bits
            const std::uint32_t base = walk.vertices;
            faces[kept++] = {{a + base, b + base, c + base}};
        }
    }
    walk.vertices += vertexCount;
    walk.faces += static_cast<std::uint32_t>(kept);
    ++(object.cut || walk.notes.faults != faultsBefore ? walk.partObjects : walk.wholeObjects);
    return true;
}

void WalkFile(Walk& walk, Cursor file)
{
    Chunk main;
    Cursor head = file;
    std::uint16_t id = 0;
    if (!ReadU16(head, id) || id != CHUNK_MAIN) {
        walk.Fault(file.at, file.at == file.end ? "empty file" : "no 3DS main chunk");
        return;
    }
    if (!NextChunk(file, main, walk))
        return;
    walk.inMainChunk = true;
    Chunk editor;
    if (!FindChunk(main.body, CHUNK_EDITOR, editor, walk)) {
        walk.Fault(main.body.at, "no editor chunk in the main chunk");
        return;
    }
    Chunk child;
    while (NextChunk(editor.body, child, walk))
        if (child.id == CHUNK_OBJECT && !ReadObject(child, walk))
            return;
}

// What a damaged file still gave, after the fault that says what was lost.
void AppendKept(Walk& walk)
{
    if (walk.notes.fault.empty() || walk.notes.limitReached || !walk.inMainChunk)
        return;
    std::string& text = walk.notes.fault;
    if (walk.wholeObjects + walk.partObjects == 0) {
        text += "; kept nothing";
        return;
    }
    AppendCount(text += "; kept ", walk.wholeObjects, "whole mesh object", "whole mesh objects");
    if (walk.partObjects != 0)
        AppendNumber(text += " and part of ", walk.partObjects) += " more";
    AppendCount(text += " (", walk.vertices, "vertex", "vertices");
    AppendCount(text += ", ", walk.faces, "face", "faces") += ")";
}

} // namespace

ModelReadResult Read3dsModel(std::span<const std::uint8_t> bytes, ModelStore& model, std::uint32_t limit)
{
    assert(limit <= MAX_VERTICES && limit <= MAX_FACES);
    const Cursor file{bytes.data(), bytes.data() + bytes.size()};
    Walk count{file.at, file.end, model, limit};
    count.counting = true;
    WalkFile(count, file);
    ResizeModel(model, static_cast<std::uint32_t>(std::min<std::uint64_t>(count.vertexTotal, limit)),
                static_cast<std::uint32_t>(std::min<std::uint64_t>(count.faceTotal, limit)));
    Walk walk{file.at, file.end, model, limit};
    WalkFile(walk, file);
    ResizeModel(model, walk.vertices, walk.faces);
    AppendKept(walk);
    return FinishRead(std::move(walk.notes));
}

} // namespace quorvex
