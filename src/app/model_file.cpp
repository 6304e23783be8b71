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

} // namespace quorvex
