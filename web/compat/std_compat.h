// What the web build's standard library (emscripten's libc++ 13) lacks of C++20 and the library uses:
// std::bit_cast, std::make_unique_for_overwrite, and the floating-point from_chars and to_chars. Included
// before every source of the web build only; each part stands aside where the library has it.
#pragma once

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION)

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
#endif

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
template <class T>
requires(!is_array_v<T>) unique_ptr<T> make_unique_for_overwrite()
{
    return unique_ptr<T>(new T);
}
template <class T>
requires(is_unbounded_array_v<T>) unique_ptr<T> make_unique_for_overwrite(size_t count)
{
    return unique_ptr<T>(new remove_extent_t<T>[count]);
}
#endif

#if _LIBCPP_VERSION < 14000
// With a precision: what printf gives for the same format, which the standard defines it as.
inline to_chars_result to_chars(char* first, char* last, double value, chars_format fmt, int precision)
{
    const char* pattern = fmt == chars_format::fixed        ? "%.*f"
                          : fmt == chars_format::scientific ? "%.*e"
                                                            : "%.*g";
    const int n = std::snprintf(nullptr, 0, pattern, precision, value);
    if (n < 0 || n > last - first)
        return {last, errc::value_too_large};
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, precision, value);
    std::memcpy(first, text.data(), static_cast<std::size_t>(n));
    return {first + n, errc{}};
}
#endif

#if _LIBCPP_VERSION < 200000
// The general format's pattern, read by strtof, which rounds the same way (to nearest, once): no
// leading blank or '+', and no hexadecimal form, which the general format reads as the "0" before the
// 'x'. Out of range leaves value as it was.
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general)
{
    if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)))
        return {first, errc::invalid_argument};
    const char* digits = first + (*first == '-' ? 1 : 0);
    std::string text(first, last);
    if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        text.resize(static_cast<std::size_t>(digits - first) + 1);
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(text.c_str(), &end);
    if (end == text.c_str())
        return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE)
        return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc{}};
}
#endif

} // namespace std

#endif
