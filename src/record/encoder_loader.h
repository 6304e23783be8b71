// Finding and loading the encoder module, once, when the first WebP or MP4 recording starts.
#pragma once

#include <filesystem>
#include <string>

#include "record/encoder_module.h"

namespace quorvex {

// Where the encoder module of the program at program (an absolute path) lies: beside it (a build tree),
// else in the library folder of the installed program. Empty for a program whose place is not known: the
// module is never looked for in the working directory, where anyone may have left a library of its name.
std::string EncoderModulePath(const std::filesystem::path& program);

// EncoderModulePath of the running program.
std::string DefaultEncoderModulePath();

// Loads the module at path (kept for the rest of the run) and checks its version. nullptr with a
// one-line reason when it cannot be had.
const EncoderModule* LoadEncoderModule(const std::string& path, std::string& error);

} // namespace quorvex
