// Writing the files of a PNG sequence.
#include "record/png_sequence.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

#include "record/output_file.h"

namespace quorvex {

bool WritePngFrame(PngSequence& sequence, const std::uint32_t* pixels, std::string& error)
{
    const std::string path = FramePath(sequence.name, sequence.written);
    if (!sequence.encode(pixels, sequence.width, sequence.height, sequence.bytes, error)) {
        error = path + ": " + error + "; " + KeptClause(path);
        return false;
    }
    if (!WriteWholeFile(path, sequence.bytes, error))
        return false;
    ++sequence.written;
    return true;
}

bool CheckPngSequenceFolder(const PngSequence& sequence, std::string& error)
{
    const std::filesystem::path first = FramePath(sequence.name, 0);
    const std::filesystem::path folder = first.has_parent_path() ? first.parent_path() : ".";
    struct stat status;
    const int found = ::stat(folder.c_str(), &status);
    if (found == 0 && S_ISDIR(status.st_mode))
        return true;
    error =
        first.string() + ": cannot create a file beside it: " + std::strerror(found == 0 ? ENOTDIR : errno);
    return false;
}

} // namespace quorvex
