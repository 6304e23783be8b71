// The export of the mesh as shown: the ASC text and the 3DS image written as one.
#pragma once

#include <filesystem>

#include "model/model_store.h"
#include "model/replace_file.h"

namespace quorvex {

// Writes BuildAscText(model) to ascTarget and Build3dsImage(model) to tdsTarget (the program passes
// "object.asc" and "object.3ds"), all or nothing: both earlier files are replaced only when both new ones
// are whole on disk, and on any failure neither is touched and nothing is left beside them.
ModelWriteResult ExportModelFiles(const ModelStore& model, const std::filesystem::path& ascTarget,
                                  const std::filesystem::path& tdsTarget);

} // namespace quorvex
