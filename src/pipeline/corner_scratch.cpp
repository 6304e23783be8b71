// Sizing a frame's corner scratch.
#include "pipeline/corner_scratch.h"

namespace quorvex {

void ReserveCornerScratch(CornerScratch& scratch, std::uint32_t vertexCount, std::uint32_t faceCount)
{
    GrowArray(scratch.points, vertexCount);
    GrowArray(scratch.cornerColours, vertexCount);
    GrowArray(scratch.faceColours, faceCount);
    GrowArray(scratch.groupRows, faceCount / FACE_GROUP + 1);
    if (scratch.recordCapacity < vertexCount) {
        // As GrowArray does: the old block goes before the new one is had.
        scratch.records.reset();
        scratch.recordCapacity = 0;
        scratch.records = std::make_unique_for_overwrite<std::byte[]>(MAX_CORNER_RECORD * vertexCount);
        scratch.recordCapacity = vertexCount;
    }
}

} // namespace quorvex
