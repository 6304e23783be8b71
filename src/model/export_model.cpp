// The export of the mesh as shown, both files as one.
#include "model/export_model.h"

#include "model/write_3ds.h"
#include "model/write_asc.h"

namespace quorvex {

ModelWriteResult ExportModelFiles(const ModelStore& model, const std::filesystem::path& ascTarget,
                                  const std::filesystem::path& tdsTarget)
{
    const std::string text = BuildAscText(model);
    const std::vector<std::uint8_t> image = Build3dsImage(model);
    const FileContents files[] = {
        {ascTarget, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}}, {tdsTarget, image}};
    return ReplaceFiles(files);
}

} // namespace quorvex
