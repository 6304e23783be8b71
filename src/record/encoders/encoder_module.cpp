// The encoder module's entry: one table that dispatches to the WebP or the MP4 encoder.
#include "record/encoder_module.h"
#include "record/encoders/mp4_video.h"
#include "record/encoders/webp_animation.h"

#include <cstdio>
#include <new>

// One recording's encoder: exactly one of the two is set.
struct Encoder {
    // Add and Finish test this pointer alone, so it has to stay null for an MP4.
    quorvex::WebPAnimation* webp = nullptr;
    quorvex::Mp4Video* mp4 = nullptr;
};

namespace {

Encoder* Open(const EncoderSettings* settings, char* error, std::size_t errorSize)
{
    Encoder made;
    if (settings->kind == EncoderWebP)
        made.webp = quorvex::OpenWebPAnimation(*settings, error, errorSize);
    else if (settings->kind == EncoderMp4)
        made.mp4 = quorvex::OpenMp4Video(*settings, error, errorSize);
    else
        std::snprintf(error, errorSize, "unknown encoder %d", static_cast<int>(settings->kind));
    // Whichever branch ran has already written its reason into error.
    if (made.webp == nullptr && made.mp4 == nullptr)
        return nullptr;
    Encoder* encoder = new (std::nothrow) Encoder(made);
    // Running out of memory is reported through error, not thrown across the C interface. Both
    // closers accept null, so the unset one needs no test.
    if (encoder == nullptr) {
        std::snprintf(error, errorSize, "out of memory");
        quorvex::CloseWebPAnimation(made.webp);
        quorvex::CloseMp4Video(made.mp4);
    }
    return encoder;
}

int Add(Encoder* encoder, const std::uint32_t* pixels, char* error, std::size_t errorSize)
{
    return encoder->webp != nullptr ? quorvex::AddWebPFrame(*encoder->webp, pixels, error, errorSize)
                                    : quorvex::AddMp4Frame(*encoder->mp4, pixels, error, errorSize);
}

// The outputs are cleared first because the MP4 branch is not given them: its caller reads a null
// tail of size 0, and so does the caller of a WebP finish that failed.
int Finish(Encoder* encoder, const std::uint8_t** tail, std::size_t* tailSize, char* error,
           std::size_t errorSize)
{
    *tail = nullptr;
    *tailSize = 0;
    return encoder->webp != nullptr
               ? quorvex::FinishWebPAnimation(*encoder->webp, tail, tailSize, error, errorSize)
               : quorvex::FinishMp4Video(*encoder->mp4, error, errorSize);
}

// A WebP tail handed out by Finish is freed here with its animation.
void Close(Encoder* encoder)
{
    if (encoder == nullptr)
        return;
    quorvex::CloseWebPAnimation(encoder->webp);
    quorvex::CloseMp4Video(encoder->mp4);
    delete encoder;
}

// The values follow the field order of EncoderModule; the loader compares the version before it
// hands the table on.
constexpr EncoderModule MODULE = {ENCODER_MODULE_VERSION, Open, Add, Finish, Close};

} // namespace

// C linkage keeps the name as ENCODER_MODULE_ENTRY spells it for dlsym, and default visibility
// exports it even where symbols are hidden.
extern "C" __attribute__((visibility("default"))) const EncoderModule* QuorvexEncoderModule()
{
    return &MODULE;
}
