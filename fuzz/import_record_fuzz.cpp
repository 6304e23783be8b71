// libFuzzer target: the import helper's record as the viewer receives it, any bytes. A record that is
// accepted must fill the store with faces naming stored vertices, and encode back to a record that
// reads the same.
#include "fuzz_model.h"
#include "import/import_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvex;
    static const std::unique_ptr<ModelStore> model = std::make_unique<ModelStore>();
    ImportRecord record;
    std::string error;
    if (!DecodeImportRecord({data, size}, record, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    FillModelStore(record.mesh, *model);
    fuzz::CheckFaces(*model);
    ImportRecord again;
    const std::vector<std::uint8_t> bytes = EncodeImportRecord(record);
    if (!DecodeImportRecord(bytes, again, error) || again.text != record.text ||
        again.mesh.triangles != record.mesh.triangles ||
        again.mesh.positions.size() != record.mesh.positions.size())
        std::abort();
    return 0;
}
