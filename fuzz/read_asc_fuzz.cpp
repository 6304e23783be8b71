// libFuzzer target: the ASC reader on any bytes, then its export read back (reals keep six digits).
#include "fuzz_model.h"
#include "model/read_asc.h"
#include "model/write_asc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quorvex::fuzz::ReadExportReadBack({data, size}, quorvex::ReadAscModel, quorvex::BuildAscText, false);
    return 0;
}
