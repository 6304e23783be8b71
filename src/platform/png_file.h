// Saving a pixel buffer as an opaque RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace quorvex {

// pixels are 0x00RRGGBB (the top byte is ignored), width * height of them, row after row.
bool SavePng(const std::string& path, const std::uint32_t* pixels, int width, int height, std::string& error);

} // namespace quorvex
