// Telling a file's format by the extension of its name, in any case.
#pragma once

#include <strings.h>

#include <string_view>

namespace quorvex {

// Whether path ends in a dot and extension (which holds no dot and no '/'), in any case: "shots/A.PNG"
// and ".png" have the extension "png"; "a.png/" and "dir.png/shot" do not.
inline bool HasExtensionNoCase(std::string_view path, std::string_view extension)
{
    const std::size_t length = extension.size();
    return path.size() > length && path[path.size() - length - 1] == '.' &&
           strncasecmp(path.data() + path.size() - length, extension.data(), length) == 0;
}

} // namespace quorvex
