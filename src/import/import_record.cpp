// Encoding and checking the import helper's record.
#include "import/import_record.h"

#include <bit>

#include "model/little_endian.h"

namespace quorvex {

namespace {

// Turns an ImportRecord into one flat run of little-endian bytes and back. Encoding appends every
// field through Writer. Decoding first works out the announced size from the header, compares it
// with the bytes at hand, and then walks them with Reader. Reader checks no bounds itself, so the
// size comparison has to come before any read past the header. Both directions list the fields in
// the same order by hand, so a change to one needs the same change in the other.
constexpr std::size_t PART_BYTES = 8;
constexpr std::size_t POSITION_BYTES = 12;
constexpr std::size_t TRIANGLE_BYTES = 12;
// Used on both sides: the encoder cuts the format name to this length and ImportRecordSize turns
// down a longer one.
constexpr std::uint32_t MAX_FORMAT_BYTES = 256;

struct Writer {
    std::vector<std::uint8_t>& out;
    void U8(std::uint8_t v) { out.push_back(v); }
    void U16(std::uint16_t v) { PutU16(out, v); }
    void U32(std::uint32_t v) { PutU32(out, v); }
    void F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }
    // length may be shorter than text, which cuts it, but must not exceed text.size().
    void Text(const std::string& text, std::size_t length)
    {
        out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
        // Rounding the whole buffer pads the text alone because everything before it is a multiple
        // of 4: a 5-byte text after the 52-byte header ends at 57, and three zeros bring it to 60.
        out.resize((out.size() + 3) & ~std::size_t{3}, 0);
    }
};

// Reads at a position the caller has bounded by the record's size.
struct Reader {
    const std::uint8_t* at;
    std::uint8_t U8() { return *at++; }
    std::uint16_t U16()
    {
        at += 2;
        return LoadU16(at - 2);
    }
    std::uint32_t U32()
    {
        at += 4;
        return LoadU32(at - 4);
    }
    float F32() { return std::bit_cast<float>(U32()); }
    std::string Text(std::uint32_t length)
    {
        std::string text(reinterpret_cast<const char*>(at), length);
        // Skips the padding Writer::Text added: 5 bytes of text advance by 8. The addition cannot
        // wrap, as both lengths have passed their limits by then.
        at += (length + 3u) & ~3u;
        return text;
    }
};

struct Header {
    std::uint32_t magic = 0;
    std::uint16_t version = 0;
    std::uint8_t outcome = 0;
    std::uint8_t zero = 0;
    std::uint32_t textBytes = 0, formatBytes = 0, parts = 0, vertices = 0, triangles = 0;
    ImportNotes notes;
};

// Needs IMPORT_HEADER_BYTES readable bytes: 8 for magic, version, outcome and zero, then eleven
// 32-bit counts, 52 in all. It judges none of the values; ImportRecordSize does.
Header ReadHeader(const std::uint8_t* bytes)
{
    Reader r{bytes};
    Header h;
    h.magic = r.U32();
    h.version = r.U16();
    h.outcome = r.U8();
    h.zero = r.U8();
    h.textBytes = r.U32();
    h.formatBytes = r.U32();
    h.parts = r.U32();
    h.vertices = r.U32();
    h.triangles = r.U32();
    for (std::uint32_t* count : {&h.notes.points, &h.notes.lines, &h.notes.badFaces, &h.notes.nonFinite,
                                 &h.notes.sourceVertices, &h.notes.usedVertices})
        *count = r.U32();
    return h;
}

// Widens before adding, so a length near 2^32 does not wrap to a small one. 0 stays 0, 5 becomes
// 8.
std::uint64_t Padded(std::uint32_t length)
{
    return (std::uint64_t{length} + 3) & ~std::uint64_t{3};
}

} // namespace

std::vector<std::uint8_t> EncodeImportRecord(const ImportRecord& record)
{
    const ImportedMesh& mesh = record.mesh;
    // The cut counts bytes, so a multi-byte character at the limit may be split.
    const std::size_t textBytes = std::min<std::size_t>(record.text.size(), MAX_IMPORT_TEXT_BYTES);
    const std::size_t formatBytes = std::min<std::size_t>(mesh.format.size(), MAX_FORMAT_BYTES);
    std::vector<std::uint8_t> out;
    // The exact final size, so the appends below never reallocate and copy a large mesh.
    out.reserve(IMPORT_HEADER_BYTES + Padded(static_cast<std::uint32_t>(textBytes)) +
                Padded(static_cast<std::uint32_t>(formatBytes)) + mesh.parts.size() * PART_BYTES +
                mesh.positions.size() * POSITION_BYTES + mesh.triangles.size() * TRIANGLE_BYTES);
    Writer w{out};
    w.U32(IMPORT_RECORD_MAGIC);
    w.U16(IMPORT_RECORD_VERSION);
    w.U8(static_cast<std::uint8_t>(record.outcome));
    // Fills the header's first eight bytes, which keeps the counts after it 4-byte aligned; a
    // reader insists that it is 0.
    w.U8(0);
    // The counts fit 32 bits: the helper's address space holds far fewer than 2^32 vertices of 12 bytes.
    for (const std::size_t count :
         {textBytes, formatBytes, mesh.parts.size(), mesh.positions.size(), mesh.triangles.size()})
        w.U32(static_cast<std::uint32_t>(count));
    for (const std::uint32_t count :
         {mesh.notes.points, mesh.notes.lines, mesh.notes.badFaces, mesh.notes.nonFinite,
          mesh.notes.sourceVertices, mesh.notes.usedVertices})
        w.U32(count);
    w.Text(record.text, textBytes);
    w.Text(mesh.format, formatBytes);
    for (const MeshPart& part : mesh.parts) {
        w.U32(part.vertexEnd);
        w.U32(part.triangleEnd);
    }
    for (const Float3& p : mesh.positions) {
        w.F32(p.x);
        w.F32(p.y);
        w.F32(p.z);
    }
    for (const auto& t : mesh.triangles)
        for (const std::uint32_t index : t)
            w.U32(index);
    return out;
}

// Reads no further than the header, so a longer span is fine. 0 can stand for failure because a
// valid record takes at least 52 bytes. With 5 bytes of text, 3 of format, one part, three
// vertices and one triangle it gives 52 + 8 + 4 + 8 + 36 + 12 = 120.
std::uint64_t ImportRecordSize(std::span<const std::uint8_t> header)
{
    if (header.size() < IMPORT_HEADER_BYTES)
        return 0;
    const Header h = ReadHeader(header.data());
    // The outcome test relies on Extensions being the highest enumerator; a new outcome after it
    // must take its place here.
    if (h.magic != IMPORT_RECORD_MAGIC || h.version != IMPORT_RECORD_VERSION || h.zero != 0 ||
        h.outcome > static_cast<std::uint8_t>(ImportOutcome::Extensions) ||
        h.textBytes > MAX_IMPORT_TEXT_BYTES || h.formatBytes > MAX_FORMAT_BYTES)
        return 0;
    // At most 52 + 2 * 2^16 + 2^32 * (8 + 12 + 12) bytes: far below 2^64.
    return IMPORT_HEADER_BYTES + Padded(h.textBytes) + Padded(h.formatBytes) +
           std::uint64_t{h.parts} * PART_BYTES + std::uint64_t{h.vertices} * POSITION_BYTES +
           std::uint64_t{h.triangles} * TRIANGLE_BYTES;
}

bool DecodeImportRecord(std::span<const std::uint8_t> bytes, ImportRecord& record, std::string& error)
{
    const std::uint64_t size = ImportRecordSize(bytes);
    if (size == 0) {
        error = bytes.size() < IMPORT_HEADER_BYTES ? "it is cut short"
                                                   : "it does not start with a record header of ours";
        return false;
    }
    // Equality, not a minimum: once it holds, the reads below stay inside bytes, and the resizes
    // are bounded by data that really arrived rather than by a count in the header.
    if (size != bytes.size()) {
        error = "it holds " + std::to_string(bytes.size()) + " bytes where the header announces " +
                std::to_string(size);
        return false;
    }
    const Header h = ReadHeader(bytes.data());
    Reader r{bytes.data() + IMPORT_HEADER_BYTES};
    record.outcome = static_cast<ImportOutcome>(h.outcome);
    record.text = r.Text(h.textBytes);
    ImportedMesh& mesh = record.mesh;
    mesh.format = r.Text(h.formatBytes);
    mesh.notes = h.notes;
    mesh.parts.resize(h.parts);
    // Starts at 0, 0, so the first part is held to the same growth rule as the later ones.
    MeshPart previous;
    for (MeshPart& part : mesh.parts) {
        part.vertexEnd = r.U32();
        part.triangleEnd = r.U32();
        // vertexEnd may stay equal, since a part can reuse positions met in earlier parts, but
        // triangleEnd must rise: EndMeshPart keeps no part without a triangle.
        if (part.vertexEnd < previous.vertexEnd || part.triangleEnd <= previous.triangleEnd) {
            error = "its mesh parts do not grow";
            return false;
        }
        previous = part;
    }
    // Without parts, previous is still 0, 0, so such a record must announce no vertices and no
    // triangles.
    if (previous.vertexEnd != h.vertices || previous.triangleEnd != h.triangles) {
        error = "its mesh parts do not end at its counts";
        return false;
    }
    mesh.positions.resize(h.vertices);
    for (Float3& p : mesh.positions) {
        p.x = r.F32();
        p.y = r.F32();
        p.z = r.F32();
    }
    mesh.triangles.resize(h.triangles);
    // Moves forward only, as triangles lie in part order. With ends 2 and 5, triangles 0 and 1
    // belong to part 0 and 2 to 4 to part 1. The search stops in range because the last end equals
    // h.triangles.
    std::size_t part = 0;
    for (std::uint32_t t = 0; t < h.triangles; ++t) {
        while (t >= mesh.parts[part].triangleEnd)
            ++part;
        for (std::uint32_t& index : mesh.triangles[t]) {
            index = r.U32();
            // Compared with the part's end, not the total, because FillModelStore may keep just
            // the first parts and their triangles must not point beyond them.
            if (index >= mesh.parts[part].vertexEnd) {
                error = "its triangle " + std::to_string(t) + " names a vertex past its part";
                return false;
            }
        }
    }
    return true;
}

} // namespace quorvex
