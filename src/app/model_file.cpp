// Reading the model file whole, or through the import helper.
#include "app/model_file.h"

#include "model/file_extension.h"

namespace quorvex {

namespace {

// A name of the extension alone (".asc") is a hidden file with none; a folder's extension does not count.
bool NameHasExtension(std::string_view path, std::string_view extension)
{
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return name.size() > extension.size() + 1 && HasExtensionNoCase(name, extension);
}

} // namespace

ModelReader ReaderFor(const std::string& path, std::span<const std::uint8_t> bytes)
{
    if (ModelFileKindOf(bytes) == FileKind3ds || NameHasExtension(path, "asc") ||
        NameHasExtension(path, "3ds"))
        return ModelReader::Own;
    return ModelReader::Importer;
}

FileReadResult ReadModelFile(const std::string& path, const ImportSettings& import, ModelFileBuffer& file)
{
    // The first word and the name decide; a file the importer takes is never read whole here (a scan
    // of hundreds of megabytes would be read for nothing).
    FileBytes bytes;
    FileReadResult result = ReadFileStart(path, MAX_MODEL_FILE_BYTES, 2, bytes);
    if (!result.ok)
        return result;
    ImportedMesh mesh;
    bool imported = false;
    const bool offered = ReaderFor(path, bytes.Span()) == ModelReader::Importer;
    const bool helperMissing = offered && import.helperPath.empty();
    if (offered && !helperMissing) {
        ImportResult run = RunImportHelper(import, path);
        if (!run.ok)
            return {false, run.reason};
        const ImportRecord& record = run.record;
        if (record.outcome == ImportOutcome::Refused)
            return {false, "the importer: " + record.text};
        if (record.outcome == ImportOutcome::Imported) {
            mesh = std::move(run.record.mesh);
            imported = true;
        }
    }
    if (!imported) {
        if (result = ReadWholeFile(path, MAX_MODEL_FILE_BYTES, bytes); !result.ok)
            return result;
        KeepModelFile(path, std::move(bytes), file);
        file.helperMissing = helperMissing;
        return result;
    }
    // The mesh is kept instead of the bytes: nothing parses them again.
    file.kind = FileKindImported;
    file.bytes = FileBytes{};
    file.mesh = std::move(mesh);
    file.path = path;
    file.loaded = true;
    file.helperMissing = false;
    return result;
}

void KeepModelFile(const std::string& name, FileBytes bytes, ModelFileBuffer& file)
{
    file.kind = ModelFileKindOf(bytes.Span());
    file.bytes = std::move(bytes);
    file.mesh = ImportedMesh{};
    file.path = name;
    file.loaded = true;
    file.helperMissing = false;
}

ModelReadResult ReadLoadedModel(const ModelFileBuffer& file, ModelStore& model)
{
    return file.kind == FileKindImported ? FillModelStore(file.mesh, model)
                                         : ReadModel(file.kind, file.bytes.Span(), model);
}

std::string MeshlessReason(std::uint32_t vertexCount, std::uint32_t faceCount,
                           const std::string& readerMessage)
{
    if (faceCount != 0)
        return {};
    if (vertexCount == 0)
        return readerMessage.empty() ? "the file holds no mesh" : readerMessage;
    std::string reason = readerMessage.empty() ? "" : readerMessage + "; ";
    reason += std::to_string(vertexCount) + (vertexCount == 1 ? " vertex" : " vertices");
    return reason + " and no face: the file holds no mesh";
}

FileReadResult ReadModelMesh(const ModelFileBuffer& file, ModelStore& model, std::string& note)
{
    ModelReadResult read = ReadLoadedModel(file, model);
    std::string reason = MeshlessReason(model.vertexCount, model.faceCount, read.message);
    if (!reason.empty()) {
        // Nothing of it is shown: a scene waiting for a file stays empty. A file of another format is
        // no ASC text; what would have read it is what the user has to mend.
        ResizeModel(model, 0, 0);
        return {false, file.helperMissing ? MissingHelperReason() : std::move(reason)};
    }
    note = std::move(read.message);
    return {true, {}};
}

FileReadResult ReadModelWithMesh(const std::string& path, const ImportSettings& import, ModelFileBuffer& file,
                                 ModelStore& model, std::string& note)
{
    ModelFileBuffer candidate;
    FileReadResult result = ReadModelFile(path, import, candidate);
    if (result.ok)
        result = ReadModelMesh(candidate, model, note);
    if (result.ok)
        file = std::move(candidate);
    return result;
}

std::string ModelKindName(const ModelFileBuffer& file)
{
    if (file.kind == FileKindImported)
        return file.mesh.format;
    return file.kind == FileKind3ds ? "3ds" : "asc";
}

} // namespace quorvex
