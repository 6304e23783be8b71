// Finding and loading the encoder module, once, when the first WebP or MP4 recording starts.
#pragma once

#include <string>

#include "record/encoder_module.h"

namespace quorvex {

// Where the program's encoder module lies: beside the running program (a build tree), else in the
// library folder of the installed program.
std::string DefaultEncoderModulePath();

// Loads the module at path (kept for the rest of the run) and checks its version. nullptr with a
// one-line reason when it cannot be had.
const EncoderModule* LoadEncoderModule(const std::string& path, std::string& error);

} // namespace quorvex
