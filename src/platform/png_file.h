// Saving a pixel buffer as an opaque RGB PNG file, and reading one back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvex {

// pixels are 0x00RRGGBB (the top byte is ignored), width * height of them, row after row. The file is
// 8-bit RGB without alpha; an existing file at path is replaced only by a complete new one. Needs no
// display. On failure error names the file and the reason.
bool SavePng(const std::string& path, const std::uint32_t* pixels, int width, int height, std::string& error);

// Reads any PNG into 0x00RRGGBB pixels (alpha dropped), for comparing saved frames with expected ones.
bool LoadPng(const std::string& path, std::vector<std::uint32_t>& pixels, int& width, int& height,
             std::string& error);

} // namespace quorvex
