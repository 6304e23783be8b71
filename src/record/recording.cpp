// Starting, feeding and finishing a recording; the encoding thread.
#include "record/recording.h"

#include <cstring>
#include <new>

#include "record/encoder_loader.h"

namespace quorvex {
namespace {

constexpr std::size_t ERROR_SIZE = 512;

// Runs on the encoding thread. A null module means a PNG sequence, written frame by frame;
// otherwise add returns 0 on success, and its reason reaches error through DiscardReplacement,
// which gives up the new file as well.
bool EncodeFrame(Recording& recording, const std::uint32_t* pixels, std::string& error)
{
    if (recording.module == nullptr)
        return WritePngFrame(recording.png, pixels, error);
    char reason[ERROR_SIZE] = "";
    if (recording.module->add(recording.encoder, pixels, reason, sizeof reason) == 0)
        return true;
    error = DiscardReplacement(recording.output, reason).message;
    return false;
}

// Takes frames until TakeFrame returns null, once the queue is closed. After a failure it goes on
// taking and releasing them without encoding, because PushFrame waits while the queue is full and
// the main loop would otherwise hang.
void* EncodeFrames(void* context)
{
    Recording& recording = *static_cast<Recording*>(context);
    while (const std::uint32_t* frame = TakeFrame(recording.queue)) {
        // Relaxed is enough here: this thread is the one that sets the flag.
        if (!recording.failed.load(std::memory_order_relaxed)) {
            std::string error;
            bool encoded = false;
            // Memory a PNG's bytes or a message cannot have fails the recording, not the program.
            try {
                encoded = EncodeFrame(recording, frame, error);
            } catch (const std::bad_alloc&) {
                error = FramePath(recording.settings.name, recording.png.written) +
                        ": not enough memory to record";
            }
            if (!encoded) {
                // The text must be complete before the flag: the release store pairs with the
                // acquire loads in RecordFrame and FinishRecording, which read error without a
                // lock.
                recording.error = std::move(error);
                recording.failed.store(true, std::memory_order_release);
            }
        }
        ReleaseFrame(recording.queue);
    }
    return nullptr;
}

// Closing the queue before the join is what lets the thread's loop end. The flag makes a second
// call do nothing, as when the destructor runs after FinishRecording; a thread must not be joined
// twice.
void StopThread(Recording& recording)
{
    if (!recording.threadRunning)
        return;
    CloseFrameQueue(recording.queue);
    pthread_join(recording.thread, nullptr);
    recording.threadRunning = false;
}

} // namespace

Recording::~Recording()
{
    // The thread goes first, since it may still be inside the module's add with this encoder.
    StopThread(*this);
    if (module != nullptr && encoder != nullptr)
        module->close(encoder);
}

std::unique_ptr<Recording> StartRecording(const RecordSettings& settings, std::string& error)
{
    std::unique_ptr<Recording> recording(new (std::nothrow) Recording);
    const std::string target = FramePath(settings.name, 0);
    // The cast comes before the product, so that it is computed in size_t and not in int.
    if (recording == nullptr ||
        !CreateFrameQueue(recording->queue, static_cast<std::size_t>(settings.width) * settings.height)) {
        error = target + ": cannot record: out of memory";
        return nullptr;
    }
    recording->settings = settings;
    if (settings.name.format == RecordFormat::PngSequence) {
        PngSequence& png = recording->png;
        png.name = settings.name;
        png.encode = settings.encodePng;
        png.width = settings.width;
        png.height = settings.height;
        // The first file's folder is tried at once, so that a missing one ends the run before it starts.
        FileReplacement probe;
        const bool creatable = BeginReplacement(target, probe);
        const ModelWriteResult dropped = DiscardReplacement(probe);
        if (!creatable) {
            error = dropped.message;
            return nullptr;
        }
    } else {
        recording->module = LoadEncoderModule(settings.modulePath, error);
        if (recording->module == nullptr) {
            error = target + ": " + error;
            return nullptr;
        }
        if (!BeginReplacement(target, recording->output)) {
            error = DiscardReplacement(recording->output).message;
            return nullptr;
        }
        EncoderSettings encoder;
        encoder.kind = settings.name.format == RecordFormat::WebP ? EncoderWebP : EncoderMp4;
        encoder.width = settings.width;
        encoder.height = settings.height;
        encoder.fps = settings.fps;
        encoder.quality = settings.quality;
        encoder.lossless = settings.lossless;
        encoder.outputFd = recording->output.fd;
        char reason[ERROR_SIZE] = "";
        recording->encoder = recording->module->open(&encoder, reason, sizeof reason);
        if (recording->encoder == nullptr) {
            error = DiscardReplacement(recording->output, reason).message;
            return nullptr;
        }
    }
    const int started = pthread_create(&recording->thread, nullptr, EncodeFrames, recording.get());
    if (started != 0) {
        error = target + ": cannot start the encoding thread: " + std::strerror(started);
        return nullptr;
    }
    // Set only after pthread_create has succeeded, so that the destructor of a recording dropped
    // on an earlier return joins nothing.
    recording->threadRunning = true;
    return recording;
}

// Encoding runs behind the caller, so a failure shows at a later call than the frame that caused
// it: frame 3 may fail while frame 5 is being handed in.
bool RecordFrame(Recording& recording, const std::uint32_t* pixels, std::string& error)
{
    if (recording.failed.load(std::memory_order_acquire)) {
        error = recording.error;
        return false;
    }
    PushFrame(recording.queue, pixels);
    ++recording.framesIn;
    return true;
}

bool FinishRecording(Recording& recording, std::string& error)
{
    // After the join this thread alone uses the encoder, so finish cannot overlap an add.
    StopThread(recording);
    if (recording.failed.load(std::memory_order_acquire)) {
        error = recording.error;
        DiscardReplacement(recording.output);
        return false;
    }
    if (recording.module == nullptr)
        return true;
    const std::uint8_t* tail = nullptr;
    std::size_t tailSize = 0;
    char reason[ERROR_SIZE] = "";
    if (recording.module->finish(recording.encoder, &tail, &tailSize, reason, sizeof reason) != 0) {
        error = DiscardReplacement(recording.output, reason).message;
        return false;
    }
    // The encoder's last bytes must be appended before the commit puts the file in its target's
    // place.
    AppendToReplacement(recording.output, {tail, tailSize});
    const ModelWriteResult written = CommitReplacement(recording.output);
    if (!written.ok)
        error = written.message;
    return written.ok;
}

} // namespace quorvex
