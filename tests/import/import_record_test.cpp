// The helper's record: what is encoded reads back, and every damaged record is refused before use.
#include "import/import_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>

namespace quorvex {
namespace {

// Encodes import records to bytes and decodes them again, first intact and then damaged. One
// sample record with text, format, positions, triangles, two parts and notes serves most tests: it
// must read back the same, be refused at every shorter length and with one byte more, and be
// refused when a single field is altered in place. The altering test addresses fields by fixed
// byte offsets, so a change to the sample's texts or counts moves them and has to be matched
// there. A last test covers a text too long for a record.
ImportRecord SampleRecord()
{
    ImportRecord record;
    record.outcome = ImportOutcome::Imported;
    record.text = "seven b"; // padded to 8
    ImportedMesh& mesh = record.mesh;
    mesh.format = "obj (Wavefront Object)";
    mesh.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1.5f, 2.25f, 1e30f}};
    mesh.triangles = {{0, 1, 2}, {2, 1, 3}, {3, 3, 0}};
    // The ends are running totals: the first part has vertices 0 to 2 and triangle 0, the second
    // adds vertex 3 and triangles 1 and 2. A later part may use earlier vertices, as {2, 1, 3}
    // does.
    mesh.parts = {{3, 1}, {4, 3}};
    // Six different values, so that two counts swapped in the encoding would show.
    mesh.notes = {1, 2, 3, 4, 5, 6};
    return record;
}

void ExpectSameRecord(const ImportRecord& a, const ImportRecord& b)
{
    EXPECT_EQ(a.outcome, b.outcome);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.mesh.format, b.mesh.format);
    ASSERT_EQ(a.mesh.positions.size(), b.mesh.positions.size());
    for (std::size_t i = 0; i < a.mesh.positions.size(); ++i) {
        // Comparing bits and not values also tells -0 from +0, which a float comparison takes as
        // equal.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.mesh.positions[i].x),
                  std::bit_cast<std::uint32_t>(b.mesh.positions[i].x));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.mesh.positions[i].y),
                  std::bit_cast<std::uint32_t>(b.mesh.positions[i].y));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(a.mesh.positions[i].z),
                  std::bit_cast<std::uint32_t>(b.mesh.positions[i].z));
    }
    EXPECT_EQ(a.mesh.triangles, b.mesh.triangles);
    ASSERT_EQ(a.mesh.parts.size(), b.mesh.parts.size());
    for (std::size_t i = 0; i < a.mesh.parts.size(); ++i) {
        EXPECT_EQ(a.mesh.parts[i].vertexEnd, b.mesh.parts[i].vertexEnd);
        EXPECT_EQ(a.mesh.parts[i].triangleEnd, b.mesh.parts[i].triangleEnd);
    }
    const auto counts = [](const ImportNotes& n) {
        return std::array{n.points, n.lines, n.badFaces, n.nonFinite, n.sourceVertices, n.usedVertices};
    };
    EXPECT_EQ(counts(a.mesh.notes), counts(b.mesh.notes));
}

TEST(ImportRecord, ReadsBackWhatWasEncoded)
{
    // The other extreme: a record with a text and no mesh at all. Its 11 characters also need
    // padding.
    ImportRecord empty;
    empty.outcome = ImportOutcome::Extensions;
    empty.text = "3ds obj ply";
    for (const ImportRecord& record : {SampleRecord(), empty}) {
        const std::vector<std::uint8_t> bytes = EncodeImportRecord(record);
        EXPECT_EQ(bytes.size() % 4, 0u);
        EXPECT_EQ(ImportRecordSize(bytes), bytes.size());
        ImportRecord back;
        std::string error;
        ASSERT_TRUE(DecodeImportRecord(bytes, back, error)) << error;
        ExpectSameRecord(record, back);
    }
}

TEST(ImportRecord, RefusesEveryTruncationAndAnyExtraByte)
{
    const std::vector<std::uint8_t> bytes = EncodeImportRecord(SampleRecord());
    // The sample takes 184 bytes: 84 up to the parts, then 16 of parts, 48 of positions and 36 of
    // triangles. The cuts run from 0 to 183 bytes.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        // At the end of an allocation of its own, so that the sanitizers see any read past it.
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        ImportRecord back;
        std::string error;
        EXPECT_FALSE(DecodeImportRecord(cut, back, error)) << "cut at " << n;
        EXPECT_FALSE(error.empty());
    }
    std::vector<std::uint8_t> longer = bytes;
    // A zero could pass for padding, yet the length must match the header exactly.
    longer.push_back(0);
    ImportRecord back;
    std::string error;
    EXPECT_FALSE(DecodeImportRecord(longer, back, error));
    EXPECT_NE(error.find("where the header announces"), std::string::npos) << error;
}

// Overwrites four bytes in place, lowest byte first, so the record's length stays the same; the
// caller keeps at + 3 inside the vector.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TEST(ImportRecord, RefusesAHeaderOrMeshThatDoesNotHoldTogether)
{
    // Offsets in the sample: header 52, text 8, format 24 -> parts at 84, positions at 100, triangles at 148.
    constexpr std::size_t PARTS = 84, TRIANGLES = 148;
    // A part is two 32-bit ends, so PARTS + 8 is the second part's vertex end and PARTS + 12 its
    // triangle end. Setting the first to 2 goes below the 3 before it; setting it to 3 is no step
    // back, but misses the total of 4. A triangle end of 1 leaves the second part empty. Index 3
    // exists in the mesh, yet the first part ends at vertex 3 and may name only 0 to 2.
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* error;
    } cases[] = {
        {"magic", [](auto& b) { b[0] ^= 1; }, "record header of ours"},
        {"version", [](auto& b) { b[4] = 2; }, "record header of ours"},
        {"outcome", [](auto& b) { b[6] = 4; }, "record header of ours"},
        {"reserved byte", [](auto& b) { b[7] = 1; }, "record header of ours"},
        {"text over the bound", [](auto& b) { PutU32(b, 8, MAX_IMPORT_TEXT_BYTES + 1); },
         "record header of ours"},
        {"vertex count past the bytes", [](auto& b) { PutU32(b, 20, 0xFFFFFFFFu); },
         "where the header announces"},
        {"parts shrink", [](auto& b) { PutU32(b, PARTS + 8, 2); }, "do not grow"},
        {"a part without a triangle", [](auto& b) { PutU32(b, PARTS + 12, 1); }, "do not grow"},
        {"parts end before the counts", [](auto& b) { PutU32(b, PARTS + 8, 3); }, "do not end at its counts"},
        {"an index past all vertices", [](auto& b) { PutU32(b, TRIANGLES + 4, 4); },
         "names a vertex past its part"},
        {"an index of the first part in the second's vertices", [](auto& b) { PutU32(b, TRIANGLES + 8, 3); },
         "names a vertex past its part"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Encoded afresh for each case, so that damages do not add up.
        std::vector<std::uint8_t> bytes = EncodeImportRecord(SampleRecord());
        c.damage(bytes);
        ImportRecord back;
        std::string error;
        EXPECT_FALSE(DecodeImportRecord(bytes, back, error));
        // The message is compared too, since a refusal by some other check would prove nothing
        // about the one meant.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The decoder refuses a text length over the bound, so the encoder has to shorten the text, or a
// long reason would make the whole record unreadable. Here 100 characters are lost and the rest
// decodes.
TEST(ImportRecord, CutsATextLongerThanItsBound)
{
    ImportRecord record;
    record.outcome = ImportOutcome::Refused;
    record.text.assign(MAX_IMPORT_TEXT_BYTES + 100, 'x');
    ImportRecord back;
    std::string error;
    ASSERT_TRUE(DecodeImportRecord(EncodeImportRecord(record), back, error)) << error;
    EXPECT_EQ(back.text.size(), MAX_IMPORT_TEXT_BYTES);
}

} // namespace
} // namespace quorvex
