// Animated WebP: every frame handed to the animation encoder at its time, the file assembled at the end.
#include "record/encoders/webp_animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>
#include <memory>
#include <new>

namespace quorvex {

// Lossy quality when none is asked for. Of libwebp's methods 0..6, 2 with its second thread measured
// fastest on turntables (1.7 times faster than 4, for 6 % more bytes).
constexpr int WEBP_DEFAULT_QUALITY = 90;
constexpr int WEBP_LOSSY_METHOD = 2;
// Lossless, quality is effort: its tenth picks libwebp's lossless preset 0..9. The fastest, 0, is the
// default: a turntable at 9 takes minutes, at 1 three times as long as at 0 for a quarter fewer bytes.
constexpr int WEBP_LOSSLESS_DEFAULT_QUALITY = 0;

struct WebPAnimation {
    WebPAnimEncoder* encoder = nullptr;
    WebPConfig config;
    WebPPicture picture;
    int fps = 50;
    long frames = 0;
    WebPData assembled = {nullptr, 0};
};

namespace {

void Say(char* error, std::size_t errorSize, const char* what, const char* why)
{
    std::snprintf(error, errorSize, "%s%s%s", what, why != nullptr && *why != 0 ? ": " : "",
                  why != nullptr ? why : "");
}

// Milliseconds at which frame i starts: i / fps seconds, rounded half up, so that the durations of a
// rate that does not divide 1000 alternate and their sum stays exact.
int TimestampOf(long frame, int fps)
{
    return static_cast<int>((2000L * frame + fps) / (2L * fps));
}

} // namespace

WebPAnimation* OpenWebPAnimation(const EncoderSettings& settings, char* error, std::size_t errorSize)
{
    std::unique_ptr<WebPAnimation, void (*)(WebPAnimation*)> animation(new (std::nothrow) WebPAnimation,
                                                                       CloseWebPAnimation);
    if (animation == nullptr) {
        Say(error, errorSize, "cannot start the WebP encoder", "out of memory");
        return nullptr;
    }
    WebPDataInit(&animation->assembled);
    animation->fps = settings.fps;
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options) || !WebPConfigInit(&animation->config) ||
        !WebPPictureInit(&animation->picture)) {
        Say(error, errorSize, "the WebP library does not match its headers", nullptr);
        return nullptr;
    }
    options.anim_params.loop_count = 0; // for ever
    options.anim_params.bgcolor = 0xFF000000u;
    options.allow_mixed = 0; // a lossless recording stays lossless in every frame
    WebPConfig& config = animation->config;
    config.lossless = settings.lossless != 0;
    config.thread_level = 1;
    if (config.lossless) {
        const int effort = settings.quality >= 0 ? settings.quality : WEBP_LOSSLESS_DEFAULT_QUALITY;
        WebPConfigLosslessPreset(&config, effort < 90 ? effort / 10 : 9);
    } else {
        config.quality = static_cast<float>(settings.quality >= 0 ? settings.quality : WEBP_DEFAULT_QUALITY);
        config.method = WEBP_LOSSY_METHOD;
    }
    if (!WebPValidateConfig(&config)) {
        Say(error, errorSize, "the WebP settings are refused", nullptr);
        return nullptr;
    }
    animation->encoder = WebPAnimEncoderNew(settings.width, settings.height, &options);
    if (animation->encoder == nullptr) {
        Say(error, errorSize, "cannot start the WebP encoder", "out of memory");
        return nullptr;
    }
    WebPPicture& picture = animation->picture;
    picture.use_argb = 1;
    picture.width = settings.width;
    picture.height = settings.height;
    picture.argb_stride = settings.width;
    return animation.release();
}

int AddWebPFrame(WebPAnimation& animation, const std::uint32_t* pixels, char* error, std::size_t errorSize)
{
    // The encoder copies the frame before it returns and writes nothing through the pointer.
    animation.picture.argb = const_cast<std::uint32_t*>(pixels);
    const int added = WebPAnimEncoderAdd(animation.encoder, &animation.picture,
                                         TimestampOf(animation.frames, animation.fps), &animation.config);
    animation.picture.argb = nullptr;
    if (!added) {
        Say(error, errorSize, "the WebP encoder failed", WebPAnimEncoderGetError(animation.encoder));
        return -1;
    }
    ++animation.frames;
    return 0;
}

int FinishWebPAnimation(WebPAnimation& animation, const std::uint8_t** tail, std::size_t* tailSize,
                        char* error, std::size_t errorSize)
{
    // The closing call with no picture gives the last frame its duration.
    if (!WebPAnimEncoderAdd(animation.encoder, nullptr, TimestampOf(animation.frames, animation.fps),
                            nullptr) ||
        !WebPAnimEncoderAssemble(animation.encoder, &animation.assembled)) {
        Say(error, errorSize, "the WebP encoder failed", WebPAnimEncoderGetError(animation.encoder));
        return -1;
    }
    *tail = animation.assembled.bytes;
    *tailSize = animation.assembled.size;
    return 0;
}

void CloseWebPAnimation(WebPAnimation* animation)
{
    if (animation == nullptr)
        return;
    WebPAnimEncoderDelete(animation->encoder);
    WebPDataClear(&animation->assembled);
    delete animation;
}

} // namespace quorvex
