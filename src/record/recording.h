// One recording run: frames handed in by the main loop, encoded on a thread of their own, written
// beside the target and put in its place when whole.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <pthread.h>
#include <string>

#include "model/replace_file.h"
#include "record/encoder_module.h"
#include "record/frame_queue.h"
#include "record/png_sequence.h"
#include "record/record_name.h"

namespace quorvex {

struct RecordSettings {
    RecordName name;
    int width = 0;
    int height = 0;
    int fps = 50;                     // 1..240
    int quality = -1;                 // 0..100, or -1 for the format's default
    bool lossless = false;            // WebP only
    ImageEncoder encodePng = nullptr; // a PNG sequence's files
    std::string modulePath;           // the encoder module, for a WebP or an MP4
};

struct Recording {
    RecordSettings settings;
    FrameQueue queue;
    PngSequence png;                       // a PNG sequence's writer
    const EncoderModule* module = nullptr; // a WebP's or an MP4's encoder
    Encoder* encoder = nullptr;
    FileReplacement output; // where the WebP or the MP4 goes; dropped unless committed
    pthread_t thread{};
    bool threadRunning = false;
    std::uint64_t framesIn = 0; // handed to RecordFrame
    // Set once by the encoding thread, after error; the rest of the frames are then only let go.
    std::atomic<bool> failed{false};
    std::string error;

    Recording() = default;
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
    // A recording not finished leaves no file: its new file is discarded.
    ~Recording();
};

// Loads what the format needs, opens the output beside the target and starts the encoding thread.
// nullptr with one line naming the file when any of that fails.
std::unique_ptr<Recording> StartRecording(const RecordSettings& settings, std::string& error);

// Hands the next frame (width * height pixels 0x00RRGGBB) to the encoder, waiting while eight are
// queued. False, with the encoder's one line, once the recording has failed; later frames are ignored.
bool RecordFrame(Recording& recording, const std::uint32_t* pixels, std::string& error);

// Waits for the frames queued, ends the encoding and puts the file in its place. False with one line
// when anything failed; an earlier file of the target's name is then kept.
bool FinishRecording(Recording& recording, std::string& error);

} // namespace quorvex
