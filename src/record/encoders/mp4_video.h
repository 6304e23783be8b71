// H.264 in MP4 through libavcodec's libx264 encoder and libavformat's muxer.
#pragma once

#include "record/encoder_module.h"

namespace quorvex {

struct Mp4Video;

Mp4Video* OpenMp4Video(const EncoderSettings& settings, char* error, std::size_t errorSize);
int AddMp4Frame(Mp4Video& video, const std::uint32_t* pixels, char* error, std::size_t errorSize);
int FinishMp4Video(Mp4Video& video, char* error, std::size_t errorSize);
void CloseMp4Video(Mp4Video* video);

} // namespace quorvex
