// The wide-character fill that the frame clears use: the web build's C library fills one cell at a time,
// which made the clears take most of a small mesh's frame; this one stores 16 bytes at a time.
#include <wasm_simd128.h>

#include <cstddef>
#include <cstdint>
#include <cwchar>

extern "C" wchar_t* wmemset(wchar_t* cells, wchar_t value, std::size_t count)
{
    static_assert(sizeof(wchar_t) == 4);
    wchar_t* at = cells;
    for (; count > 0 && (reinterpret_cast<std::uintptr_t>(at) & 15) != 0; --count)
        *at++ = value;
    const v128_t four = wasm_i32x4_splat(static_cast<std::int32_t>(value));
    for (; count >= 16; count -= 16, at += 16) {
        wasm_v128_store(at, four);
        wasm_v128_store(at + 4, four);
        wasm_v128_store(at + 8, four);
        wasm_v128_store(at + 12, four);
    }
    for (; count >= 4; count -= 4, at += 4)
        wasm_v128_store(at, four);
    for (; count > 0; --count)
        *at++ = value;
    return cells;
}
