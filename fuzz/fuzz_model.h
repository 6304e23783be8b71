// The check both reader fuzz targets run on every input, beyond the sanitizers.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

#include "model/model_file.h"
#include "model/model_store.h"

namespace quorvex::fuzz {

// Aborts (a libFuzzer crash) unless every stored face names stored vertices.
inline void CheckFaces(const ModelStore& model)
{
    for (std::size_t j = 0; j < model.faceCount; ++j)
        for (std::uint32_t index : model.faces[j].v)
            if (index >= model.vertexCount)
                std::abort();
}

// Reads the input, exports what was read (as if it were the frame's transformed vertices) and reads
// the export back: it must be complete, with the same counts and faces, and with the same vertex bits
// when exact is set. exportBytes returns a contiguous container of bytes or chars.
template <class Read, class Export>
void ReadExportReadBack(std::span<const std::uint8_t> input, Read read, Export exportBytes, bool exact)
{
    // One pair per process, reused as the program reuses its one store: arrays that grow and keep what
    // an earlier mesh left past the counts.
    static const std::unique_ptr<ModelStore> model = std::make_unique<ModelStore>();
    static const std::unique_ptr<ModelStore> again = std::make_unique<ModelStore>();
    read(input, *model, MAX_VERTICES);
    CheckFaces(*model);

    std::copy_n(model->vertices.begin(), model->vertexCount, model->transformedVertices.begin());
    const auto written = exportBytes(*model);
    const ModelReadResult r =
        read({reinterpret_cast<const std::uint8_t*>(written.data()), written.size()}, *again, MAX_VERTICES);
    if (r.status != ModelReadStatus::Complete || again->vertexCount != model->vertexCount ||
        again->faceCount != model->faceCount)
        std::abort();
    if (model->faceCount != 0 &&
        std::memcmp(again->faces.data(), model->faces.data(), model->faceCount * sizeof(Face)) != 0)
        std::abort();
    if (exact && model->vertexCount != 0 &&
        std::memcmp(again->vertices.data(), model->vertices.data(), model->vertexCount * sizeof(Float3)) != 0)
        std::abort();
}

} // namespace quorvex::fuzz
