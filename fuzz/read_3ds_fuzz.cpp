// libFuzzer target: the 3DS reader on any bytes, then its export read back bit for bit.
#include "fuzz_model.h"
#include "model/read_3ds.h"
#include "model/write_3ds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quorvex::fuzz::ReadExportReadBack({data, size}, quorvex::Read3dsModel, quorvex::Build3dsImage, true);
    return 0;
}
