// What both reader fuzz targets check on every input, beyond the sanitizers.
#pragma once

#include <cstdlib>
#include <memory>

#include "model/model_file.h"
#include "model/model_store.h"

namespace quorvex::fuzz {

// The store is large; one per process, reused by every input as the program reuses its own.
inline ModelStore& Store(int which)
{
    static const std::unique_ptr<ModelStore> stores[2] = {std::make_unique<ModelStore>(),
                                                          std::make_unique<ModelStore>()};
    return *stores[which];
}

// Aborts (a libFuzzer crash) unless every stored face names stored vertices.
inline void CheckFaces(const ModelStore& model)
{
    for (std::size_t j = 0; j < model.faceCount; ++j)
        for (std::uint16_t index : model.faces[j].v)
            if (index >= model.vertexCount)
                std::abort();
}

// The mesh read back from an export must have the counts and faces that were written.
inline void CheckSameCountsAndFaces(const ModelStore& written, const ModelStore& read, ModelReadStatus status)
{
    if (status != ModelReadStatus::Complete || read.vertexCount != written.vertexCount ||
        read.faceCount != written.faceCount)
        std::abort();
    for (std::size_t j = 0; j < written.faceCount; ++j)
        for (int k = 0; k < 3; ++k)
            if (read.faces[j].v[k] != written.faces[j].v[k])
                std::abort();
}

} // namespace quorvex::fuzz
