// Whole-word decimal numbers for the command line and event scripts, whatever the locale.
#pragma once

#include <charconv>
#include <string_view>

namespace quorvex {

// True when the whole word is a number that fits T; value is then that number.
template <class T> bool ParseWholeNumber(std::string_view word, T& value)
{
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return !word.empty() && ec == std::errc() && ptr == end;
}

} // namespace quorvex
