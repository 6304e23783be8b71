// libFuzzer target: the ASC reader on any bytes, then the export of what it read read back.
#include <cstring>

#include "fuzz_model.h"
#include "model/read_asc.h"
#include "model/write_asc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quorvex;
    ModelStore& model = fuzz::Store(0);
    ReadAscModel({data, size}, model);
    fuzz::CheckFaces(model);

    std::memcpy(model.transformedVertices.data(), model.vertices.data(), model.vertexCount * sizeof(Float3));
    const std::string text = BuildAscText(model);
    ModelStore& again = fuzz::Store(1);
    const ModelReadResult r =
        ReadAscModel({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, again);
    fuzz::CheckSameCountsAndFaces(model, again, r.status);
    return 0;
}
