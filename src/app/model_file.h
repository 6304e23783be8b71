// The chosen model file, kept for the whole run: the bytes of a 3DS or ASC file, parsed again on every
// return to the loaded model, or the merged mesh of a file of another format, imported once.
#pragma once

#include <cstdint>
#include <string>

#include "app/whole_file.h"
#include "import/import_client.h"
#include "import/imported_mesh.h"
#include "model/model_file.h"
#include "model/model_store.h"

namespace quorvex {

inline constexpr const char* MODEL_READ_ERROR = "Not an 3d object file or read error.";

// The size field of the described buffer is 32 bits wide.
inline constexpr std::uint64_t MAX_MODEL_FILE_BYTES = 0xFFFFFFFFu;

struct ModelFileBuffer {
    std::string path;
    FileBytes bytes; // 3DS and ASC files; empty for an imported one
    ModelFileKind kind = FileKindAsc;
    ImportedMesh mesh;   // FileKindImported: the merged mesh, kept in place of the bytes
    bool loaded = false; // false: no file was chosen, the loaded-model scene is empty
    // Read as ASC text only because no import helper was found for a file it was to be offered: when
    // that finds no mesh, the missing helper is the reason given.
    bool helperMissing = false;
};

// Keeps bytes of a 3DS or ASC file as the model file named name, its kind told from the first word.
void KeepModelFile(const std::string& name, FileBytes bytes, ModelFileBuffer& file);

// Which reader a file goes to. The first word 0x4D4D means 3DS and a name ending in .asc (in any case)
// means ASC, whatever else the file holds; so does a name ending in .3ds, since both are our own
// formats. Every other file is offered to the importer: when it takes the file (by its extension or its
// content) the import decides, otherwise the ASC reader reads it, as every such file was read before;
// so it does when no helper was found.
enum class ModelReader : std::uint8_t {
    Own,      // 3DS or ASC, by ModelFileKindOf and the name
    Importer, // the import helper is asked first
};
ModelReader ReaderFor(const std::string& path, std::span<const std::uint8_t> bytes);

// Reads the whole file (ReadWholeFile, up to MAX_MODEL_FILE_BYTES) and tells its kind, running the
// import helper for a file ReaderFor gives it; an import that fails fails here with its reason. On
// failure the buffer is left as it was and reason says why. Without a helper (an empty helperPath) the
// file is kept for the ASC reader, marked helperMissing.
FileReadResult ReadModelFile(const std::string& path, const ImportSettings& import, ModelFileBuffer& file);

// The file's mesh into model: its bytes parsed by its reader, or its imported mesh.
ModelReadResult ReadLoadedModel(const ModelFileBuffer& file, ModelStore& model);

// ReadModelFile, then ReadModelMesh: a file that yields no mesh fails like one that cannot be read. On
// failure file is left as it was; note is the reader's message (what a damaged file lost) when it loaded.
FileReadResult ReadModelWithMesh(const std::string& path, const ImportSettings& import, ModelFileBuffer& file,
                                 ModelStore& model, std::string& note);

// "3ds", "asc", or the importer's reader: "obj (Wavefront Object)".
std::string ModelKindName(const ModelFileBuffer& file);

// Why a read that gave these counts (and the reader's message) is no model to show, or empty when it is
// one. A mesh without a face draws nothing in any mode, so vertices alone hold no mesh either. For every
// reader of model files, so that they all refuse the same files.
std::string MeshlessReason(std::uint32_t vertexCount, std::uint32_t faceCount,
                           const std::string& readerMessage);

// Parses the file's bytes into model with the reader of its kind, or fills it with the imported mesh
// (ReadLoadedModel). Not ok (with MeshlessReason, or MissingHelperReason for a file marked helperMissing;
// model left with no vertex and no face) when they hold no mesh; otherwise note is the reader's message: what
// a damaged file lost (empty when it read cleanly).
FileReadResult ReadModelMesh(const ModelFileBuffer& file, ModelStore& model, std::string& note);

} // namespace quorvex
