// Loading the encoder module, once, when the first WebP or MP4 recording starts (found by
// EncoderModulePath).
#pragma once

#include <string>

#include "record/encoder_module.h"

namespace quorvex {

// Loads the module at path (kept for the rest of the run) and checks its version. nullptr with a
// one-line reason when it cannot be had, an empty path (the program's place unknown) included.
const EncoderModule* LoadEncoderModule(const std::string& path, std::string& error);

} // namespace quorvex
