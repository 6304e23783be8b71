// Reading the model file whole.
#include "app/model_file.h"

namespace quorvex {

FileReadResult ReadModelFile(const std::string& path, ModelFileBuffer& file)
{
    // Read into a local block first, so that a failed read returns before file is touched.
    FileBytes bytes;
    FileReadResult result = ReadWholeFile(path, MAX_MODEL_FILE_BYTES, bytes);
    if (!result.ok)
        return result;
    // The kind is taken before the move, which leaves the local block's pointer null but its size
    // unchanged.
    file.kind = ModelFileKindOf(bytes.Span());
    file.bytes = std::move(bytes);
    file.path = path;
    file.loaded = true;
    return result;
}

} // namespace quorvex
