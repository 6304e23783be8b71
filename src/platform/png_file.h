// PNG images (and JPEG ones, for screenshots) encoded into memory, and PNG files read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvex {

// pixels are 0x00RRGGBB (the top byte is ignored), width * height of them, row after row. The image is
// 8-bit RGB without alpha. Needs no display and writes no file: the caller writes bytes where it
// wants them. On failure error says why, in one line.
bool EncodePng(const std::uint32_t* pixels, int width, int height, std::vector<std::uint8_t>& bytes,
               std::string& error);

// The same with the top byte as alpha (0 transparent, 255 opaque, not premultiplied): 8-bit RGBA.
bool EncodePngWithAlpha(const std::uint32_t* pixels, int width, int height, std::vector<std::uint8_t>& bytes,
                        std::string& error);

// The same as a baseline JPEG of quality 90.
bool EncodeJpeg(const std::uint32_t* pixels, int width, int height, std::vector<std::uint8_t>& bytes,
                std::string& error);

// Reads any PNG into 0x00RRGGBB pixels (alpha dropped), for comparing saved frames with expected ones.
bool LoadPng(const std::string& path, std::vector<std::uint32_t>& pixels, int& width, int& height,
             std::string& error);

// The same into 0xAARRGGBB pixels, alpha kept (255 where the image has none).
bool LoadPngWithAlpha(const std::string& path, std::vector<std::uint32_t>& pixels, int& width, int& height,
                      std::string& error);

} // namespace quorvex
