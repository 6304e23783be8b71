// The interface of the encoder module: the WebP and MP4 encoders, in a shared object of their own that
// is loaded only when a recording starts, so that their libraries cost nothing when none is made.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// Bumped whenever a record below changes: a module from another build is refused.
inline constexpr std::uint32_t ENCODER_MODULE_VERSION = 1;

enum EncoderKind : std::int32_t {
    EncoderWebP = 1,
    EncoderMp4 = 2,
};

struct EncoderSettings {
    std::int32_t kind = EncoderWebP;
    std::int32_t width = 0; // pixels; even for an MP4
    std::int32_t height = 0;
    std::int32_t fps = 50;      // frames per second written into the file
    std::int32_t quality = -1;  // 0..100, or -1 for the format's default
    std::int32_t lossless = 0;  // WebP only: frames equal to the pixels handed in
    std::int32_t outputFd = -1; // MP4: an open, empty, seekable file that receives the video as it is
                                // encoded; the encoder never closes it. WebP: unused
};

struct Encoder; // one recording's encoder state, owned by the module

// Every function returns 0 on success; on failure it writes one line, without the file's name, into
// error (errorSize bytes, terminated). Frames are width * height pixels 0xFFRRGGBB, row after row.
struct EncoderModule {
    std::uint32_t version;
    Encoder* (*open)(const EncoderSettings* settings, char* error, std::size_t errorSize);
    int (*add)(Encoder* encoder, const std::uint32_t* pixels, char* error, std::size_t errorSize);
    // Ends the encoding. What the caller still has to append to the file comes back in tail (the whole
    // animation for a WebP, nothing for an MP4), valid until close.
    int (*finish)(Encoder* encoder, const std::uint8_t** tail, std::size_t* tailSize, char* error,
                  std::size_t errorSize);
    // Frees everything, finished or not.
    void (*close)(Encoder* encoder);
};

// The module's one exported symbol.
const EncoderModule* QuorvexEncoderModule();
inline constexpr const char* ENCODER_MODULE_ENTRY = "QuorvexEncoderModule";

} // extern "C"
