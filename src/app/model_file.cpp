// Reading the model file whole.
#include "app/model_file.h"

namespace quorvex {

FileReadResult ReadModelFile(const std::string& path, ModelFileBuffer& file)
{
    FileBytes bytes;
    FileReadResult result = ReadWholeFile(path, MAX_MODEL_FILE_BYTES, bytes);
    if (!result.ok)
        return result;
    KeepModelFile(path, std::move(bytes), file);
    return result;
}

void KeepModelFile(const std::string& name, FileBytes bytes, ModelFileBuffer& file)
{
    file.kind = ModelFileKindOf(bytes.Span());
    file.bytes = std::move(bytes);
    file.path = name;
    file.loaded = true;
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
    ModelReadResult read = ReadModel(file.kind, file.bytes.Span(), model);
    std::string reason = MeshlessReason(model.vertexCount, model.faceCount, read.message);
    if (!reason.empty()) {
        // Nothing of it is shown: a scene waiting for a file stays empty.
        ResizeModel(model, 0, 0);
        return {false, std::move(reason)};
    }
    note = std::move(read.message);
    return {true, {}};
}

} // namespace quorvex
