// The names the screenshot key saves under.
#pragma once

#include <filesystem>
#include <optional>

namespace quorvex {

// The first of quorvex-0001.png, quorvex-0002.png, ... (more digits past 9999) that names nothing in
// the folder, not even a dangling link; nothing when every name up to quorvex-999999.png is taken or
// the folder cannot be looked into.
std::optional<std::filesystem::path> NextScreenshotPath(const std::filesystem::path& folder);

} // namespace quorvex
