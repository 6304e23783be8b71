// libFuzzer target: the 3DS reader on any bytes, then the export of what it read read back.
#include <cstring>

#include "fuzz_model.h"
#include "model/read_3ds.h"
#include "model/write_3ds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvex;
    ModelStore& model = fuzz::Store(0);
    Read3dsModel({data, size}, model);
    fuzz::CheckFaces(model);

    std::memcpy(model.transformedVertices.data(), model.vertices.data(), model.vertexCount * sizeof(Float3));
    const std::vector<std::uint8_t> image = Build3dsImage(model);
    ModelStore& again = fuzz::Store(1);
    const ModelReadResult r = Read3dsModel(image, again);
    fuzz::CheckSameCountsAndFaces(model, again, r.status);
    if (std::memcmp(again.vertices.data(), model.vertices.data(), model.vertexCount * sizeof(Float3)) != 0)
        std::abort();
    return 0;
}
