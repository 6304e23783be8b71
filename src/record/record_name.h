// What a --record name asks for: a PNG sequence through one number field, an animated WebP or an MP4.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvex {

enum class RecordFormat : std::uint8_t {
    PngSequence, // one file per pass, numbered from 0
    WebP,        // one animated WebP
    Mp4,         // one H.264 video
};

// A name split at its number field. Only a PNG sequence has one: prefix, the number (at least width
// digits, padded with zeros or spaces), suffix. A literal percent sign is written %%, and prefix and
// suffix hold it as one '%'.
struct RecordName {
    RecordFormat format = RecordFormat::WebP;
    std::string prefix;
    std::string suffix;
    int width = 0;        // digits at least, 0..MAX_NUMBER_WIDTH
    bool zeroPad = false; // %04d pads with zeros, %4d with spaces
};

inline constexpr int MAX_NUMBER_WIDTH = 20;

// Reads a name: a .png one (the extension in any case) with exactly one %d, %Nd or %0Nd in its file
// name part; or a .webp or .mp4 one without any. False with a one-line reason otherwise (no number
// field, two, one in a folder's name, an unknown conversion, another extension). The field is expanded
// by FramePath, never handed to printf.
bool ParseRecordName(std::string_view path, RecordName& name, std::string& reason);

// The file of the given pass (the whole name for a WebP or an MP4).
std::string FramePath(const RecordName& name, std::uint64_t pass);

} // namespace quorvex
