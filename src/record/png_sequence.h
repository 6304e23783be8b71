// A recording as one PNG file per pass, each written whole beside its name and renamed into place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record/record_name.h"

namespace quorvex {

// Encodes width * height pixels 0x00RRGGBB (the top byte ignored) as an image file's bytes. False
// with a one-line reason.
using ImageEncoder = bool (*)(const std::uint32_t* pixels, int width, int height,
                              std::vector<std::uint8_t>& bytes, std::string& error);

struct PngSequence {
    RecordName name;
    ImageEncoder encode = nullptr;
    int width = 0;
    int height = 0;
    std::uint64_t written = 0; // files so far; the next one is numbered so
    std::vector<std::uint8_t> bytes;
};

// Writes the next file of the sequence. False with one line naming the file; the earlier file of that
// name, if any, is kept.
bool WritePngFrame(PngSequence& sequence, const std::uint32_t* pixels, std::string& error);

} // namespace quorvex
