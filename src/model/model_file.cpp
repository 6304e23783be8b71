// Telling the two model file formats apart, and the result both readers return.
#include "model/model_file.h"

#include "model/read_3ds.h"
#include "model/read_asc.h"
#include "model/read_notes.h"

namespace quorvex {

ModelFileKind ModelFileKindOf(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() >= 2 && (bytes[0] | bytes[1] << 8) == CHUNK_MAIN)
        return FileKind3ds;
    return FileKindAsc;
}

ModelReadResult ReadModel(ModelFileKind kind, std::span<const std::uint8_t> bytes, ModelStore& model)
{
    return kind == FileKind3ds ? Read3dsModel(bytes, model) : ReadAscModel(bytes, model);
}

ModelReadResult FinishRead(ReadNotes&& notes)
{
    ModelReadResult result;
    result.droppedFaces = notes.droppedFaces;
    result.message = std::move(notes.fault);
    if (notes.droppedFaces != 0) {
        if (!result.message.empty())
            result.message += "; ";
        AppendNumber(result.message, notes.droppedFaces) +=
            " faces with an index past their vertices dropped";
    }
    if (notes.limitReached)
        result.status = ModelReadStatus::LimitReached;
    else if (!result.message.empty())
        result.status = ModelReadStatus::Damaged;
    return result;
}

} // namespace quorvex
