// Decoding recordings with libwebp's demuxer and with libavformat and libavcodec.
#include "decoded_recording.h"

#include <webp/demux.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <cstring>

#include "../test_files.h"

namespace quorvex::test {
namespace {

// Needs four readable bytes at the pointer. Each byte is widened to unsigned before its shift,
// since a top byte of 0x80 or more would otherwise be shifted into the sign of an int. The bytes
// 00 00 01 20 give 288.
std::uint32_t BigEndian32(const std::uint8_t* at)
{
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// Walks the top-level boxes: true when "moov" comes before "mdat".
bool IndexComesFirst(const std::vector<std::uint8_t>& bytes)
{
    std::size_t at = 0;
    // A box header is eight bytes, a size and then a type, so both reads below stay inside the
    // file. An empty or cut-off file ends the walk as false.
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = BigEndian32(&bytes[at]);
        const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
        if (type == "moov")
            return true;
        // Sizes 0 and 1 are special in MP4 (up to the end of the file, and a 64-bit size that
        // follows). Neither is followed here, and stopping also keeps a size of 0 from looping for
        // ever.
        if (type == "mdat" || size < 8)
            return false;
        // The size counts the header too: a 32-byte box at 0 puts the next one at 32.
        at += size;
    }
    return false;
}

} // namespace

DecodedRecording DecodeWebP(const std::string& path, const std::set<int>& keep)
{
    DecodedRecording decoded;
    const std::vector<std::uint8_t> bytes = FileBytes(path);
    // This only points into the bytes, and the decoder reads from them throughout, so the vector
    // must outlive it.
    WebPData data = {bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_BGRA; // in memory B, G, R, A: our 0xAARRGGBB words
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    WebPAnimInfo info;
    if (decoder == nullptr || !WebPAnimDecoderGetInfo(decoder, &info)) {
        decoded.error = path + ": not an animated WebP";
        // Reached with a null decoder too, which the delete accepts.
        WebPAnimDecoderDelete(decoder);
        return decoded;
    }
    decoded.width = static_cast<int>(info.canvas_width);
    decoded.height = static_cast<int>(info.canvas_height);
    decoded.loopCount = static_cast<int>(info.loop_count);
    // The first frame starts at 0 and each frame adds its end, so N frames leave N + 1 entries:
    // three frames at 50 a second give 0, 20, 40, 60.
    decoded.timestampsMs.push_back(0);
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        std::uint8_t* frame = nullptr;
        int end = 0;
        if (!WebPAnimDecoderGetNext(decoder, &frame, &end)) {
            decoded.error = path + ": frame " + std::to_string(decoded.frames) + " does not decode";
            WebPAnimDecoderDelete(decoder);
            return decoded;
        }
        // A frame's timestamp is its end: the next one's start.
        decoded.timestampsMs.push_back(end);
        // Frames are numbered from 0. The buffer belongs to the decoder, which reuses it for the
        // next frame, so a kept one has to be copied.
        if (keep.count(decoded.frames)) {
            Pixels& pixels = decoded.kept[decoded.frames];
            pixels.resize(std::size_t(decoded.width) * decoded.height);
            std::memcpy(pixels.data(), frame, pixels.size() * 4);
            // Clears the alpha byte, so that 0xFF123456 becomes 0x00123456 and compares equal to
            // pixels that carry none.
            for (std::uint32_t& p : pixels)
                p &= 0xFFFFFFu;
        }
        ++decoded.frames;
    }
    WebPAnimDecoderDelete(decoder);
    decoded.ok = true;
    return decoded;
}

DecodedRecording DecodeMp4(const std::string& path, const std::set<int>& keep)
{
    DecodedRecording decoded;
    decoded.indexFirst = IndexComesFirst(FileBytes(path));
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
        decoded.error = path + ": not a video file";
        avformat_close_input(&format);
        return decoded;
    }
    const AVCodec* codec = nullptr;
    // Negative when there is no video stream or no decoder for it. The context then stays null,
    // and the test below stops before it indexes the streams.
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    AVCodecContext* context = index >= 0 ? avcodec_alloc_context3(codec) : nullptr;
    if (context == nullptr || avcodec_parameters_to_context(context, format->streams[index]->codecpar) < 0 ||
        avcodec_open2(context, codec, nullptr) < 0) {
        decoded.error = path + ": no video stream that decodes";
        avcodec_free_context(&context);
        avformat_close_input(&format);
        return decoded;
    }
    const AVStream* stream = format->streams[index];
    decoded.codec = codec->name;
    decoded.width = context->width;
    decoded.height = context->height;
    const char* pixelFormat = av_get_pix_fmt_name(context->pix_fmt);
    decoded.pixelFormat = pixelFormat != nullptr ? pixelFormat : "";
    const char* profile = avcodec_profile_name(context->codec_id, stream->codecpar->profile);
    decoded.profile = profile != nullptr ? profile : "";
    decoded.rateNumerator = stream->avg_frame_rate.num;
    decoded.rateDenominator = stream->avg_frame_rate.den;
    // Source and target have the same size, so this only converts the pixel format.
    SwsContext* scaler =
        sws_getContext(context->width, context->height, context->pix_fmt, context->width, context->height,
                       AV_PIX_FMT_BGR0, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet may yield no frame or several, so this drains the decoder until it wants more
    // input or has ended. Frames come out in display order.
    const auto receive = [&] {
        while (avcodec_receive_frame(context, frame) >= 0) {
            // Turns a timestamp from the stream's time base into frame periods: with a base of
            // 1/12800 and 50 frames a second, 256 becomes 1. A constant rate therefore reads 0, 1,
            // 2 and so on.
            decoded.framePts.push_back(av_rescale_q(frame->best_effort_timestamp, stream->time_base,
                                                    av_inv_q(stream->avg_frame_rate)));
            if (keep.count(decoded.frames)) {
                Pixels& pixels = decoded.kept[decoded.frames];
                pixels.resize(std::size_t(decoded.width) * decoded.height);
                std::uint8_t* planes[1] = {reinterpret_cast<std::uint8_t*>(pixels.data())};
                const int strides[1] = {decoded.width * 4};
                sws_scale(scaler, frame->data, frame->linesize, 0, decoded.height, planes, strides);
                for (std::uint32_t& p : pixels)
                    p &= 0xFFFFFFu;
            }
            ++decoded.frames;
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0)
            receive();
        // Each packet read holds a reference that must be dropped, also when it belongs to another
        // stream.
        av_packet_unref(packet);
    }
    // A null packet starts the flush. Without it the frames the decoder still holds back for
    // reordering would be missing from the end.
    avcodec_send_packet(context, nullptr);
    receive();
    decoded.ok = scaler != nullptr;
    av_frame_free(&frame);
    av_packet_free(&packet);
    sws_freeContext(scaler);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    return decoded;
}

double Psnr(const Pixels& a, const Pixels& b)
{
    // Frames that cannot be compared score 0, which fails any positive threshold.
    if (a.size() != b.size() || a.empty())
        return 0.0;
    double squares = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16}) {
            // The channels become signed before the subtraction, as 10 - 12 would wrap round in
            // unsigned arithmetic.
            const int d = int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF);
            squares += d * d;
        }
    const double mse = squares / (3.0 * a.size());
    // Equal frames have no error to divide by and count as infinite. A mean square error of 1
    // gives about 48.1 dB, and 35 dB allows one of about 20.6.
    return mse == 0.0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / mse);
}

} // namespace quorvex::test
