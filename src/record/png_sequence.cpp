// Writing the files of a PNG sequence.
#include "record/png_sequence.h"

#include "model/replace_file.h"

namespace quorvex {

// Encodes one frame into the sequence's reused byte buffer and puts it in place as the next
// numbered file.
bool WritePngFrame(PngSequence& sequence, const std::uint32_t* pixels, std::string& error)
{
    const std::string path = FramePath(sequence.name, sequence.written);
    if (!sequence.encode(pixels, sequence.width, sequence.height, sequence.bytes, error)) {
        FileReplacement none;
        none.target = path;
        error = DiscardReplacement(none, error).message;
        return false;
    }
    const ModelWriteResult written = ReplaceFile(path, sequence.bytes);
    if (!written.ok) {
        error = written.message;
        return false;
    }
    // Counted only after success, so a call after a failure aims at the same number again.
    ++sequence.written;
    return true;
}

} // namespace quorvex
