// H.264 video in an MP4 file: 4:2:0 frames at a constant rate, the index moved to the front at the end.
#include "record/encoders/mp4_video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>

namespace quorvex {

// x264's constant rate factor when no quality is asked for: visually clean for rendered frames.
constexpr int MP4_DEFAULT_CRF = 18;
constexpr const char* MP4_PRESET = "veryfast";
// x264's own threads. Its default, one and a half per core, starts over twenty on this machine, each
// with its stack and frame buffers, for no gain at this frame size: eight measured as fast.
constexpr int MP4_THREADS = 8;

struct Mp4Video {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    std::int64_t frames = 0;
};

namespace {

void Say(char* error, std::size_t errorSize, const char* what, int code)
{
    char reason[AV_ERROR_MAX_STRING_SIZE] = "";
    av_strerror(code, reason, sizeof reason);
    std::snprintf(error, errorSize, "%s: %s", what, reason);
}

// The crf for a quality of 0..100: 0 the coarsest (51), 100 the finest that stays playable (1): crf 0 is
// lossless, which only the High 4:4:4 Predictive profile holds, and common players do not play that.
int CrfOf(int quality)
{
    return quality < 0 ? MP4_DEFAULT_CRF : std::max(1, (51 * (100 - quality) + 50) / 100);
}

// Hands every packet the encoder has ready to the muxer.
int WritePackets(Mp4Video& video)
{
    for (;;) {
        int status = avcodec_receive_packet(video.codec, video.packet);
        if (status == AVERROR(EAGAIN) || status == AVERROR_EOF)
            return 0;
        if (status < 0)
            return status;
        // libx264's packets come without a duration; the muxer then drops the last frame's.
        video.packet->duration = 1;
        av_packet_rescale_ts(video.packet, video.codec->time_base, video.stream->time_base);
        video.packet->stream_index = video.stream->index;
        status = av_interleaved_write_frame(video.format, video.packet);
        if (status < 0)
            return status;
    }
}

} // namespace

Mp4Video* OpenMp4Video(const EncoderSettings& settings, char* error, std::size_t errorSize)
{
    // What the libraries would print goes into our one line instead.
    av_log_set_level(AV_LOG_QUIET);
    std::unique_ptr<Mp4Video, void (*)(Mp4Video*)> video(new (std::nothrow) Mp4Video, CloseMp4Video);
    if (video == nullptr) {
        Say(error, errorSize, "cannot start the H.264 encoder", AVERROR(ENOMEM));
        return nullptr;
    }
    // The file is reached by name, so that the muxer can read back what it wrote when it moves the
    // index to the front.
    const std::string url = "file:/proc/self/fd/" + std::to_string(settings.outputFd);
    int status = avformat_alloc_output_context2(&video->format, nullptr, "mp4", url.c_str());
    if (status < 0) {
        Say(error, errorSize, "cannot start the MP4 muxer", status);
        return nullptr;
    }
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (encoder == nullptr) {
        std::snprintf(error, errorSize, "this FFmpeg has no libx264 encoder");
        return nullptr;
    }
    video->stream = avformat_new_stream(video->format, nullptr);
    video->codec = avcodec_alloc_context3(encoder);
    video->frame = av_frame_alloc();
    video->packet = av_packet_alloc();
    if (video->stream == nullptr || video->codec == nullptr || video->frame == nullptr ||
        video->packet == nullptr) {
        Say(error, errorSize, "cannot start the H.264 encoder", AVERROR(ENOMEM));
        return nullptr;
    }
    AVCodecContext& codec = *video->codec;
    codec.width = settings.width;
    codec.height = settings.height;
    codec.pix_fmt = AV_PIX_FMT_YUV420P;
    codec.thread_count = MP4_THREADS;
    codec.time_base = AVRational{1, settings.fps};
    codec.framerate = AVRational{settings.fps, 1};
    // The matrix and range the scaler converts with, said in the stream for the players.
    codec.colorspace = AVCOL_SPC_SMPTE170M;
    codec.color_range = AVCOL_RANGE_MPEG;
    if (video->format->oformat->flags & AVFMT_GLOBALHEADER)
        codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(codec.priv_data, "preset", MP4_PRESET, 0);
    av_opt_set_int(codec.priv_data, "crf", CrfOf(settings.quality), 0);
    status = avcodec_open2(&codec, encoder, nullptr);
    if (status >= 0)
        status = avcodec_parameters_from_context(video->stream->codecpar, &codec);
    if (status < 0) {
        Say(error, errorSize, "cannot start the H.264 encoder", status);
        return nullptr;
    }
    video->stream->time_base = codec.time_base;
    video->stream->avg_frame_rate = codec.framerate;

    video->frame->format = codec.pix_fmt;
    video->frame->width = codec.width;
    video->frame->height = codec.height;
    status = av_frame_get_buffer(video->frame, 0);
    if (status < 0) {
        Say(error, errorSize, "cannot start the H.264 encoder", status);
        return nullptr;
    }
    video->scaler =
        sws_getContext(codec.width, codec.height, AV_PIX_FMT_BGR0, codec.width, codec.height,
                       AV_PIX_FMT_YUV420P, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (video->scaler == nullptr) {
        Say(error, errorSize, "cannot start the colour conversion", AVERROR(ENOMEM));
        return nullptr;
    }

    status = avio_open(&video->format->pb, url.c_str(), AVIO_FLAG_WRITE);
    if (status < 0) {
        Say(error, errorSize, "cannot open the file", status);
        return nullptr;
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "+faststart", 0);
    status = avformat_write_header(video->format, &options);
    av_dict_free(&options);
    if (status < 0) {
        Say(error, errorSize, "cannot write the MP4 header", status);
        return nullptr;
    }
    video->headerWritten = true;
    return video.release();
}

int AddMp4Frame(Mp4Video& video, const std::uint32_t* pixels, char* error, std::size_t errorSize)
{
    int status = av_frame_make_writable(video.frame);
    if (status >= 0) {
        const std::uint8_t* source[1] = {reinterpret_cast<const std::uint8_t*>(pixels)};
        const int stride[1] = {video.codec->width * 4};
        sws_scale(video.scaler, source, stride, 0, video.codec->height, video.frame->data,
                  video.frame->linesize);
        video.frame->pts = video.frames++;
        status = avcodec_send_frame(video.codec, video.frame);
    }
    if (status >= 0)
        status = WritePackets(video);
    if (status >= 0 && video.format->pb->error < 0)
        status = video.format->pb->error;
    if (status < 0) {
        Say(error, errorSize, "the H.264 encoding failed", status);
        return -1;
    }
    return 0;
}

int FinishMp4Video(Mp4Video& video, char* error, std::size_t errorSize)
{
    int status = avcodec_send_frame(video.codec, nullptr);
    if (status >= 0)
        status = WritePackets(video);
    if (status >= 0)
        status = av_write_trailer(video.format);
    video.headerWritten = false;
    if (status >= 0 && video.format->pb->error < 0)
        status = video.format->pb->error;
    const int closed = avio_closep(&video.format->pb);
    if (status >= 0)
        status = closed;
    if (status < 0) {
        Say(error, errorSize, "cannot finish the MP4 file", status);
        return -1;
    }
    return 0;
}

void CloseMp4Video(Mp4Video* video)
{
    if (video == nullptr)
        return;
    if (video->format != nullptr) {
        avio_closep(&video->format->pb);
        avformat_free_context(video->format);
    }
    avcodec_free_context(&video->codec);
    sws_freeContext(video->scaler);
    av_frame_free(&video->frame);
    av_packet_free(&video->packet);
    delete video;
}

} // namespace quorvex
