// The record the import helper hands back to the viewer: a small versioned header, then the mesh.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "import/imported_mesh.h"

namespace quorvex {

// Layout, all fields little-endian, every array 4-byte aligned:
//   header (IMPORT_HEADER_BYTES): magic "QVXI", u16 version, u8 outcome, u8 zero, then u32 text bytes,
//     format bytes, parts, vertices, triangles, and the six ImportNotes counts in their order
//   text and format (each padded with zeros to a multiple of 4 bytes)
//   parts (vertexEnd, triangleEnd), positions (x, y, z as 32-bit floats), triangles (3 x u32)
inline constexpr std::uint32_t IMPORT_RECORD_MAGIC = 0x49585651u; // "QVXI"
inline constexpr std::uint16_t IMPORT_RECORD_VERSION = 1;
inline constexpr std::size_t IMPORT_HEADER_BYTES = 52;
inline constexpr std::uint32_t MAX_IMPORT_TEXT_BYTES = 1u << 16; // a reason or the extension list

// The helper writes its one record to this descriptor and ends with 0; the other exit codes it gives.
inline constexpr int IMPORT_RECORD_FD = 3;
inline constexpr int IMPORT_EXIT_USAGE = 2;         // bad arguments, or no descriptor 3
inline constexpr int IMPORT_EXIT_OUT_OF_MEMORY = 3; // an allocation failed under the address-space limit

enum class ImportOutcome : std::uint8_t {
    Imported = 0,      // mesh holds the merged mesh (possibly without triangles)
    NotRecognised = 1, // no reader of the library takes the file
    Refused = 2,       // a reader took it and failed; text says why
    Extensions = 3,    // text lists the extensions the library reads, space-separated, lower case
};

struct ImportRecord {
    ImportOutcome outcome = ImportOutcome::NotRecognised;
    std::string text;
    ImportedMesh mesh;
};

// The record as bytes. Texts longer than MAX_IMPORT_TEXT_BYTES are cut.
std::vector<std::uint8_t> EncodeImportRecord(const ImportRecord& record);

// The number of bytes the whole record takes, from its header alone (at least IMPORT_HEADER_BYTES
// bytes), or 0 when the header is not one of ours: wrong magic or version, unknown outcome, a text
// over MAX_IMPORT_TEXT_BYTES. The sum is formed in 64 bits, so it cannot wrap.
std::uint64_t ImportRecordSize(std::span<const std::uint8_t> header);

// Reads a record made by EncodeImportRecord, checking everything before trusting it: the header,
// that the bytes are exactly the size it announces, that the parts grow and end at the counts, and
// that every triangle of a part uses only vertices below that part's vertex end. False with a
// one-line reason otherwise; record is then unspecified.
bool DecodeImportRecord(std::span<const std::uint8_t> bytes, ImportRecord& record, std::string& error);

} // namespace quorvex
