// Telling the two model file formats apart, and the result both readers return.
#include "model/model_file.h"

#include "model/little_endian.h"
#include "model/read_3ds.h"
#include "model/read_asc.h"
#include "model/read_notes.h"

namespace quorvex {

ModelFileKind ModelFileKindOf(std::span<const std::uint8_t> bytes)
{
    // The size test must come first, as LoadU16 reads two bytes unchecked.
    if (bytes.size() >= 2 && LoadU16(bytes.data()) == CHUNK_MAIN)
        return FileKind3ds;
    return FileKindAsc;
}

ModelReadResult ReadModel(ModelFileKind kind, std::span<const std::uint8_t> bytes, ModelStore& model)
{
    // Every kind but FileKind3ds takes the ASC branch, so a caller must not pass FileKindImported.
    return kind == FileKind3ds ? Read3dsModel(bytes, model) : ReadAscModel(bytes, model);
}

// Builds the message and derives the status from it: no fault, 3 dropped faces and 2 objects give
// "3 faces with an index past their vertices dropped; kept the first of 2 objects" and Damaged.
// The fault text is moved out of notes.
ModelReadResult FinishRead(ReadNotes&& notes)
{
    ModelReadResult result;
    result.droppedFaces = notes.droppedFaces;
    result.nonFiniteCoordinates = notes.nonFiniteCoordinates;
    result.message = std::move(notes.fault);
    const auto add = [&result](std::uint64_t count, const char* text) {
        if (count == 0)
            return;
        if (!result.message.empty())
            result.message += "; ";
        AppendNumber(result.message, count) += text;
    };
    add(notes.droppedFaces, " faces with an index past their vertices dropped");
    add(notes.nonFiniteCoordinates, " non-finite coordinates read as 0");
    // Taken before the object note is appended, so leaving out further objects does not by itself
    // count as damage.
    const bool damaged = !result.message.empty();
    if (notes.objectsInFile > 1) {
        if (damaged)
            result.message += "; ";
        AppendNumber(result.message += "kept the first of ", notes.objectsInFile) += " objects";
    }
    // The first match wins: a reached limit hides damage, and damage hides FirstObjectOnly, though
    // the message still carries those notes.
    if (notes.limitReached)
        result.status = ModelReadStatus::LimitReached;
    else if (damaged)
        result.status = ModelReadStatus::Damaged;
    else if (notes.objectsInFile > 1)
        result.status = ModelReadStatus::FirstObjectOnly;
    return result;
}

} // namespace quorvex
