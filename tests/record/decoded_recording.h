// Recordings read back through the formats' own decoders, to check what the files hold, not what
// their headers say.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quorvex::test {

using Pixels = std::vector<std::uint32_t>; // 0x00RRGGBB, row after row

struct DecodedRecording {
    bool ok = false;
    std::string error;
    int width = 0;
    int height = 0;
    int frames = 0;             // decoded, one by one
    std::map<int, Pixels> kept; // the frames asked for, by number
    // WebP: the loop count (0: for ever) and every frame's start in milliseconds, then the end.
    int loopCount = -1;
    std::vector<int> timestampsMs;
    // MP4: the codec, the pixel format and the stream's frame rate; every frame's start in frames.
    std::string codec;
    std::string pixelFormat;
    std::string profile; // the H.264 profile's name, "High" say
    int rateNumerator = 0;
    int rateDenominator = 0;
    std::vector<std::int64_t> framePts; // in 1 / rate units
    bool indexFirst = false;            // the index box comes before the media data
};

// The whole animation, composed frame by frame as a player shows it.
DecodedRecording DecodeWebP(const std::string& path, const std::set<int>& keep);

// Every frame of the first video stream, turned back into RGB with the matrix the recording used.
DecodedRecording DecodeMp4(const std::string& path, const std::set<int>& keep);

// Peak signal-to-noise ratio over the red, green and blue of two frames of the same size, in dB.
double Psnr(const Pixels& a, const Pixels& b);

} // namespace quorvex::test
