// Animated WebP through libwebp's animation encoder.
#pragma once

#include "record/encoder_module.h"

namespace quorvex {

// Turns frames into one animated WebP held in memory. Open comes first, then frames in playing
// order, then finish; the tail it returns belongs to the animation until close.
struct WebPAnimation;

WebPAnimation* OpenWebPAnimation(const EncoderSettings& settings, char* error, std::size_t errorSize);
int AddWebPFrame(WebPAnimation& animation, const std::uint32_t* pixels, char* error, std::size_t errorSize);
int FinishWebPAnimation(WebPAnimation& animation, const std::uint8_t** tail, std::size_t* tailSize,
                        char* error, std::size_t errorSize);
void CloseWebPAnimation(WebPAnimation* animation);

} // namespace quorvex
