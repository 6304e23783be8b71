// Picking the screenshot key's next free name.
#include "app/screenshot_name.h"

#include <cstdio>
#include <system_error>

namespace quorvex {

namespace {

constexpr int LAST_NUMBER = 999999;

} // namespace

std::optional<std::filesystem::path> NextScreenshotPath(const std::filesystem::path& folder)
{
    for (int number = 1; number <= LAST_NUMBER; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "quorvex-%04d.png", number);
        const std::filesystem::path path = folder / name;
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
        if (status.type() == std::filesystem::file_type::not_found)
            return path;
        if (error)
            return std::nullopt; // the folder cannot be looked into
    }
    return std::nullopt;
}

} // namespace quorvex
